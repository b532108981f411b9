// Script calls and returns, whether the interpreter makes them itself or leaves them to the thread:
// recursion that outgrows the stack several times, a frame with a cleanup body, and arguments that
// do not match the parameters.
#include <gtest/gtest.h>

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
