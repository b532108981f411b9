// The application's functions in the table Z that answer from the graphics device's
// display's modes or set the render window's size limit, and the full-screen key's save, on a
// display whose modes the test sets.

#include "host/HostFunctions.h"
#include "core/engine/Engine.h"
#include "graphics/GfxDevice.h"
#include "graphics/null/NullWindow.h"
#include "host/NimbusApp.h"
#include "render/zon/GlWrap.h"
#include "render/zon/Window.h"
#include "script/gmMachine.h"
#include "script/libs/gmArrayLib.h"
#include "script/text/WStringBinding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// Runs script calls on Z against a made-up display and checks both the answers that come back and
// what the calls did to it. The fixture's Evaluate puts an expression into a global, runs it and
// reads the global back, so a test compares the machine's own value. The display holds four modes
// from smallest to greatest, while scripts count from the greatest down. Two later tests run a
// NimbusApp with its own machine between init and shutdown, another only asks one to exit, and the
// camera test reads its results from the shared GlWrap context.
class TestDisplay_c : public kel::GfxDisplay_c
{
public:
    TestDisplay_c()
    {
        // The two 1280 x 720 modes differ only in their flags, which lets a test tell a match on
        // flags from one on size alone. Adding or moving a mode shifts the script indices that the
        // tests expect.
        for ( const kel::VideoMode_s& mode :
              { kel::VideoMode_s{ 800, 600, 60, 0, 0 }, kel::VideoMode_s{ 1280, 720, 60, 0, 0 },
                kel::VideoMode_s{ 1280, 720, 60, 1, 0 }, kel::VideoMode_s{ 1920, 1080, 60, 0, 0 } } )
            m_modes.PushBack( mode );
        // Position 1 in the list is the 1280 x 720 mode without flags, script index 3 - 1 = 2; it
        // is the answer when a request lies below every mode.
        m_currentMode = 1;
    }
    bool Create( const kel::GfxDisplayDesc_c& ) override { return true; }
    void Shutdown() override {}
    void SwapBuffers() override {}
    void SetSwapInterval( int ) override {}
    bool IsFullScreen() const override { return m_fullScreen; }
    void SetFullScreen( bool on ) override { m_fullScreen = on; }
    void SetFullScreenMode( const kel::VideoMode_s& mode, bool fullScreen ) override
    {
        m_fullScreenMode = mode;
        m_fullScreen = fullScreen;
    }

    bool m_fullScreen = false;
    kel::VideoMode_s m_fullScreenMode = {};
};

class TestDevice_c : public kel::GfxDevice_c
{
public:
    TestDevice_c() { m_display = &m_testDisplay; }

    TestDisplay_c m_testDisplay;
};

class HostFunctionsTest : public ::testing::Test
{
protected:
    HostFunctionsTest()
    {
        gmBindArrayLib( &m_machine );
        gm_wstring_init( m_machine );
        RegisterHostFunctions( &m_machine );
    }

    // The value of the expression, run as a script.
    gmVariable Evaluate( const std::string& expression )
    {
        // A function that returns a value can't use ASSERT_EQ, so a script that fails is recorded
        // and the global is read all the same; it can then hold an earlier call's value.
        EXPECT_EQ( m_machine.ExecuteString( ( "global g_answer = " + expression + ";" ).c_str() ), 0 )
            << expression;
        return m_machine.GetGlobals()->Get( &m_machine, "g_answer" );
    }

    gmMachine m_machine;
    TestDevice_c m_device;
};

struct NearestCase_s
{
    const char* arguments; // width, height, refresh, flags
    // With four modes the script index is 3 minus the position in the list: 800 x 600, at position
    // 0, is 3.
    int want;              // script index: the list is seen in reverse
};

TEST_F( HostFunctionsTest, NearestResolutionIsTheReversedIndexOfTheNearestMode )
{
    const NearestCase_s kCases[] = {
        { "1280, 720, 60, 1", 1 },  // exact match, flags included
        { "1280, 720, 60, 2", 2 },  // flags differ: the greatest not above is the first 1280x720
        { "1920, 1080, 75, 0", 0 }, // above every mode: the greatest
        { "1024, 768, 60, 0", 3 },  // between modes: the one below
        { "640, 480, 60, 0", 2 },   // below every mode: the current mode
    };
    for ( const NearestCase_s& c : kCases )
    {
        const gmVariable answer = Evaluate( std::string( "Z.GetNearestResolution( " ) + c.arguments + " )" );
        EXPECT_EQ( answer.m_type, GM_INT ) << c.arguments;
        EXPECT_EQ( answer.m_value.m_int, c.want ) << c.arguments;
    }
}

TEST_F( HostFunctionsTest, ScreenResolutionReadsTheModeAndIsNullOutsideTheList )
{
    EXPECT_EQ( Evaluate( "Z.GetScreenResolution( 0 ).width" ).m_value.m_int, 1920 );
    EXPECT_EQ( Evaluate( "Z.GetScreenResolution( 1 ).flags" ).m_value.m_int, 1 );
    EXPECT_EQ( Evaluate( "Z.GetScreenResolution( 3 ).height" ).m_value.m_int, 600 );
    // Turned round, 4 would be list position -1 and -1 would be position 4, so these cases cover
    // both ends of the list.
    for ( const char* index : { "4", "-1", "1000000" } )
        EXPECT_EQ( Evaluate( std::string( "Z.GetScreenResolution( " ) + index + " )" ).m_type, GM_NULL )
            << index;
}

TEST_F( HostFunctionsTest, ScreenResolutionsAreTextsInScriptIndexOrder )
{
    EXPECT_EQ( Evaluate( "Z.GetScreenResolutions().Size()" ).m_value.m_int, 4 );
    struct Case_s
    {
        int index;
        const char* want;
    };
    // Without a localisation database the full-screen label is the key after "MISSING:".
    const Case_s kCases[] = {
        { 0, "1920x1080 (60Hz)" },
        { 1, "1280x720 (60Hz MISSING:OPTION_MENU_FULLSCREEN_CENTRED)" },
        { 3, "800x600 (60Hz)" },
    };
    for ( const Case_s& c : kCases )
    {
        const gmVariable text =
            Evaluate( "Z.GetScreenResolutions()[" + std::to_string( c.index ) + "].String()" );
        ASSERT_NE( text.GetStringObjectSafe(), nullptr ) << c.index;
        EXPECT_STREQ( text.GetStringObjectSafe()->GetString(), c.want );
    }
}

TEST_F( HostFunctionsTest, DisplaySettingsSetTheNearestModeAndLeaveFullScreenWhenWindowed )
{
    Evaluate( "Z.SetDisplaySettings( 0, 1920, 1080, 60, 0 )" );
    EXPECT_EQ( m_device.m_testDisplay.m_fullScreenMode.width, 1920 );
    EXPECT_TRUE( m_device.m_testDisplay.m_fullScreen );
    // The first call left the display in full screen, so false below shows a real change; the mode
    // is still set, as its width of 800 shows.
    Evaluate( "Z.SetDisplaySettings( 1, 800, 600, 60, 0 )" );
    EXPECT_EQ( m_device.m_testDisplay.m_fullScreenMode.width, 800 );
    EXPECT_FALSE( m_device.m_testDisplay.m_fullScreen );
}

TEST_F( HostFunctionsTest, BackBufferSizeLimitTakesEffectAtTheRenderWindowsNextLayout )
{
    // The window is twice the limit in both directions, so the limit has something to cut down.
    const std::unique_ptr<kel::NullWindow_c> window( kel::NullWindow_c::Create( "" ) );
    window->SetPosition( 0, 0, 2560, 1440 );
    zon::Window& renderWindow = zon::Window::_instance;
    Evaluate( "Z.SetBackBufferSizeLimit( 1280, 720 )" );
    EXPECT_TRUE( renderWindow.isResizePending() );
    renderWindow.initViewport();
    EXPECT_EQ( renderWindow.getBackBufferWidth(), 1280 );
    EXPECT_EQ( renderWindow.getBackBufferHeight(), 720 );
    // The render window is one static instance shared by the whole program, so the limit is lifted
    // again, and laid out, before another test uses it.
    renderWindow.setBackBufferSizeLimit( zon::Window::kNoLimit, zon::Window::kNoLimit );
    renderWindow.initViewport();
}

// An app without a game: start_gm does nothing, so a test supplies its own scripts, and the using
// line makes the key handler callable from a test.
class SaveGameApp_c : public NimbusApp
{
public:
    SaveGameApp_c() : NimbusApp( 0, nullptr ) {}
    int GetLanguage() override { return 1; }
    void start_gm() override {}
    using NimbusApp::onFullScreenKey;
};

// The full-screen key saves through the script's SaveGame only when it is a function.
TEST( NimbusAppTest, FullScreenKeyCallsSaveGameOnlyWhenItIsAFunction )
{
    SaveGameApp_c app;
    app.init();
    gmMachine* machine = app.GetMachine();
    // Globals stay between the runs, so the case without any SaveGame has to come first; then it
    // is an int, and then a string that spells the function's name.
    const char* const kDefinitions[] = { "global unused = 0;", "global SaveGame = 5;",
                                         "global SaveGame = \"SaveGame\";" };
    for ( const char* definition : kDefinitions )
    {
        ASSERT_EQ( app.exec_gm( definition ), 0 );
        app.onFullScreenKey();
        EXPECT_EQ( machine->GetLog().GetEntryCount(), 0 ) << definition;
    }
    // The function has to declare saves as global itself; otherwise the name would be a local of
    // its own and the count below would stay 0.
    ASSERT_EQ( app.exec_gm( "global saves = 0; global SaveGame = function() { global saves; saves += 1; };" ),
               0 );
    app.onFullScreenKey();
    EXPECT_EQ( machine->GetGlobals()->Get( machine, "saves" ).m_value.m_int, 1 );
    app.shutdown();
}

// A vector4 operator with a bad operand dumps the script's call stack through the host before its
// line; the script goes on.
TEST( NimbusAppTest, Vector4BadOperandDumpsTheCallStack )
{
    SaveGameApp_c app;
    app.init();
    gmMachine* machine = app.GetMachine();
    machine->SetDebugMode( true ); // the call stack needs the debug information
    // Capturing starts after init, so whatever that prints stays out of the exact comparison with
    // stdout.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_EQ( app.exec_gm( "global v = vector4( 1, 2, 3, 4 ) + null; global after = 1;" ), 0 );
    const std::string dumped = testing::internal::GetCapturedStderr();
    EXPECT_EQ( testing::internal::GetCapturedStdout(), "bad parameter in vector4 operator add\n" );
    EXPECT_NE( dumped.find( "Dumping call stack" ), std::string::npos ) << dumped;
    EXPECT_EQ( machine->GetGlobals()->Get( machine, "after" ).m_value.m_int, 1 );
    app.shutdown();
}

// Exit is a request to end the program: the engine's quit flag ends the main loop.
TEST( NimbusAppTest, ExitSetsTheEnginesQuitFlag )
{
    kel::Engine_c* engine = kel::Engine_c::Create();
    SaveGameApp_c app;
    app.exit();
    EXPECT_TRUE( engine->IsQuitting() );
    EXPECT_TRUE( app.isExitRequested() );
    kel::Engine_c::Destroy();
}

} // namespace

namespace
{

void ExpectMatrix( const math::matrix& actual, const math::matrix& expected )
{
    for ( int i = 0; i < 16; ++i )
        EXPECT_NEAR( actual.m[i], expected.m[i], 1e-5f ) << "element " << i;
}

TEST_F( HostFunctionsTest, CameraFunctionsSetTheWrappersProjectionAndView )
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    // Modelview is selected and moved by 5 first: the checks then show that CameraOrtho resets
    // that matrix to identity and leaves modelview selected, though it also sets the projection.
    wrap.matrixMode( zon::MODELVIEW );
    wrap.translate( 5, 0, 0 );
    ASSERT_EQ( m_machine.ExecuteString( "Z.CameraOrtho( 0, 2, 0, 1.0, -1, 1 );" ), 0 );
    EXPECT_EQ( wrap.getMatrixMode(), zon::MODELVIEW );
    math::matrix matrix;
    wrap.getStateMatrix( matrix, zon::PROJECTION_MATRIX, zon::MATRIX_PLAIN );
    ExpectMatrix( matrix, math::matrix::Ortho( 0, 2, 0, 1, -1, 1 ) );
    wrap.getStateMatrix( matrix, zon::MODELVIEW_MATRIX, zon::MATRIX_PLAIN );
    ExpectMatrix( matrix, math::matrix::IDENTITY );

    ASSERT_EQ( m_machine.ExecuteString(
                   "Z.CameraLookat( vector3( 0, 0, 5 ), vector3( 0, 0, 0 ), vector3( 0, 1, 0 ) );" ),
               0 );
    wrap.getStateMatrix( matrix, zon::MODELVIEW_MATRIX, zon::MATRIX_PLAIN );
    // The w of 1 marks eye and target as points and the w of 0 marks up as a direction. The
    // modelview is the inverse of what LookAt gives.
    const math::matrix view = math::matrix::LookAt( { 0, 0, 5, 1 }, { 0, 0, 0, 1 }, { 0, 1, 0, 0 } );
    ExpectMatrix( matrix, view.inverse1() );
}

} // namespace
