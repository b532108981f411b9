// The main loop on the SDL input system: a click whose press and release SDL delivers between two
// frames reaches the developer GUI through the framework mouse, where a window's button answers
// true for it once, and fires the ship once through player 0's action map; so does every click
// and key press since the frame before, whatever that frame held, for the GUI, the actions and
// the scripts' raw mouse.

#include "host/NimbusApp.h"

#include "core/engine/Engine.h"
#include "devtools/simgui.h"
#include "devtools/simgui_layout.h"
#include "graphics/TestWindow.h"
#include "graphics/null/NullDevice.h"
#include "graphics/util/ResourceInterface.h"
#include "host/PressCountingGame.h"
#include "host/app/AppRunWrapper.h"
#include "host/app/TestFrameClock.h"
#include "input/actions/kel_PS_Controller.h"
#include "input/sdl/SdlInputSystem.h"
#include "input/sdl/SdlKeyboard.h"
#include "input/sdl/SdlMouse.h"
#include "input/state/Mouse.h"
#include "script/gmMachine.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

class ClickApp_c : public NimbusApp
{
public:
    ClickApp_c( const framework::FrameClock_c& clock, std::string eachFrame )
        : NimbusApp( 0, nullptr, clock ), m_eachFrame( std::move( eachFrame ) )
    {
    }
    int GetLanguage() override { return 1; }
    void start_gm() override { m_started = exec_gm( PressCountingGame( m_eachFrame ).c_str() ); }
    bool shutdown() override
    {
        m_counts = ReadPressCounts( *GetMachine() );
        m_fired = GetMachine()->GetGlobals()->Get( GetMachine(), "fired" ).GetInt();
        return NimbusApp::shutdown();
    }

    int m_started = -1; // the game script's compile errors
    PressCounts_s m_counts;
    int m_fired = 0;         // the game's global "fired", which eachFrame may set
    std::string m_eachFrame; // the game's text at the end of each frame
};

// SDL's state of the pointer (where it rests: over the game's button unless a test puts it
// elsewhere or a motion event moves it), the left button and the keys, as the events pushed so far
// leave them.
int s_pointerX = 15;
int s_pointerY = 15;
Uint32 s_buttons = 0;
Uint8 s_keys[SDL_NUM_SCANCODES] = {};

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
            {
                if ( event.type == SDL_MOUSEMOTION )
                {
                    s_pointerX = event.motion.x;
                    s_pointerY = event.motion.y;
                }
                else if ( event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP )
                {
                    s_buttons = event.type == SDL_MOUSEBUTTONDOWN ? SDL_BUTTON_LMASK : 0;
                    event.button.x = s_pointerX;
                    event.button.y = s_pointerY;
                }
                else
                    s_keys[event.key.keysym.scancode] = event.type == SDL_KEYDOWN ? 1 : 0;
                SDL_PushEvent( &event );
            }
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
    return event;
}

// The pointer moved to (x, y), where it rests from that frame on.
SDL_Event PointerTo( int x, int y )
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event ReturnKey( bool down )
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_SCANCODE_RETURN;
    return event;
}

// SDL's mouse state: the pointer where it rests, the left button as the events left it.
Uint32 PointerState( int* x, int* y )
{
    *x = s_pointerX;
    *y = s_pointerY;
    return s_buttons;
}

const Uint8* KeyState( int* count )
{
    if ( count )
        *count = SDL_NUM_SCANCODES;
    return s_keys;
}

// Runs the game, with eachFrame at the end of each of its frames, over frames of SDL events, the
// pointer resting where s_pointerX and s_pointerY say; what it counted, and its global "fired"
// into *fired.
PressCounts_s RunFrames( std::vector<std::vector<SDL_Event>> frames, const std::string& eachFrame = "",
                         int* fired = nullptr )
{
    s_buttons = 0;
    std::fill( std::begin( s_keys ), std::end( s_keys ), Uint8( 0 ) );
    AppRunWrapper_c wrapper;
    kel::Engine_c::Create()->Initialise( 0, nullptr );
    kel::NullDevice_c::Create(); // from here on the engine owns what is made
    kel::ResourceInterface_c::Create();
    new ClickWindow_c( std::move( frames ) );
    kel::SdlInputSystem_c::Create();
    kel::SdlMouse_c::s_GetState = PointerState;
    kel::SdlKeyboard_c::s_GetState = KeyState;
    framework::controller_manager = framework::PS_ControllerManager();
    TestFrameClock_c clock;
    PressCounts_s counts;
    {
        ClickApp_c app( clock, eachFrame );
        app.run();
        EXPECT_EQ( app.m_started, 0 );
        counts = app.m_counts;
        if ( fired != nullptr )
            *fired = app.m_fired;
    }

    kel::SdlMouse_c::s_GetState = SDL_GetMouseState;
    kel::SdlKeyboard_c::s_GetState = SDL_GetKeyboardState;
    kel::Engine_c::Destroy();
    framework::controller_manager = framework::PS_ControllerManager();
    framework::GetMouse() = framework::Mouse();
    SIMGUI::LayoutManager::s_me = SIMGUI::LayoutManager();
    SIMGUI::s_active = SIMGUI::ID();
    SIMGUI::s_left_mouse_button_cur_down = SIMGUI::s_left_mouse_button_prev_down = false;
    SIMGUI::s_left_mouse_button_pressed_again = false;
    return counts;
}

TEST( NimbusAppClickTest, AClickBetweenTwoFramesPressesAWindowsButtonAndFiresOnce )
{
    // The pointer rests over the window for a frame; the click comes before the fourth frame.
    const PressCounts_s counts =
        RunFrames( { {}, {}, {}, { LeftButton( true ), LeftButton( false ) }, {}, {}, {} } );
    EXPECT_EQ( counts.clicks, 1 );
    EXPECT_EQ( counts.shots, 1 );
}

TEST( NimbusAppClickTest, EveryPressSinceTheFrameBeforeCountsWhateverThatFrameHeld )
{
    const SDL_Event down = LeftButton( true );
    const SDL_Event up = LeftButton( false );
    const SDL_Event keyDown = ReturnKey( true );
    const SDL_Event keyUp = ReturnKey( false );
    struct Case_s
    {
        const char* name;
        std::vector<std::vector<SDL_Event>> frames; // after three frames over the window
        PressCounts_s counts;
    };
    const Case_s cases[] = {
        { "a click and a key tap in each of two frames",
          { { down, up, keyDown, keyUp }, { down, up, keyDown, keyUp }, {}, {} },
          { 2, 2, 2, 1, 2 } },
        // The release between is in no frame's answers.
        { "held, let go and pressed again within a frame",
          { { down, keyDown }, {}, { up, down, keyUp, keyDown }, {}, { up, keyUp }, {} },
          { 2, 2, 2, 1, 2 } },
        { "two whole clicks and key taps within a frame count once",
          { { down, up, down, up, keyDown, keyUp, keyDown, keyUp }, {}, {} },
          { 1, 1, 1, 1, 1 } },
    };
    for ( const Case_s& c : cases )
    {
        std::vector<std::vector<SDL_Event>> frames = { {}, {}, {} };
        frames.insert( frames.end(), c.frames.begin(), c.frames.end() );
        EXPECT_EQ( RunFrames( frames ), c.counts ) << c.name;
    }
}

// A click on a window's button fires the ship as well. Z.SIMGUILayoutUnderMouse() gives the
// window that lay under the pointer when the GUI last drew, the frame before: a game that fires
// only while it is null fires for a click beside the window, and not for one on its button. The
// GUI learns where the pointer is when it draws: a click in the frame in which the pointer arrives
// over the window is the game's, and once a frame is drawn after the pointer left, so is every
// click again.
TEST( NimbusAppClickTest, TheLayoutUnderTheMouseTellsAClickOnAWindowFromOneOnTheGame )
{
    const std::string fireBesideWindows =
        "if ( player.Pressed( \"SHIP_FIRE\" ) && Z.SIMGUILayoutUnderMouse() == null ) { global fired = 1; }";
    const SDL_Event down = LeftButton( true );
    const SDL_Event up = LeftButton( false );
    const SDL_Event toButton = PointerTo( 15, 15 );
    const SDL_Event toBeside = PointerTo( 400, 300 );
    const struct
    {
        const char* where;
        int x, y; // where the pointer rests at the start
        std::vector<std::vector<SDL_Event>> frames;
        int clicks;
        int fired;
    } cases[] = {
        { "over the window's button", 15, 15, { {}, {}, {}, { down, up }, {}, {}, {} }, 1, 0 },
        { "beside the window", 400, 300, { {}, {}, {}, { down, up }, {}, {}, {} }, 0, 1 },
        { "arriving with the click", 400, 300, { {}, {}, {}, { toButton, down, up }, {}, {}, {} }, 0, 1 },
        { "arriving a frame before", 400, 300, { {}, {}, { toButton }, { down, up }, {}, {}, {} }, 1, 0 },
        { "leaving a frame before", 15, 15, { {}, {}, { toBeside }, { down, up }, {}, {}, {} }, 0, 1 },
    };
    for ( const auto& c : cases )
    {
        s_pointerX = c.x;
        s_pointerY = c.y;
        int fired = 0;
        const PressCounts_s counts = RunFrames( c.frames, fireBesideWindows, &fired );
        EXPECT_EQ( counts.clicks, c.clicks ) << c.where;
        EXPECT_EQ( counts.shots, 1 ) << c.where;
        EXPECT_EQ( fired, c.fired ) << c.where;
    }
    s_pointerX = s_pointerY = 15;
}

} // namespace
