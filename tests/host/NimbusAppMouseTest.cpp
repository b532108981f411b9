// The application's frame feeds the developer GUI the framework mouse: a click on a window's
// check box toggles it when clicked live, and again when a recording of the click is played back
// with the live mouse elsewhere, the scripts then reading the recorded mouse (from the recording's
// mouse file) too; without that file the playback leaves the mouse live.

#include "host/NimbusApp.h"

#include "core/framework/FileFixture.h"
#include "devtools/simgui.h"
#include "devtools/simgui_layout.h"
#include "input/FakeDevices.h"
#include "input/InputRecording.h"
#include "input/InputSystem.h"
#include "input/actions/kel_PS_Controller.h"
#include "input/state/Mouse.h"
#include "script/gmMachine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

constexpr int kKeyReturn = 28; // START

class GuiApp_c : public NimbusApp
{
public:
    GuiApp_c() : NimbusApp( 0, nullptr ) {}
    int GetLanguage() override { return 1; }
    void start_gm() override {}
};

// Each frame the input is recorded or played (as the mode says), then the window is drawn.
const char kGame[] = R"(
global players = { Z.NewController( 0 ) };
global mode = "live";
global ticked = 0;
global played = null;
global seenX = null;
global seenY = null;
global w = Z.NewLayout( 10, 10, 200, 100, null, function() { global ticked = Z.SIMGUICheckBox( ticked, "tick" ); } );
w.EnableTitle( 0 );
thread( function()
{
    while ( true )
    {
        if ( mode == "record" ) { Z.RecPlaybackBin( players ); }
        else if ( mode == "play" ) { global played = Z.SetPlaybackBin( players ); }
        global seenX = Z.Mouse( "x" );
        global seenY = Z.Mouse( "y" );
        w.Draw();
        yield();
    }
} );
)";

class NimbusAppMouseTest : public DataFolderTest
{
protected:
    NimbusAppMouseTest()
    {
        Write( "data-win32/.keep", "" ); // the folder that plain names map to
        m_input.SetKeyboard( m_keyboard );
        framework::controller_manager = framework::PS_ControllerManager();
        framework::PS_Controller::Init();
        m_app.init();
    }
    ~NimbusAppMouseTest() override
    {
        m_app.shutdown();
        framework::controller_manager = framework::PS_ControllerManager();
        input_recording::GetRecording().setName( "keyrecord.bin" );
        framework::GetMouse() = framework::Mouse();
        SIMGUI::LayoutManager::s_me = SIMGUI::LayoutManager();
        SIMGUI::s_active = SIMGUI::ID();
        SIMGUI::s_left_mouse_button_cur_down = SIMGUI::s_left_mouse_button_prev_down = false;
    }

    void Run( const std::string& text ) { ASSERT_EQ( m_app.exec_gm( text.c_str() ), 0 ) << text; }
    int Ticked() { return Global( "ticked" ).GetInt(); }
    gmVariable Global( const char* name )
    {
        gmMachine& machine = *m_app.GetMachine();
        return machine.GetGlobals()->Get( &machine, name );
    }
    // Where the scripts saw the mouse in the last frame.
    std::string Seen()
    {
        return std::to_string( int( Global( "seenX" ).GetFloat() ) ) + "," +
               std::to_string( int( Global( "seenY" ).GetFloat() ) );
    }

    // One frame of the main loop with the live mouse at (x, y), and START held when asked.
    void Frame( int x, int y, bool left, bool start = false )
    {
        m_keyboard->down.clear();
        if ( start )
            m_keyboard->down.insert( kKeyReturn );
        m_input.Update( 1.0f / 60.0f );
        framework::Mouse& mouse = framework::GetMouse();
        mouse.motionFunc( x, y );
        mouse.mouseFunc( framework::Mouse::kLeft, left ? 1 : 0 );
        mouse.idle();
        m_app.draw();
    }
    // The mouse moves onto (x, y), then the left button goes down and up.
    void Click( int x, int y )
    {
        Frame( x, y, false );
        Frame( x, y, true );
        Frame( x, y, false );
    }

    kel::InputSystem_c m_input;                                          // controller 0 reads its keyboard
    kel_test::FakeKeyboard_c* m_keyboard = new kel_test::FakeKeyboard_c; // owned by m_input
    GuiApp_c m_app;
};

TEST_F( NimbusAppMouseTest, AClickOnACheckBoxTogglesItLiveAndInPlayback )
{
    Run( kGame );
    Frame( 300, 300, false );
    Click( 15, 15 );
    EXPECT_EQ( Ticked(), 1 );
    // A press that lands on the box in the frame the mouse arrives is not the box's.
    Frame( 300, 300, false );
    Frame( 15, 15, true );
    Frame( 15, 15, false );
    EXPECT_EQ( Ticked(), 1 );

    Run( "Z.SetRecPlayFile( \"click.bin\" ); global mode = \"record\";" );
    Frame( 300, 300, false );
    Click( 15, 15 );
    // The recording keeps idle frames only when a frame follows: START ends the session.
    Frame( 40, 300, false, true );
    EXPECT_EQ( Ticked(), 0 );

    Run( "Z.SetRecPlayFile( \"click.bin\" ); global mode = \"play\";" );
    Frame( 300, 300, false );
    Frame( 200, 50, false );
    EXPECT_EQ( Seen(), "15,15" ) << "the recorded mouse, not the live one";
    Frame( 200, 50, false );
    EXPECT_EQ( Ticked(), 0 ) << "pressed, not yet released";
    Frame( 200, 50, true );
    EXPECT_EQ( Ticked(), 1 );
    EXPECT_EQ( Seen(), "15,15" );
    Frame( 200, 50, false );
    EXPECT_EQ( Seen(), "40,300" );
    // The recording is used up: the live mouse is back.
    Frame( 200, 50, false );
    EXPECT_EQ( Seen(), "200,50" );
    EXPECT_EQ( Ticked(), 1 );

    // Without its mouse file the recording plays the controller only.
    ASSERT_EQ( std::remove( "data-win32/click.bin.mouse" ), 0 );
    Run( "Z.SetRecPlayFile( \"click.bin\" );" );
    for ( int frame = 0; frame < 5; ++frame )
    {
        Frame( 200 + frame, 50, false );
        EXPECT_EQ( Global( "played" ).GetInt(), 1 ) << "frame " << frame;
        EXPECT_EQ( Seen(), std::to_string( 200 + frame ) + ",50" ) << "frame " << frame;
    }
    EXPECT_EQ( Ticked(), 1 );
}

} // namespace
