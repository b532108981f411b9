// The display library's constant globals, and its clear and render-window functions in the table
// Z on the recording null device: their argument rules, and that they reach the wrapper's state
// and the device.

#include "display/DisplayFunctions.h"

#include "graphics/GfxContext.h"
#include "render/VertexArrayDeviceFixture.h"
#include "render/zon/Caps.h"
#include "render/zon/Window.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/libs/gmVector4.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

// Runs display functions from script and looks for their effect in two places: the state kept by
// the wrapper, through m_wrap, and the calls recorded by the null device.
class DisplayFunctionsTest : public VertexArrayDeviceFixture, public ScriptRunner
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        gmBindStandardLibraries( &m_machine );
        lumo2d::RegisterDisplayFunc( m_machine );
    }
    // The open-scene flag sits in a shared context that outlives the test. Left set by
    // BindBackBuffer, it would make a later test's first bind do nothing, so it is cleared before
    // the device goes down.
    void TearDown() override
    {
        kel::GfxContext_c::Get()->SetSceneOpen( false );
        VertexArrayDeviceFixture::TearDown();
    }

    // Reads the colour stored in the wrapper, which ClearColor changes without a Clear having to
    // run.
    std::vector<float> ClearColour() const
    {
        const math::v4& colour = m_wrap.m_clearColour;
        return { colour.x, colour.y, colour.z, colour.w };
    }
    // Matches a complete log line, not a part of one.
    static bool Has( const Log_t& log, const std::string& line )
    {
        return std::find( log.begin(), log.end(), line ) != log.end();
    }

    // Bound while the fixture is constructed, after its base classes and before SetUp, so the
    // wrapper's context has to exist by then.
    zon::GlWrap& m_wrap = *zon::GlWrap::_context;
};

TEST_F( DisplayFunctionsTest, ColourGlobalsAreSeparateVector4Objects )
{
    const struct
    {
        const char* name;
        std::vector<float> rgba;
    } colours[] = {
        { "g_GREY", { 0.5f, 0.5f, 0.5f, 1.0f } },   { "g_WHITE", { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "g_BLACK", { 0.0f, 0.0f, 0.0f, 1.0f } },  { "g_RED", { 1.0f, 0.0f, 0.0f, 1.0f } },
        { "g_GREEN", { 0.0f, 1.0f, 0.0f, 1.0f } },  { "g_BLUE", { 0.0f, 0.0f, 1.0f, 1.0f } },
        { "g_YELLOW", { 1.0f, 1.0f, 0.0f, 1.0f } }, { "g_MAGENTA", { 1.0f, 0.0f, 1.0f, 1.0f } },
        { "g_CYAN", { 0.0f, 1.0f, 1.0f, 1.0f } },   { "g_ORANGE", { 1.0f, 0.5f, 0.0f, 1.0f } },
    };
    // Collects the objects' addresses. A set drops duplicates, so two names sharing one object
    // would leave it smaller than the table.
    std::set<const void*> objects;
    for ( const auto& colour : colours )
    {
        const auto* vector = static_cast<const gmVector4*>( Global( colour.name ).GetUserSafe( GM_VECTOR4 ) );
        ASSERT_NE( vector, nullptr ) << colour.name;
        // Exact comparison is fine here, because 0, 0.5 and 1 have exact float values.
        EXPECT_EQ( ( std::vector<float>{ vector->x, vector->y, vector->z, vector->w } ), colour.rgba )
            << colour.name;
        objects.insert( vector );
    }
    EXPECT_EQ( objects.size(), std::size( colours ) );
    EXPECT_TRUE( m_machine.GetGlobals()
                     ->Get( &m_machine, "Z" )
                     .GetTableObjectSafe()
                     ->Get( &m_machine, "g_RED" )
                     .IsNull() )
        << "the colours are globals, not members of Z";

    // A component written through one reader is seen by every later one.
    EXPECT_EQ( RunScript( "local c = g_WHITE; c[1] = 0.25;" ), "" );
    // The write went through a local variable, yet the global shows it: scripts share the object,
    // and it stays changed for the rest of the machine's life. Grey keeps its 0.5, so the objects
    // are independent.
    EXPECT_FLOAT_EQ( Evaluate( "g_WHITE[1]" ).GetFloat(), 0.25f );
    EXPECT_FLOAT_EQ( Evaluate( "g_GREY[1]" ).GetFloat(), 0.5f );
}

// Several names share a code: LINE_LOOP equals LINES, QUAD_STRIP equals POINTS and POLYGON equals
// TRIANGLE_STRIP. A code can therefore not be turned back into a single name.
TEST_F( DisplayFunctionsTest, PrimitiveGlobalsAreInts )
{
    const struct
    {
        const char* name;
        int code;
    } primitives[] = {
        { "g_ZON_POINTS", 0 },       { "g_ZON_LINES", 1 },     { "g_ZON_LINE_LOOP", 1 },
        { "g_ZON_LINE_STRIP", 2 },   { "g_ZON_TRIANGLES", 3 }, { "g_ZON_TRIANGLE_STRIP", 4 },
        { "g_ZON_TRIANGLE_FAN", 5 }, { "g_ZON_QUADS", 6 },     { "g_ZON_QUAD_STRIP", 0 },
        { "g_ZON_POLYGON", 4 },
    };
    for ( const auto& primitive : primitives )
        EXPECT_EQ( GlobalInt( primitive.name ), primitive.code ) << primitive.name;
}

// The number of arguments picks the form: exactly one is read as a vector4, any other number as
// separate components.
TEST_F( DisplayFunctionsTest, ClearColorTakesOneVector4OrFourNumbers )
{
    EXPECT_EQ( RunScript( "Z.ClearColor( vector4( 0.25, 0.5, 0.75, 1 ) );" ), "" );
    EXPECT_EQ( ClearColour(), ( std::vector<float>{ 0.25f, 0.5f, 0.75f, 1.0f } ) );
    EXPECT_EQ( RunScript( "Z.ClearColor( 1, 0.5, 0, 0.125 );" ), "" );
    EXPECT_EQ( ClearColour(), ( std::vector<float>{ 1.0f, 0.5f, 0.0f, 0.125f } ) );
}

TEST_F( DisplayFunctionsTest, ClearColorRefusesOtherArgumentsAndKeepsTheColour )
{
    // A known colour that none of the refused calls contains, so any partial write would be seen.
    RunScript( "Z.ClearColor( 0.5, 0.5, 0.5, 1 );" );
    // Components are checked in order and the first bad one is reported. With no arguments the
    // component form applies, so x is named; with three, w is the one missing. In the first case x
    // and y are valid, yet neither may be stored.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "Z.ClearColor( 1, 2, \"blue\", 4 );", "expecting param 2 (z) as float or int" },
        { "Z.ClearColor( 1, 2, 3 );", "expecting param 3 (w) as float or int" },
        { "Z.ClearColor();", "expecting param 0 (x) as float or int" },
        // One argument is a colour object; a vector3 or a number is not.
        { "Z.ClearColor( vector3( 1, 0, 0 ) );", "expecting param 0 (colour) as vector4" },
        { "Z.ClearColor( 1 );", "expecting param 0 (colour) as vector4" },
    };
    for ( const auto& c : cases )
    {
        EXPECT_NE( RunScript( c.call ).find( c.message ), std::string::npos ) << c.call;
        EXPECT_EQ( ClearColour(), ( std::vector<float>{ 0.5f, 0.5f, 0.5f, 1.0f } ) ) << c.call;
    }
}

TEST_F( DisplayFunctionsTest, ClearClearsTheMaskWithTheStoredValues )
{
    RunScript( "Z.ClearColor( 0, 0.5, 1, 1 );" );
    // Drops what was logged up to here, so that a single Clear line is expected below.
    TakeLog();
    EXPECT_EQ( RunScript( "Z.Clear( 3 );" ), "" );
    // The line starts with the four colour components and ends with the mask 3 from the script.
    // The 1 and 0 between them are stored values that the script did not set.
    EXPECT_EQ( Calls( "Clear" ), ( Log_t{ "Clear 0 0.5 1 1 1 0 3" } ) );
}

TEST_F( DisplayFunctionsTest, WindowFunctionsSelectTheRenderWindowsArea )
{
    // Starts from a viewport and a scissor state unlike the expected ones, so the checks cannot
    // pass if the function does nothing.
    m_wrap.viewport( 5, 6, 7, 8 );
    m_wrap.disable( zon::SCISSOR_TEST );
    EXPECT_EQ( RunScript( "Z.SetScreenViewport();" ), "" );
    const zon::Viewport& area = zon::Window::_instance.getArea();
    // Comparing the four numbers as vectors reports the whole rectangle when one of them differs.
    EXPECT_EQ( ( std::vector<int>{ m_wrap.m_viewport.x, m_wrap.m_viewport.y, m_wrap.m_viewport.width,
                                   m_wrap.m_viewport.height } ),
               ( std::vector<int>{ area.x, area.y, area.width, area.height } ) );
    // Setting the screen viewport also turns the scissor test on.
    EXPECT_TRUE( m_wrap.getScissorEnabled() );
}

// The scene flag decides what a bind does: the first BindBackBuffer opens the scene and logs
// BeginScene, and later ones find it open. The NoScene pair leaves the flag alone.
TEST_F( DisplayFunctionsTest, BindBackBufferOpensTheSceneOnceAndTheNoSceneCallsDoNot )
{
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    EXPECT_EQ( RunScript( "Z.BindBackBufferNoScene(); Z.UnbindBackBufferNoScene();" ), "" );
    EXPECT_FALSE( context->IsSceneOpen() );
    // TakeLog also empties the log, so each check in this test sees only the lines since the
    // previous one.
    EXPECT_FALSE( Has( TakeLog(), "BeginScene BackBuffer" ) );

    EXPECT_EQ( RunScript( "Z.BindBackBuffer();" ), "" );
    EXPECT_TRUE( context->IsSceneOpen() );
    EXPECT_TRUE( Has( TakeLog(), "BeginScene BackBuffer" ) );
    // No unbind comes in between, so the scene is still open at this second call.
    RunScript( "Z.BindBackBuffer();" );
    EXPECT_FALSE( Has( TakeLog(), "BeginScene BackBuffer" ) ) << "a second bind in the frame does nothing";
}

} // namespace
