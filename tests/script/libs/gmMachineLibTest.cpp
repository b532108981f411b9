// Machine library parts that scripts cannot see: the exact text handed to the print hook, the
// text buffer, the state type's id and the user word kept across state changes. Script-level
// behaviour is in the script files under scripts/machine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/libs/gmMachineLib.h"
#include "script/gmMachine.h"

namespace
{
std::string s_printed;

void Capture( gmMachine*, const char* text )
{
    s_printed += std::string( "[" ) + text + "]";
}

TEST( gmMachineLib, PrintEndsEveryValueWithASpaceAndCutsLongValues )
{
    gmPrintCallback previous = gmMachine::s_printCallback;
    gmMachine::s_printCallback = Capture;
    s_printed.clear();
    gmMachine machine;
    ASSERT_EQ( machine.ExecuteString( "print( 1, \"a\" ); print(); local s = \"0123456789\"; local i;"
                                      "for ( i = 0; i < 9; i += 1 ) { s = s + s; } print( s );" ),
               0 );
    gmMachine::s_printCallback = previous;
    // The 5120-character string prints as its first 2048 characters.
    EXPECT_EQ( s_printed.substr( 0, 10 ), "[1 a ][]" + std::string( "[0" ) );
    EXPECT_EQ( s_printed.size(), std::strlen( "[1 a ][]" ) + 1 + 2048 + 2 );
    EXPECT_EQ( s_printed.substr( s_printed.size() - 3 ), "7 ]" );
}

TEST( gmMachineLib, ConcatGrowsByTheExtraBytesAndStaysTerminated )
{
    gmMachine machine;
    int before = machine.GetFixedSet().GetMemUsed();
    char* buffer = nullptr;
    int length = 0;
    int capacity = 0;
    gmConcat( &machine, buffer, length, capacity, "abc", 10 );
    EXPECT_EQ( capacity, 14 );
    gmConcat( &machine, buffer, length, capacity, "defghijkl", 10 );
    EXPECT_EQ( capacity, 14 ); // 3 + 9 + 1 < 14: fits
    gmConcat( &machine, buffer, length, capacity, "x", 10 );
    EXPECT_EQ( capacity, 24 ); // 12 + 1 + 1 = 14 does not fit
    EXPECT_EQ( length, 13 );
    EXPECT_STREQ( buffer, "abcdefghijklx" );
    machine.GetFixedSet().Free( buffer );
    EXPECT_EQ( machine.GetFixedSet().GetMemUsed(), before );
}

// The machine's own libraries after construction and after Init: the state type is the only user
// type, and the vector3 library (which adds no type) is registered after the machine library.
TEST( gmMachineLib, StateTypeIsTheFirstUserTypeAfterEveryReset )
{
    gmMachine machine;
    for ( int reset = 0; reset < 2; ++reset )
    {
        EXPECT_EQ( s_gmStateUserType, GM_USER );
        EXPECT_STREQ( machine.GetTypeName( GM_USER ), "gmState" );
        EXPECT_EQ( machine.GetTypeCount(), GM_USER + 1 );
        EXPECT_FALSE( machine.GetGlobals()->Get( &machine, "stateSet" ).IsNull() );
        EXPECT_FALSE( machine.GetGlobals()->Get( &machine, "vector3" ).IsNull() );
        EXPECT_FALSE( machine.GetTypeTable( GM_FLOAT )->Get( &machine, "Rotate2d" ).IsNull() );
        EXPECT_FALSE( machine.GetTypeTable( GM_VEC3 )->Get( &machine, "unit2d" ).IsNull() );
        machine.Init();
    }
}

TEST( gmMachineLib, StateChangesKeepTheThreadsUserWord )
{
    gmMachine machine;
    int id = 0;
    ASSERT_EQ( machine.ExecuteString( "global s = function( n ) { global entered = n; block( 0 ); };"
                                      "yield(); stateSet( s, 3 );",
                                      &id ),
               0 );
    machine.GetThread( id )->SetUser( 42 );
    machine.Execute( 17 );
    ASSERT_NE( machine.GetThread( id ), nullptr );
    EXPECT_EQ( machine.GetGlobals()->Get( &machine, "entered" ).GetInt(), 3 );
    EXPECT_EQ( machine.GetThread( id )->GetUser(), 42 );
    EXPECT_EQ( machine.GetThread( id )->GetIntBase(), 3 );
}
} // namespace
