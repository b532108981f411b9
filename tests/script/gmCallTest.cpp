// Script calls and returns, whether the interpreter makes them itself or leaves them to the thread:
// recursion that outgrows the stack several times, a frame with a cleanup body, arguments that
// do not match the parameters, and globals read after the globals' slots change; natives called
// through their float form.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "gmTestCode.h"

TEST( gmCall, RecursionCleanupAndArgumentCounts )
{
    for ( bool stress : gmTestStressModes() )
    {
        gmMachine machine;
        gmTestSetStress( machine, stress );
        const char* script =
            "global sum = function( n ) { if ( n == 0 ) { return 0; } return n + sum( n - 1 ); };"
            "global deep = sum( 1500 );"
            "global cleaned = 0;"
            "global f = function() { global cleaned; cleanup { cleaned = cleaned + 1; } return 7; };"
            "global seven = f() + f() - 7;"
            "global g = function( a, b ) { local c; return c == null and b == null and a == 3; };"
            "global counts = g( 3 ) + g( 3, null, 5, 6 );";
        ASSERT_EQ( machine.ExecuteString( script ), 0 );
        gmTableObject* globals = machine.GetGlobals();
        EXPECT_EQ( globals->Get( &machine, "deep" ).GetInt(), 1500 * 1501 / 2 );
        EXPECT_EQ( globals->Get( &machine, "seven" ).GetInt(), 7 );
        EXPECT_EQ( globals->Get( &machine, "cleaned" ).GetInt(), 2 );
        EXPECT_EQ( globals->Get( &machine, "counts" ).GetInt(), 2 );
    }
}

TEST( gmCall, MembersOfThisTable )
{
    gmMachine machine;
    machine.RegisterTypeVariable( GM_TABLE, "size", gmVariable( 42 ) );
    const char* script =
        "global counter = { total = 1, add = function( n ) { .total = .total + n; return .size; } };"
        "global size = counter.add( 2 );";
    ASSERT_EQ( machine.ExecuteString( script ), 0 );
    gmTableObject* globals = machine.GetGlobals();
    EXPECT_EQ( globals->Get( &machine, "size" ).GetInt(), 42 ); // a missing member finds the table method
    gmVariable counter = globals->Get( &machine, "counter" );
    EXPECT_EQ( counter.GetTableObjectSafe()->Get( &machine, "total" ).GetInt(), 3 );

    // Replaced table operators serve this as well.
    machine.RegisterTypeOperator( GM_TABLE, O_GETDOT, nullptr,
                                  []( gmThread*, gmVariable* operands ) { operands[0].SetInt( 5 ); } );
    machine.RegisterTypeOperator( GM_TABLE, O_SETDOT, nullptr, []( gmThread*, gmVariable* ) {} );
    ASSERT_EQ( machine.ExecuteString( "global size = counter.add( 2 );" ), 0 );
    EXPECT_EQ( globals->Get( &machine, "size" ).GetInt(), 5 );
    EXPECT_EQ( counter.GetTableObjectSafe()->Get( &machine, "total" ).GetInt(), 3 );
}

// A function reads its globals afresh each time: after they are replaced or removed, and after the
// globals' slots are rearranged by removals and by growth.
TEST( gmCall, GlobalsReadAfterTheyMove )
{
    gmMachine machine;
    ASSERT_EQ( machine.ExecuteString( "global f = function() { return 1; };"
                                      "global call = function() { return f(); };"
                                      "global read = function() { return g; };"
                                      "global g = 2;" ),
               0 );
    gmTableObject* globals = machine.GetGlobals();
    // "call() * 100 + read()", or -1 where that raised an exception.
    auto run = [&]()
    {
        globals->Set( &machine, "result", gmVariable( -1 ) );
        EXPECT_EQ( machine.ExecuteString( "global result = call() * 100 + read();" ), 0 );
        return globals->Get( &machine, "result" ).GetInt();
    };
    EXPECT_EQ( run(), 102 );

    ASSERT_EQ( machine.ExecuteString( "global f = function() { return 3; }; global g = 4;" ), 0 );
    EXPECT_EQ( run(), 304 );

    // Removed, its slot taken by another key, then set again.
    globals->Set( &machine, "g", gmVariable() );
    globals->Set( &machine, "taker", gmVariable( 0 ) );
    ASSERT_EQ( machine.ExecuteString( "global removed = read();" ), 0 );
    EXPECT_TRUE( globals->Get( &machine, "removed" ).IsNull() );
    globals->Set( &machine, "g", gmVariable( 5 ) );
    EXPECT_EQ( run(), 305 );

    const int before = globals->GetSlotCount();
    for ( int index = 0; globals->GetSlotCount() < before * 4; ++index )
    {
        globals->Set( &machine, ( "filler" + std::to_string( index ) ).c_str(), gmVariable( index ) );
    }
    EXPECT_EQ( run(), 305 );
    globals->Set( &machine, "f", gmVariable() );
    EXPECT_EQ( run(), -1 ); // calling null raises
    machine.KillExceptionThreads();
}

// The float form serves exactly the calls with one float argument; every other call runs the native.
TEST( gmCall, NativeFloatForm )
{
    gmMachine machine;
    gmFunctionObject* half = machine.AllocFunctionObject(
        []( gmThread* thread ) -> int
        {
            thread->PushInt( thread->GetNumParams() );
            return GM_OK;
        } );
    half->SetFloatForm( []( gmfloat x ) { return x / 2.0f; } );
    gmTableObject* globals = machine.GetGlobals();
    globals->Set( &machine, "half", gmVariable( half ) );
    ASSERT_EQ( machine.ExecuteString( "local x = 3.0;"
                                      "global byForm = half( 3.0 );"
                                      "global byLocal = half( x );"
                                      "global byInt = half( 3 );"
                                      "global byTwo = half( 3.0, 1.0 );"
                                      "global byNone = half();"
                                      "global inExpression = 1.0 + half( 5.0 ) * 2.0;"
                                      "global holder = { h = half };"
                                      "global asMethod = holder.h( 4.0 );" ),
               0 );
    const std::pair<const char*, gmVariable> cases[] = {
        { "byForm", gmVariable( 1.5f ) },   { "byLocal", gmVariable( 1.5f ) },
        { "byInt", gmVariable( 1 ) },       { "byTwo", gmVariable( 2 ) },
        { "byNone", gmVariable( 0 ) },      { "inExpression", gmVariable( 6.0f ) },
        { "asMethod", gmVariable( 2.0f ) },
    };
    for ( const auto& [name, want] : cases )
    {
        gmVariable got = globals->Get( &machine, name );
        EXPECT_EQ( got.m_type, want.m_type ) << name;
        EXPECT_EQ( got.m_value.m_words[0], want.m_value.m_words[0] ) << name;
    }
}
