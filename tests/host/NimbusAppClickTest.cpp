// The main loop on the SDL input system: a click whose press and release SDL delivers between two
// frames reaches the developer GUI through the framework mouse, where a window's button answers
// true for it once, and fires the ship once through player 0's action map.

#include "host/NimbusApp.h"

#include "core/engine/Engine.h"
#include "devtools/simgui.h"
#include "devtools/simgui_layout.h"
#include "graphics/TestWindow.h"
#include "graphics/null/NullDevice.h"
#include "graphics/util/ResourceInterface.h"
#include "host/app/TestFrameClock.h"
#include "input/actions/kel_PS_Controller.h"
#include "input/sdl/SdlInputSystem.h"
#include "input/sdl/SdlMouse.h"
#include "input/state/Mouse.h"
#include "script/gmMachine.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{

// A window at (10, 10) whose first widget, a button, lies under (15, 15); the frames in which
// it answered and those in which the mouse fired player 0's ship are counted.
const char kGame[] = R"(
global clicks = 0;
global shots = 0;
global player = Z.NewController( 0 );
global w = Z.NewLayout( 10, 10, 200, 100, null, function() { if ( Z.SIMGUIButton( "go" ) ) { global clicks = clicks + 1; } } );
w.EnableTitle( 0 );
thread( function()
{
    while ( true )
    {
        if ( player.Pressed( "SHIP_FIRE" ) ) { global shots = shots + 1; }
        w.Draw();
        yield();
    }
} );
)";

class ClickApp_c : public NimbusApp
{
public:
    explicit ClickApp_c( const framework::FrameClock_c& clock ) : NimbusApp( 0, nullptr, clock ) {}
    int GetLanguage() override { return 1; }
    void start_gm() override { m_started = exec_gm( kGame ); }
    bool shutdown() override
    {
        gmMachine& machine = *GetMachine();
        m_clicks = machine.GetGlobals()->Get( &machine, "clicks" ).GetInt();
        m_shots = machine.GetGlobals()->Get( &machine, "shots" ).GetInt();
        return NimbusApp::shutdown();
    }

    int m_started = -1; // the game script's compile errors
    int m_clicks = -1;  // the frames the button answered in, as the script counted them
    int m_shots = -1;   // the frames the fire action went down in
};

// A 640 x 360 window whose update, which runs before the input system's as in the program, brings
// each frame's SDL events; it quits after the last frame.
class ClickWindow_c : public TestWindow_c
{
public:
    explicit ClickWindow_c( std::vector<std::vector<SDL_Event>> frames ) : m_frames( std::move( frames ) )
    {
        RegisterSystem( true );
        SetPosition( 0, 0, 640, 360 );
    }
    void Update( float ) override
    {
        if ( m_updates < m_frames.size() )
        {
            for ( SDL_Event& event : m_frames[m_updates] )
                SDL_PushEvent( &event );
        }
        else
            kel::Engine_c::Get()->Quit();
        ++m_updates;
    }

private:
    std::vector<std::vector<SDL_Event>> m_frames;
    size_t m_updates = 0;
};

SDL_Event LeftButton( bool down )
{
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = 15;
    event.button.y = 15;
    return event;
}

// SDL's mouse state: over the button, never held.
Uint32 PointerOverTheButton( int* x, int* y )
{
    *x = 15;
    *y = 15;
    return 0;
}

TEST( NimbusAppClickTest, AClickBetweenTwoFramesPressesAWindowsButtonAndFiresOnce )
{
    kel::Engine_c::Create()->Initialise( 0, nullptr );
    kel::NullDevice_c::Create(); // from here on the engine owns what is made
    kel::ResourceInterface_c::Create();
    // The pointer rests over the window for a frame; the click comes before the fourth frame.
    new ClickWindow_c( { {}, {}, {}, { LeftButton( true ), LeftButton( false ) }, {}, {}, {} } );
    kel::SdlInputSystem_c::Create();
    kel::SdlMouse_c::s_GetState = PointerOverTheButton;
    framework::controller_manager = framework::PS_ControllerManager();
    TestFrameClock_c clock;
    {
        ClickApp_c app( clock );
        app.run();
        EXPECT_EQ( app.m_started, 0 );
        EXPECT_EQ( app.m_clicks, 1 );
        EXPECT_EQ( app.m_shots, 1 );
    }

    kel::SdlMouse_c::s_GetState = SDL_GetMouseState;
    kel::Engine_c::Destroy();
    framework::controller_manager = framework::PS_ControllerManager();
    framework::GetMouse() = framework::Mouse();
    SIMGUI::LayoutManager::s_me = SIMGUI::LayoutManager();
    SIMGUI::s_active = SIMGUI::ID();
    SIMGUI::s_left_mouse_button_cur_down = SIMGUI::s_left_mouse_button_prev_down = false;
}

} // namespace
