// StrongWrapper: two small bound classes driven from compiled scripts. Lamp has its own
// methods (one taking another Lamp); Shade cannot be constructed by scripts.

#include "script/support/StrongWrapper.h"
#include "script/ScriptRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace test
{

struct Lamp : common::StrongHandledObject<Lamp>
{
    Lamp() { ++s_live; }
    ~Lamp() override { --s_live; }

    static int s_live; // Lamps in existence
    int brightness = 0;
};
int Lamp::s_live = 0;

struct Shade : common::StrongHandledObject<Shade>
{
};

} // namespace test

using test::Lamp;
using test::Shade;

namespace
{

// lamp.SetBrightness( level )
int gmLampSetBrightness( gmThread* thread )
{
    Lamp* lamp = StrongWrapper<Lamp>::GetThis( thread, "test::Lamp" );
    if ( lamp == nullptr )
        return GM_EXCEPTION;
    lamp->brightness = thread->ParamInt( 0 );
    return GM_OK;
}

// lamp.CopyFrom( other ): takes the other Lamp's brightness.
int gmLampCopyFrom( gmThread* thread )
{
    Lamp* lamp = StrongWrapper<Lamp>::GetThis( thread, "test::Lamp" );
    if ( lamp == nullptr )
        return GM_EXCEPTION;
    Lamp* other = StrongWrapper<Lamp>::GetParam( thread, 0, "other", "test::Lamp" );
    if ( other == nullptr )
        return GM_EXCEPTION;
    lamp->brightness = other->brightness;
    thread->PushInt( lamp->brightness );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<Lamp>::s_name = "Lamp";
template <>
gmFunctionEntry StrongWrapper<Lamp>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Lamp ),
    { "SetBrightness", gmLampSetBrightness, nullptr },
    { "CopyFrom", gmLampCopyFrom, nullptr },
};
template <> int StrongWrapper<Lamp>::s_num_functions = int( std::size( s_type_functions ) );

template <> const char* StrongWrapper<Shade>::s_name = "Shade";
template <>
gmFunctionEntry StrongWrapper<Shade>::s_type_functions[] = { STRONG_WRAPPER_COMMON_FUNCTIONS( Shade ) };
template <> int StrongWrapper<Shade>::s_num_functions = int( std::size( s_type_functions ) );
// Scripts cannot make a Shade.
template <> int StrongWrapper<Shade>::gmfNew( gmThread* )
{
    return GM_OK;
}

namespace
{

class StrongWrapperTest : public ::testing::Test, public ScriptRunner
{
protected:
    StrongWrapperTest()
    {
        StrongWrapper<Lamp>::Init( &m_machine );
        StrongWrapper<Shade>::Init( &m_machine );
    }
};

TEST_F( StrongWrapperTest, ConstructorAndCommonMethods )
{
    EXPECT_EQ( RunScript( "global a = Z.NewLamp();"
                    "global isWrapper = a.IsStrongWrapper();"
                    "global count = a.GetRefCount();"
                    "a.SetBrightness( 7 );"
                    "global b = Z.NewLamp();"
                    "global copied = b.CopyFrom( a );"
                    "global same = a.Equal( a );"
                    "global different = a.Equal( b );"
                    "global otherType = a.Equal( 3 );"
                    "global shade = Z.NewShade();" ),
               "" );
    EXPECT_EQ( Lamp::s_live, 2 );
    EXPECT_STREQ( m_machine.GetTypeName( Global( "a" ).m_type ), "Lamp" );
    EXPECT_EQ( GlobalInt( "isWrapper" ), 1 );
    EXPECT_EQ( GlobalInt( "count" ), 1 ); // held by the script object alone
    EXPECT_EQ( GlobalInt( "copied" ), 7 );
    EXPECT_EQ( GlobalInt( "same" ), 1 );
    EXPECT_EQ( GlobalInt( "different" ), 0 );
    EXPECT_TRUE( Global( "otherType" ).IsNull() );
    EXPECT_TRUE( Global( "shade" ).IsNull() );

    // Zero drops the object now; a second Zero changes nothing.
    EXPECT_EQ( RunScript( "a.Zero(); global zeroCount = a.GetRefCount(); a.Zero();"
                    "global b2 = b; global b = null; b2.Zero(); global zerosEqual = a.Equal( b2 );" ),
               "" );
    EXPECT_EQ( Lamp::s_live, 0 );
    EXPECT_EQ( GlobalInt( "zeroCount" ), 0 );
    EXPECT_EQ( GlobalInt( "zerosEqual" ), 1 );
}

TEST_F( StrongWrapperTest, CountsEngineAndScriptHoldersAndTheCollectorDropsThem )
{
    common::StrongHandle<Lamp> lamp( new Lamp() );
    SetGlobal( "x", gmVar_strongwrapper( &m_machine, lamp ) );
    SetGlobal( "y", gmVar_strongwrapper( &m_machine, lamp ) );
    EXPECT_TRUE( gmVar_strongwrapper( &m_machine, common::StrongHandle<Lamp>() ).IsNull() );
    EXPECT_EQ( lamp->strong_count(), 3 );

    EXPECT_EQ( RunScript( "global before = x.GetRefCount(); global equal = x.Equal( y );"
                    "y.Zero(); global after = x.GetRefCount();" ),
               "" );
    EXPECT_EQ( GlobalInt( "before" ), 3 );
    EXPECT_EQ( GlobalInt( "equal" ), 1 );
    EXPECT_EQ( GlobalInt( "after" ), 2 );

    // Unreferenced script objects give their counts back when the collector destroys them.
    RunScript( "global x = null; global y = null; local i = 0; while( i < 3 ) { Z.NewLamp(); i = i + 1; }" );
    EXPECT_EQ( Lamp::s_live, 4 );
    m_machine.CollectGarbage( true );
    m_machine.CollectGarbage( true );
    EXPECT_EQ( lamp->strong_count(), 1 );
    EXPECT_EQ( Lamp::s_live, 1 );
    lamp = nullptr;
    EXPECT_EQ( Lamp::s_live, 0 );
}

TEST_F( StrongWrapperTest, WrongThisAndWrongParameterMessages )
{
    SetGlobal( "setBrightness",
               m_machine.GetTypeTable( StrongWrapper<Lamp>::s_type_id )->Get( &m_machine, "SetBrightness" ) );
    SetGlobal( "lampZero",
               m_machine.GetTypeTable( StrongWrapper<Lamp>::s_type_id )->Get( &m_machine, "Zero" ) );
    RunScript( "global lamp = Z.NewLamp(); global dark = Z.NewLamp(); dark.Zero();" );

    // Each message names the method as registered, however the script reached it: on a table,
    // on a zeroed object whose engine object is gone, or through a global.
    const std::string wrongThis = "Lamp.SetBrightness: Expecting param (pointer) as test::Lamp\n";
    EXPECT_EQ( RunScript( "local t = table(); t:setBrightness( 1 );" ), wrongThis );
    EXPECT_EQ( RunScript( "dark.SetBrightness( 1 );" ), wrongThis );

    const std::string wrongParam = "Lamp.CopyFrom: Expecting param 0 (other) as test::Lamp\n";
    EXPECT_EQ( RunScript( "lamp.CopyFrom( 3 );" ), wrongParam );
    EXPECT_EQ( RunScript( "lamp.CopyFrom( dark );" ), wrongParam );

    EXPECT_EQ( RunScript( "local s = table(); s:lampZero();" ), "Lamp.Zero: Expecting a different param\n" );
    EXPECT_EQ( Lamp::s_live, 1 ); // lamp is still held: the failed call released nothing

    // A Shade is not a Lamp.
    SetGlobal( "shade", gmVar_strongwrapper( &m_machine, common::StrongHandle<Shade>( new Shade() ) ) );
    EXPECT_NE( RunScript( "shade:lampZero();" ), "" );
}

} // namespace
