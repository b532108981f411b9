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
