#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gmTestCode.h"

TEST( gmValue, LayoutAndTruth )
{
    static_assert( sizeof( gmVariable ) == 16 );
    EXPECT_EQ( GM_NULL, 0 );
    EXPECT_EQ( GM_FUNCTION, 6 );
    EXPECT_EQ( GM_USER, 7 );
    struct Case_s
    {
        gmVariable m_value;
        bool m_true;
    };
    const Case_s cases[] = {
        { gmVariable(), false },
        { gmVariable( 0 ), false },
        { gmVariable( 0.0f ), false },
        { gmVariable( -0.0f ), true }, // sign bit set: a non-zero word
        { gmVariable( 0.0f, 0.0f, 0.0f ), true },
        { gmVariable( 7 ), true },
    };
    for ( const Case_s& c : cases )
    {
        EXPECT_EQ( c.m_value.IsTrue(), c.m_true ) << c.m_value.m_type;
    }
}

TEST( gmValue, PrintedForms )
{
    gmMachine machine;
    // The machine library's state type is always the first user type.
    int type = machine.CreateUserType( "thing" );
    EXPECT_EQ( type, GM_USER + 1 );
    char buffer[64];
    gmVariable user;
    user.SetUser( &machine, reinterpret_cast<void*>( 0x1234 ), type );
    EXPECT_EQ( std::strncmp( user.AsString( &machine, buffer, sizeof( buffer ) ), "thing:0x", 8 ), 0 );
    EXPECT_NE( std::strstr( buffer, "(0x1234)" ), nullptr );
    EXPECT_STREQ( gmVariable( 1.0f, 2.5f, 3.0f ).AsString( &machine, buffer, sizeof( buffer ) ),
                  "<1,2.5,3>" );
    EXPECT_STREQ( gmVariable( 12345 ).AsString( &machine, buffer, 4 ), "123" );
    EXPECT_STREQ( gmVariable( 5 ).AsStringWithType( &machine, buffer, sizeof( buffer ) ), "int: 5" );
    EXPECT_EQ( user.GetUserSafe( type + 1 ), nullptr );
    EXPECT_EQ( gmVariable().GetUserSafe( type ), nullptr );
    EXPECT_STREQ( gmVariable( 3 ).GetCStringSafe(), "" );
}

TEST( gmTable, GrowthRemovalAndIteration )
{
    gmMachine machine;
    gmTableObject* table = machine.AllocTableObject();
    for ( int key = 0; key < 3; ++key )
    {
        table->Set( &machine, gmVariable( key ), gmVariable( key * 10 ) );
    }
    EXPECT_EQ( table->GetSlotCount(), 4 );
    table->Set( &machine, gmVariable( 3 ), gmVariable( 30 ) );
    EXPECT_EQ( table->GetSlotCount(), 8 );
    EXPECT_EQ( table->Count(), 4 );

    // Removing never shrinks; removing an absent key changes nothing.
    table->Set( &machine, gmVariable( 99 ), gmVariable() );
    for ( int key = 0; key < 4; ++key )
    {
        table->Set( &machine, gmVariable( key ), gmVariable() );
    }
    EXPECT_EQ( table->Count(), 0 );
    EXPECT_EQ( table->GetSlotCount(), 8 );

    // Many colliding keys (multiples of the slot count) relocate and stay reachable.
    for ( int key = 0; key < 200; ++key )
    {
        table->Set( &machine, gmVariable( key * 64 ), gmVariable( key ) );
    }
    for ( int key = 0; key < 200; key += 3 )
    {
        table->Set( &machine, gmVariable( key * 64 ), gmVariable() );
    }
    int found = 0;
    for ( int key = 0; key < 200; ++key )
    {
        gmVariable value = table->Get( gmVariable( key * 64 ) );
        if ( key % 3 == 0 )
        {
            EXPECT_TRUE( value.IsNull() );
        }
        else
        {
            EXPECT_EQ( value.GetInt(), key );
            ++found;
        }
    }
    EXPECT_EQ( table->Count(), found );

    int visited = 0;
    int position = -2;
    int lastIndex = -1;
    while ( const gmTableNode* node = table->GetNext( position ) )
    {
        EXPECT_GT( position - 1, lastIndex ); // slot order
        lastIndex = position - 1;
        EXPECT_EQ( table->Get( gmTableKeyToVariable( node->m_key ) ).GetInt(), node->m_value.GetInt() );
        ++visited;
    }
    EXPECT_EQ( position, -1 );
    EXPECT_EQ( visited, found );
}

namespace
{
// Entries in slot order as (slot, key, value) triples.
std::vector<int> SlotsKeysValues( const gmTableObject* table )
{
    std::vector<int> entries;
    int position = -2;
    while ( const gmTableNode* node = table->GetNext( position ) )
    {
        entries.insert( entries.end(),
                        { position - 1, int( node->m_key.m_identity ), node->m_value.GetInt() } );
    }
    return entries;
}
} // namespace

TEST( gmTable, GrowingInPlaceMatchesSettingEveryEntryAgain )
{
    // A table whose keys all sit at their main positions doubles in place. The reference is what
    // a resize means: a new array of the doubled size with every entry set again in slot order.
    // Small arrays come from the size classes, large ones from the C library.
    for ( int slotCount : { 8, 8192 } )
    {
        gmMachine machine;
        gmTableObject* table = machine.AllocTableObject();
        // Slot i holds i, or i plus the slot count for odd i: those move up when the array doubles.
        auto keyOf = [slotCount]( int slot ) { return slot + ( slot % 2 ) * slotCount; };
        for ( int slot = 0; slot < slotCount - 1; ++slot )
        {
            table->Set( &machine, gmVariable( keyOf( slot ) ), gmVariable( slot + 1 ) );
        }
        ASSERT_EQ( table->GetSlotCount(), slotCount );
        gmTableObject* reference = machine.AllocTableObject();
        reference->AllocSize( &machine, slotCount * 2 );
        int position = -2;
        while ( const gmTableNode* node = table->GetNext( position ) )
        {
            reference->Set( &machine, node->m_key, node->m_value );
        }
        int memoryBefore = machine.GetCurrentMemoryUsage();
        // The last slot's key fills the array and lands in the doubled array's last slot, so the
        // free position moves down; it is set last in slot order in the reference too.
        for ( gmTableObject* each : { table, reference } )
        {
            each->Set( &machine, gmVariable( keyOf( slotCount - 1 ) ), gmVariable( slotCount ) );
        }
        EXPECT_EQ( table->GetSlotCount(), slotCount * 2 );
        EXPECT_EQ( table->Count(), slotCount );
        EXPECT_EQ( SlotsKeysValues( table ), SlotsKeysValues( reference ) ) << slotCount;
        // Both count the same bytes for their arrays.
        EXPECT_EQ( machine.GetCurrentMemoryUsage() - memoryBefore,
                   gmMemFixedSet::CountedBytes( GM_TABLE_SLOT_BYTES * slotCount * 2 ) -
                       gmMemFixedSet::CountedBytes( GM_TABLE_SLOT_BYTES * slotCount ) )
            << slotCount;
        // Colliding keys go to the free position, which must agree too.
        for ( gmTableObject* each : { table, reference } )
        {
            for ( int key = 0; key < 3; ++key )
            {
                each->Set( &machine, gmVariable( slotCount * 2 * ( key + 1 ) + 1 ), gmVariable( -key ) );
            }
        }
        EXPECT_EQ( SlotsKeysValues( table ), SlotsKeysValues( reference ) ) << slotCount;
    }
}

TEST( gmTable, KeysByIdentity )
{
    gmMachine machine;
    gmTableObject* table = machine.AllocTableObject();
    // Vector keys compare by type and x only.
    table->Set( &machine, gmVariable( 1.0f, 2.0f, 3.0f ), gmVariable( 1 ) );
    table->Set( &machine, gmVariable( 1.0f, 9.0f, 9.0f ), gmVariable( 2 ) );
    EXPECT_EQ( table->Count(), 1 );
    // Interned strings: the same text is the same key and the same object.
    gmStringObject* a = machine.AllocStringObject( "key" );
    EXPECT_EQ( a, machine.AllocStringObject( "key", 3 ) );
    table->Set( &machine, "key", gmVariable( 5 ) );
    EXPECT_EQ( table->Get( gmVariable( a ) ).GetInt(), 5 );
    EXPECT_EQ( table->Get( &machine, "key" ).GetInt(), 5 );
    // A null key finds nothing and stores nothing.
    table->Set( &machine, gmVariable(), gmVariable( 1 ) );
    EXPECT_TRUE( table->Get( gmVariable() ).IsNull() );
    // Int 1 and float with the same bits are different keys.
    table->Set( &machine, gmVariable( 1 ), gmVariable( 10 ) );
    EXPECT_TRUE( table->Get( gmVariable( 1.4e-45f ) ).IsNull() );
}

TEST( gmTable, MemoryFiguresUseNominalSizes )
{
    gmMachine machine;
    int before = machine.GetCurrentMemoryUsage();
    gmTableObject* table = machine.AllocTableObject();
    EXPECT_EQ( machine.GetCurrentMemoryUsage(), before + 32 );
    table->Set( &machine, gmVariable( 1 ), gmVariable( 1 ) );
    EXPECT_EQ( machine.GetCurrentMemoryUsage(), before + 32 + 128 ); // 4 slots of 28 bytes: the 128 class
    machine.AllocStringObject( "abc" );
    EXPECT_EQ( machine.GetCurrentMemoryUsage(), before + 32 + 128 + 28 + 8 );
}

TEST( gmMachine, BindingChecks )
{
    gmMachine machine;
    struct Case_s
    {
        int m_type;
        int m_op;
        bool m_ok;
    };
    gmFunctionObject* function = machine.AllocFunctionObject();
    const Case_s cases[] = { { GM_INT, O_ADD, true },
                             { -1, O_ADD, false },
                             { 99, O_ADD, false },
                             { GM_INT, O_MAXOPERATORS, false },
                             { GM_INT, -3, false } };
    for ( const Case_s& c : cases )
    {
        EXPECT_EQ( machine.RegisterTypeOperator( c.m_type, gmOperator( c.m_op ), function ), c.m_ok )
            << c.m_type << " " << c.m_op;
    }
    EXPECT_FALSE( machine.RegisterTypeVariable( 42, "x", gmVariable( 1 ) ) );
    EXPECT_TRUE( machine.RegisterTypeVariable( GM_INT, "x", gmVariable( 1 ) ) );
    EXPECT_EQ( machine.GetTypeTable( GM_INT )->Get( &machine, "x" ).GetInt(), 1 );
    EXPECT_EQ( machine.GetTypeTable( 42 ), nullptr );
    EXPECT_EQ( gmGetOperator( "ShiftLeft" ), O_BIT_SHIFTLEFT );
    EXPECT_EQ( gmGetOperator( "plus" ), O_MAXOPERATORS );
    EXPECT_STREQ( gmGetOperatorName( 30 ), "undefined" );

    static const gmFunctionEntry entries[] = { { "f", []( gmThread* ) -> int { return GM_OK; }, nullptr } };
    gmTableObject* first = machine.RegisterLibrary( entries, 1, "lib", false );
    EXPECT_EQ( machine.RegisterLibrary( entries, 1, "lib", false ), first );
    EXPECT_NE( machine.RegisterLibrary( entries, 1, "lib", true ), first );

    machine.Init();
    EXPECT_STREQ( machine.GetTypeName( GM_USER ), "gmState" );
    EXPECT_EQ( machine.CreateUserType( "again" ), GM_USER + 1 );
    EXPECT_EQ( machine.AddSourceCode( "x = 1;" ), 0u );
    const char* source;
    const char* file;
    EXPECT_FALSE( machine.GetSourceCode( 0, source, file ) );
}
