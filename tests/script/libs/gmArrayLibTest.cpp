// The array type: constructor, methods, index operators, printing, type checks, the length
// limit and the collector's view of arrays.
#include "gmLibTestUtil.h"

namespace
{
// Drives the script array type through the fixture's machine: Call runs a global function, Method
// a method of a value, and Op a single opcode, and each hands back the result as text while
// m_result keeps the value itself. Arrays are parked in globals because a C++ variable does not
// stop the collector from freeing what it refers to. The collector tests depend on order: the
// array must be reachable before StartCycle, and the copy must be made before the original drops
// its item.
class gmArrayLibTest : public gmLibTest
{
protected:
    // An array of ints, kept alive in a global.
    gmVariable Ints( std::vector<int> values )
    {
        std::vector<gmVariable> items;
        for ( int value : values )
        {
            items.push_back( Int( value ) );
        }
        return Keep( Array( items ) );
    }

    // Leaves a collection cycle running with its roots scanned and every older object white.
    void StartCycle()
    {
        gmGarbageCollector* collector = m_machine.GetGC();
        collector->FullCollect(); // ends by starting the next cycle
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on without a running cycle.
        ASSERT_TRUE( m_machine.IsGCRunning() );
        collector->Collect(); // the roots only: no array is traced yet
    }
};
} // namespace

// A single int argument is a length, while any other argument list becomes the items themselves.
// So 3 gives three nulls, but 7 and 8 give a two-item array. A negative length counts as zero.
TEST_F( gmArrayLibTest, Constructor )
{
    EXPECT_EQ( Call( "array" ), "array:{ }" );
    EXPECT_EQ( Call( "array", { Int( 3 ) } ), "array:{ null, null, null }" );
    EXPECT_EQ( Call( "array", { Int( -2 ) } ), "array:{ }" );
    EXPECT_EQ( Call( "array", { Str( "x" ) } ), "array:{ x }" );
    EXPECT_EQ( Call( "array", { Int( 7 ), Int( 8 ) } ), "array:{ 7, 8 }" );
    EXPECT_EQ( Call( "array", { Float( 2.0f ) } ), "array:{ 2 }" );
    // The printed "2" would look the same for an int, so the stored type is checked as well: a
    // lone float is an item and is not converted to a length.
    EXPECT_EQ( ArrayOf( m_result )->m_items[0].m_type, GM_FLOAT );
    EXPECT_EQ( Call( "array", { Int( 1 ), Float( 2.5f ), Str( "a" ) } ), "array:{ 1, 2.5, a }" );
}

TEST_F( gmArrayLibTest, LengthLimit )
{
    // Only the prefix is compared because the printed text depends on the buffer; the exact length
    // is read from m_count on the next line.
    EXPECT_EQ( Call( "array", { Int( GM_USER_ARRAY_MAX_COUNT ) } ).substr( 0, 6 ), "array:" );
    EXPECT_EQ( ArrayOf( m_result )->m_count, GM_USER_ARRAY_MAX_COUNT );
    EXPECT_EQ( Call( "array", { Int( GM_USER_ARRAY_MAX_COUNT + 1 ) } ),
               "exception: array length 1048577 is above the limit of 1048576" );
    EXPECT_EQ( Call( "array", { Int( 0x7fffffff ) } ),
               "exception: array length 2147483647 is above the limit of 1048576" );
    gmVariable a = Ints( { 1, 2 } );
    // The length has to be checked before it is rounded up to a capacity. The next multiple of 32
    // above 2147483617 is 2147483648, one more than an int can hold.
    EXPECT_EQ( Method( a, "Resize", { Int( 0x7fffffe1 ) } ),
               "exception: array length 2147483617 is above the limit of 1048576" );
    // A refused resize raises its exception before touching the array, so both items are still
    // there.
    EXPECT_EQ( Show( a ), "array:{ 1, 2 }" );
    // Called from C++ rather than from a script, creation reports the same limit by returning
    // null.
    EXPECT_EQ( gmUserArray_Create( &m_machine, GM_USER_ARRAY_MAX_COUNT + 1 ), nullptr );
}

TEST_F( gmArrayLibTest, IndexOperators )
{
    gmVariable a = Ints( { 10, 20 } );
    EXPECT_EQ( Op( BC_GETIND, { a, Int( 1 ) } ), "int:20" );
    EXPECT_EQ( Op( BC_GETIND, { a, Int( 2 ) } ), "null:null" );
    EXPECT_EQ( Op( BC_GETIND, { a, Int( -1 ) } ), "null:null" );
    EXPECT_EQ( Op( BC_GETIND, { a, Float( 1.0f ) } ), "null:null" ); // a float index is not accepted
    EXPECT_EQ( Op( BC_GETIND, { a, Str( "Size" ) } ), "null:null" );
    // Writes outside the array, or with an index that is not an int, are ignored: they neither
    // grow the array nor convert 0.0 to index 0.
    Op( BC_SETIND, { a, Int( 5 ), Int( 1 ) } );
    Op( BC_SETIND, { a, Float( 0.0f ), Int( 1 ) } );
    EXPECT_EQ( Show( a ), "array:{ 10, 20 }" );
    Op( BC_SETIND, { a, Int( 0 ), Str( "s" ) } );
    EXPECT_EQ( Show( a ), "array:{ s, 20 }" );
    // The equality operator compares identity, so a second array with the same items is not equal.
    // Comparing contents is the job of the Equal method.
    EXPECT_EQ( Op( BC_OP_EQ, { a, a } ), "int:1" );
    EXPECT_EQ( Op( BC_OP_EQ, { a, Ints( { 10, 20 } ) } ), "int:0" );
}

TEST_F( gmArrayLibTest, SizeResizeAndCapacity )
{
    gmVariable a = Ints( {} );
    EXPECT_EQ( Method( a, "Size" ), "int:0" );
    Method( a, "Resize", { Int( 40 ) } );
    gmUserArray* array = ArrayOf( a );
    EXPECT_EQ( array->m_count, 40 );
    EXPECT_EQ( gmUserArray::Capacity( 40 ), 64 );
    // The block address is remembered to show when storage is reused: lengths 40 and 33 both round
    // to a capacity of 64, while 70 needs 96 and so a larger block.
    gmVariable* block = array->m_items;
    // This leaves a non-null value beyond the coming length of 33. If growing to 70 did not clear
    // the regained range, the 5 would reappear at index 39.
    array->m_items[39] = Int( 5 );
    Method( a, "Resize", { Int( 33 ) } );
    EXPECT_EQ( array->m_items, block ); // same capacity: same block
    Method( a, "Resize", { Int( 70 ) } );
    EXPECT_EQ( gmUserArray::Capacity( 70 ), 96 );
    EXPECT_EQ( Method( a, "Size" ), "int:70" );
    for ( int index = 33; index < 70; ++index )
    {
        EXPECT_TRUE( array->m_items[index].IsNull() ) << index; // regrown items are null again
    }
    Method( a, "Resize" );
    EXPECT_EQ( Method( a, "Size" ), "int:0" );
    // Growing to 3 first makes the next check meaningful: a string argument has to set the length
    // to 0, not leave it as it was.
    Method( a, "Resize", { Int( 3 ) } );
    Method( a, "Resize", { Str( "9" ) } );
    EXPECT_EQ( Method( a, "Size" ), "int:0" );
    Method( a, "Resize", { Int( -4 ) } );
    EXPECT_EQ( Method( a, "Size" ), "int:0" );
    // Capacity is always above the length, so an exact multiple of 32 takes another 32: 31 gives
    // 32, but 32 gives 64.
    EXPECT_EQ( gmUserArray::Capacity( 0 ), 32 );
    EXPECT_EQ( gmUserArray::Capacity( 31 ), 32 );
    EXPECT_EQ( gmUserArray::Capacity( 32 ), 64 );
}

TEST_F( gmArrayLibTest, ShiftAndMove )
{
    struct Case_s
    {
        const char* m_method;
        std::vector<int> m_args;
        const char* m_want;
    };
    // Shift takes a signed distance and fills vacated items with null; Move takes to, from and n,
    // and clips the range to the array. For to 3, from 0, n 5 only two items fit, giving 1, 2, 3,
    // 1, 2. Overlapping moves use the original values: to 0, from -1, n 3 becomes to 1, from 0, n
    // 2 and gives 1, 1, 2, 4, 5. The rows with the smallest and largest int guard against overflow
    // when a distance is negated or indices are added.
    const Case_s cases[] = {
        { "Shift", { 2 }, "array:{ null, null, 1, 2, 3 }" },
        { "Shift", { -2 }, "array:{ 3, 4, 5, null, null }" },
        { "Shift", { 5 }, "array:{ null, null, null, null, null }" },
        { "Shift", { -9 }, "array:{ null, null, null, null, null }" },
        { "Shift", { 0 }, "array:{ 1, 2, 3, 4, 5 }" },
        { "Shift", { -2147483647 - 1 }, "array:{ null, null, null, null, null }" },
        { "Move", { 0, 2, 3 }, "array:{ 3, 4, 5, 4, 5 }" },
        { "Move", { 3, 0, 5 }, "array:{ 1, 2, 3, 1, 2 }" },
        { "Move", { -1, 0, 2 }, "array:{ 2, 2, 3, 4, 5 }" }, // to -1 shifts from to 1 and n to 1
        { "Move", { 0, -1, 3 }, "array:{ 1, 1, 2, 4, 5 }" },
        { "Move", { 0, 5, 1 }, "array:{ 1, 2, 3, 4, 5 }" },
        { "Move", { 0, 1, 0 }, "array:{ 1, 2, 3, 4, 5 }" },
        { "Move", { -2147483647 - 1, 2147483647, 2147483647 }, "array:{ 1, 2, 3, 4, 5 }" },
        { "Move", { 2147483647, -2147483647 - 1, 2147483647 }, "array:{ 1, 2, 3, 4, 5 }" },
    };
    for ( const Case_s& c : cases )
    {
        // Both methods change the array in place, so each case starts from a fresh one.
        gmVariable a = Ints( { 1, 2, 3, 4, 5 } );
        std::vector<gmVariable> args;
        for ( int value : c.m_args )
        {
            args.push_back( Int( value ) );
        }
        EXPECT_EQ( Method( a, c.m_method, args ), "null:null" );
        EXPECT_EQ( Show( a ), c.m_want ) << c.m_method << " " << c.m_args[0];
    }
    gmVariable a = Ints( { 1, 2 } );
    EXPECT_EQ( Method( a, "Shift", { Str( "1" ) } ), "exception: expecting param 0 as int" );
    // A missing argument is reported just like one of the wrong type, under the index of the first
    // parameter that fails.
    EXPECT_EQ( Method( a, "Move", { Int( 0 ), Int( 1 ) } ), "exception: expecting param 2 as int" );
}

TEST_F( gmArrayLibTest, CopyTo )
{
    gmVariable a = Ints( { 1, 2, 3 } );
    gmVariable b = Ints( { 0, 0, 0, 0 } );
    Method( b, "Fill", { gmVariable() } );
    // The arguments are source index, count, destination and destination index. A count of -1
    // copies through to the end of the source, here the items at 1 and 2.
    EXPECT_EQ( Method( a, "CopyTo", { Int( 1 ), Int( -1 ), b, Int( 0 ) } ), "null:null" );
    EXPECT_EQ( Show( b ), "array:{ 2, 3, null, null }" );
    // Within one array toward higher indices, values repeat.
    Method( a, "CopyTo", { Int( 0 ), Int( 3 ), a, Int( 1 ) } );
    // Items are copied one at a time in rising order, so each step reads what the last one wrote:
    // item 1 takes the 1 from item 0, item 2 takes it from item 1, and the third copy falls past
    // the end. Move, in contrast, keeps the original values when ranges overlap.
    EXPECT_EQ( Show( a ), "array:{ 1, 1, 1 }" );

    gmVariable c = Ints( { 1, 2, 3 } );
    gmVariable d = Ints( { 7, 7, 7, 7 } );
    Method( c, "CopyTo", { Int( -1 ), Int( 3 ), d, Int( 1 ) } ); // source index -1 reads null
    EXPECT_EQ( Show( d ), "array:{ 7, null, 1, 2 }" );
    // Source and destination advance together even while the destination is below zero, so items 0
    // and 1 are passed over and item 2, the value 3, lands at index 0.
    Method( c, "CopyTo", { Int( 0 ), Int( 3 ), d, Int( -2 ) } ); // skipped until the destination starts
    EXPECT_EQ( Show( d ), "array:{ 3, null, 1, 2 }" );
    // No index of this range or of the next one falls inside the destination, and stepping on from
    // the largest int must not wrap round to a valid index.
    Method( c, "CopyTo", { Int( -2147483647 - 1 ), Int( 2147483647 ), d, Int( -2147483647 - 1 ) } );
    EXPECT_EQ( Show( d ), "array:{ 3, null, 1, 2 }" );
    Method( c, "CopyTo", { Int( 0 ), Int( 2147483647 ), d, Int( 2147483647 ) } );
    EXPECT_EQ( Show( d ), "array:{ 3, null, 1, 2 }" );

    // A destination that is not an array is never written.
    gmVariable notArray = Vec4( 1, 2, 3, 4 );
    EXPECT_EQ( Method( c, "CopyTo", { Int( 0 ), Int( 3 ), notArray, Int( 0 ) } ),
               "exception: expecting param 2 as array" );
    EXPECT_EQ( Show( notArray ), "vector4:vector4( 1,2,3,4 )" );
    EXPECT_EQ( Method( c, "CopyTo", { Int( 0 ), Int( 3 ), d } ), "exception: expecting param 3 as int" );
}

TEST_F( gmArrayLibTest, DuplicateFillAndEqual )
{
    gmVariable table = Table();
    gmVariable a = Array( { Int( 1 ), table } );
    m_machine.GetGlobals()->Set( &m_machine, "a", a );
    EXPECT_EQ( Method( a, "Duplicate" ).substr( 0, 6 ), "array:" );
    gmUserArray* copy = ArrayOf( m_result );
    ASSERT_NE( copy, nullptr );
    EXPECT_FALSE( m_result.IsSame( a ) );
    EXPECT_EQ( copy->m_count, 2 );
    // The copy is shallow: it has its own item storage but refers to the same table object.
    EXPECT_TRUE( copy->m_items[1].IsSame( table ) ); // references are shared

    EXPECT_EQ( Method( Ints( { 1, 2 } ), "Equal", { Ints( { 1, 2 } ) } ), "int:1" );
    // Unequal arrays give null, not int 0, and item types count: float 1 does not match int 1.
    EXPECT_EQ( Method( Ints( { 1, 2 } ), "Equal", { Ints( { 1, 2, 3 } ) } ), "null:null" );
    EXPECT_EQ( Method( Array( { Float( 1.0f ) } ), "Equal", { Ints( { 1 } ) } ), "null:null" );
    EXPECT_EQ( Method( Ints( { 1 } ), "Equal", { Vec4( 1, 0, 0, 0 ) } ),
               "exception: expecting param 0 as array" );
    EXPECT_EQ( Method( Ints( { 1 } ), "Equal" ), "exception: expecting param 0 as array" );

    gmVariable f = Ints( { 1, 2, 3 } );
    Method( f, "Fill", { Str( "z" ) } );
    EXPECT_EQ( Show( f ), "array:{ z, z, z }" );
    // A fill value must be passed explicitly. Null is accepted as a value, but leaving the
    // argument out is an error.
    EXPECT_EQ( Method( f, "Fill" ), "exception: expecting param 0 as the fill value" );
}

// A method taken from an array and called on another object reads and writes nothing there.
TEST_F( gmArrayLibTest, ThisMustBeAnArray )
{
    gmVariable v = Vec4( 1, 2, 3, 4 );
    m_machine.GetGlobals()->Set( &m_machine, "v", v );
    for ( const char* method : { "Size", "Resize", "Shift", "Move", "CopyTo", "Duplicate", "Fill", "Equal" } )
    {
        // The check on the this value comes before the argument checks; otherwise Equal, given an
        // int here, would complain about param 0 instead.
        EXPECT_EQ( CallOn( v, TypeMethod( GM_ARRAY, method ), { Int( 0 ), Int( 0 ), Int( 0 ) } ),
                   "exception: array method called on vector4" )
            << method;
    }
    EXPECT_EQ( Show( v ), "vector4:vector4( 1,2,3,4 )" );
}

TEST_F( gmArrayLibTest, Printing )
{
    EXPECT_EQ( Show( Ints( {} ) ), "array:{ }" );
    EXPECT_EQ( Show( Array( { Int( 1 ), Array( { Str( "in" ) } ) } ) ), "array:{ 1, { in } }" );
    // Cut to the buffer, always terminated.
    gmVariable long_ = Ints( std::vector<int>( 200, 12345 ) );
    char text[64];
    long_.AsString( &m_machine, text, int( sizeof( text ) ) );
    // Two hundred items need far more than 64 characters, so the text must fill the buffer up to
    // its terminator, exactly 63 characters.
    EXPECT_EQ( std::strlen( text ), sizeof( text ) - 1 );
    // An array that holds itself prints to a fixed depth.
    gmVariable self = Ints( { 1 } );
    // The item is written directly to make the array its own first item. Four levels are printed
    // and the fifth is shortened to {...}, which ends the recursion.
    ArrayOf( self )->m_items[0] = self;
    EXPECT_EQ( Show( self ), "array:{ { { { {...} } } } }" );
}

TEST_F( gmArrayLibTest, ForeachIsNotSupported )
{
    m_machine.GetGlobals()->Set( &m_machine, "a", Ints( { 1 } ) );
    // The helper turns collection off until it is destroyed at the end of the test, so it stays
    // off during the run too.
    gmTestCode code( m_machine );
    code.Sym( BC_GETGLOBAL, "a" ).Int( -2 ).Op( BC_FOREACH, 1 ).Op( BC_RETV );
    EXPECT_NE( gmTestRun( m_machine, code.Build( 0, 2 ) ), gmThread::KILLED );
    // The thread stopped by the exception is still held by the machine and has to be removed
    // explicitly.
    m_machine.KillExceptionThreads();
}

TEST_F( gmArrayLibTest, MemoryIsCounted )
{
    int before = m_machine.GetFixedSet().GetMemUsed();
    gmUserArray* array = gmUserArray_Create( &m_machine, 40 );
    // Length 40 has a capacity of 64 items of 16 bytes, 1024 bytes, plus 8 for the array structure
    // itself.
    EXPECT_EQ( m_machine.GetFixedSet().GetMemUsed(), before + 8 + 64 * 16 );
    gmVariable value;
    // Wrapping the array in a user object puts it under the collector's control. Nothing roots
    // that object, so the full collection must free the wrapper, the structure and the item block
    // and bring the figure back to its start.
    value.SetUser( m_machine.AllocUserObject( array, GM_ARRAY ) );
    m_machine.CollectGarbage( true );
    EXPECT_EQ( m_machine.GetFixedSet().GetMemUsed(), before );
}

// An item that an array drops while a collection runs is greyed first: an object copied from an
// untraced array into one made during the cycle (born black, never traced again) must survive.
TEST_F( gmArrayLibTest, DroppedItemsSurviveTheCycle )
{
    gmGarbageCollector* collector = m_machine.GetGC();
    struct Case_s
    {
        const char* m_method; // null: the index operator writes item 0
        std::vector<gmVariable> m_args;
        bool m_movedLast; // the object sits in item 1 rather than item 0
    };
    // Each row removes the string in a different way: cut off by Resize, pushed out at either end
    // by Shift, or overwritten by Move, Fill or an index write. The flag places it where that
    // operation will drop it.
    const Case_s cases[] = {
        { nullptr, {}, false },
        { "Resize", { Int( 0 ) }, false },
        { "Resize", { Int( 1 ) }, true },
        { "Shift", { Int( 1 ) }, true },
        { "Shift", { Int( -1 ) }, false },
        { "Shift", { Int( 2 ) }, false },
        { "Move", { Int( 0 ), Int( 1 ), Int( 1 ) }, false },
        { "Fill", { gmVariable() }, false },
    };
    int round = 0;
    for ( const Case_s& c : cases )
    {
        // Strings are interned, so a text used twice could return the object of an earlier round;
        // the counter gives each round its own.
        std::string text = "moved " + std::to_string( round++ );
        gmStringObject* moved = m_machine.AllocStringObject( text.c_str() );
        gmVariable a = c.m_movedLast ? Array( { Int( 0 ), gmVariable( moved ) } )
                                     : Array( { gmVariable( moved ), Int( 0 ) } );
        m_machine.GetGlobals()->Set( &m_machine, "A", a );
        StartCycle();

        // The copy is made while the original is still untraced. Once the original drops the
        // string, only this copy refers to it, and the collector will not look inside the copy
        // during this cycle.
        Method( a, "Duplicate" );
        m_machine.GetGlobals()->Set( &m_machine, "D", m_result );
        if ( c.m_method == nullptr )
        {
            Op( BC_SETIND, { a, Int( 0 ), gmVariable() } );
        }
        else
        {
            Method( a, c.m_method, c.m_args );
        }
        const gmUserArray* array = ArrayOf( a );
        // Confirms that the operation really removed the string. If the original still held it,
        // tracing would keep it alive and the test would pass without proving anything.
        for ( int index = 0; index < array->m_count; ++index )
        {
            ASSERT_FALSE( array->m_items[index].IsSame( gmVariable( moved ) ) ) << text;
        }
        // Collection is incremental: each call does one step and returns true once the cycle is
        // complete.
        while ( !collector->Collect() )
        {
        }
        EXPECT_TRUE( m_machine.CheckReference( moved ) ) << text;
    }

    // CopyTo writes into the destination array.
    gmStringObject* moved = m_machine.AllocStringObject( "moved by CopyTo" );
    gmVariable a = Array( { gmVariable( moved ) } );
    // The source is made before the cycle starts, and its 5 overwrites the only item of the other
    // array. The dropped reference is thus in the destination, which is the array that has to grey
    // it.
    gmVariable source = Ints( { 5 } );
    m_machine.GetGlobals()->Set( &m_machine, "A", a );
    StartCycle();
    Method( a, "Duplicate" );
    m_machine.GetGlobals()->Set( &m_machine, "D", m_result );
    Method( source, "CopyTo", { Int( 0 ), Int( 1 ), a, Int( 0 ) } );
    while ( !collector->Collect() )
    {
    }
    EXPECT_TRUE( m_machine.CheckReference( moved ) );
}

// Under the debug collector's stress mode every allocation runs a full collection and checks the
// heap, so an object a native holds without rooting it would be caught here. The test's own
// values are made one at a time and kept in globals.
TEST_F( gmArrayLibTest, NativesKeepTheirObjectsRooted )
{
    for ( bool stress : gmTestStressModes() )
    {
        gmTestSetStress( m_machine, stress );
        // Each value is stored in a global before the next is made, because under stress the next
        // allocation would free it.
        gmVariable a = Keep( Str( "a" ) );
        gmVariable ones = Keep( Vec4( 1, 1, 1, 1 ) );
        gmVariable v = Keep( Vec4( 1, 2, 3, 4 ) );
        gmVariable path = Keep( Str( "x/y" ) );
        EXPECT_EQ( Call( "array", { a, path, v } ), "array:{ a, x/y, vector4( 1,2,3,4 ) }" );
        // The result must be rooted before the next call, which allocates and also replaces
        // m_result.
        gmVariable array = Keep( m_result );
        EXPECT_EQ( Method( array, "Duplicate" ), "array:{ a, x/y, vector4( 1,2,3,4 ) }" );
        EXPECT_EQ( Method( path, "AppendPath", { a } ), "string:x/y\\a" );
        // For strings the xor operator joins paths with a backslash, giving the same result as
        // AppendPath.
        EXPECT_EQ( Op( BC_BIT_XOR, { path, a } ), "string:x/y\\a" );
        EXPECT_EQ( Op( BC_OP_ADD, { ones, v } ), "vector4:vector4( 2,3,4,5 )" );
        // Adding a string to a vector turns the vector into text and concatenates, so this also
        // covers temporary strings made inside the operator.
        EXPECT_EQ( Op( BC_OP_ADD, { ones, a } ), "string:vector4( 1,1,1,1 )a" );
        EXPECT_EQ( Method( v, "xyz" ), "vector4:vector4( 1,2,3,0 )" );
        EXPECT_EQ( Method( Vec( 1, 2, 3 ), "v4" ), "vector4:vector4( 1,2,3,0 )" );
        EXPECT_EQ( Method( path, "Upper" ), "string:X/Y" );
        // Stress ends with the round so that later work runs at normal speed; in debug builds the
        // helper leaves the heap check on.
        gmTestSetStress( m_machine, false );
    }
}
