// The program's main loop on a real X display, its window an SDL window, fed with synthesized
// X input while a script keeps each frame open until SDL has the input: clicks and key taps in
// two frames one after the other, and a button and a key held, let go and pressed again within
// one frame, are each two presses for a developer window's button, the player's actions and
// the scripts' raw mouse. Skips when no X display is reachable.

#include "DisplayRequired.h"
#include "ScratchFolder.h"
#include "core/engine/Engine.h"
#include "devtools/simgui.h"
#include "devtools/simgui_layout.h"
#include "graphics/null/NullDevice.h"
#include "graphics/sdl/SdlWindow.h"
#include "graphics/util/ResourceInterface.h"
#include "host/NimbusApp.h"
#include "host/app/TestFrameClock.h"
#include "input/actions/kel_PS_Controller.h"
#include "input/sdl/SdlInputSystem.h"
#include "input/state/Mouse.h"
#include "render/zon/GlWrap.h"
#include "script/gmMachine.h"
#include "script/gmThread.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "XTestInput.h"

namespace
{

constexpr int kWindowX = 40; // the window's place on the screen
constexpr int kWindowY = 40;
// A press after a release of the same key comes that much later, as no hand is faster.
constexpr unsigned long kHandMilliseconds = 20;

// A window at (10, 10) whose first widget, a button, lies under (15, 15). Each frame counts the
// button's answers, player 0's fire and START presses and the raw mouse's left presses, then
// calls the test's frame, which may synthesize input and waits until SDL has it.
const char kGame[] = R"(
global clicks = 0;
global shots = 0;
global presses = 0;
global starts = 0;
global player = Z.NewController( 0 );
global w = Z.NewLayout( 10, 10, 200, 100, null, function() { if ( Z.SIMGUIButton( "go" ) ) { global clicks = clicks + 1; } } );
w.EnableTitle( 0 );
thread( function()
{
    while ( true )
    {
        if ( player.Pressed( "SHIP_FIRE" ) ) { global shots = shots + 1; }
        if ( Z.Mouse( "press", "LEFT" ) ) { global presses = presses + 1; }
        if ( player.Pressed( "START" ) ) { global starts = starts + 1; }
        w.Draw();
        Z.XTestFrame();
        yield();
    }
} );
)";

struct Counts_s
{
    int clicks = 0;
    int shots = 0;
    int presses = 0;
    int starts = 0;
    bool operator==( const Counts_s& ) const = default;
    Counts_s operator-( const Counts_s& o ) const
    {
        return { clicks - o.clicks, shots - o.shots, presses - o.presses, starts - o.starts };
    }
};

std::ostream& operator<<( std::ostream& out, const Counts_s& c )
{
    return out << "clicks " << c.clicks << ", shots " << c.shots << ", presses " << c.presses << ", starts "
               << c.starts;
}

// One frame's input, synthesized in order: 'D' and 'U' the left button down and up, 'd' and 'u'
// the Return key; mark: the counts so far are kept after the frame.
struct Frame_s
{
    const char* input;
    bool mark = false;
};

class XTestApp_c : public NimbusApp
{
public:
    XTestApp_c( const framework::FrameClock_c& clock, XTestInput_c& x, std::vector<Frame_s> frames )
        : NimbusApp( 0, nullptr, clock ), m_x( x ), m_frames( std::move( frames ) )
    {
    }
    int GetLanguage() override { return 1; }
    void register_app_gm() override
    {
        static const gmFunctionEntry kFunctions[] = { { "XTestFrame", &gmfXTestFrame, nullptr } };
        GetMachine()->RegisterLibrary( kFunctions, 1, "Z", false );
    }
    void start_gm() override
    {
        s_app = this;
        m_started = exec_gm( kGame );
    }

    int m_started = -1;            // the game script's compile errors
    bool m_inputSeen = true;       // SDL had every frame's input before the frame ended
    std::vector<Counts_s> m_marks; // the counts at the marked frames

private:
    // The long frame: synthesizes the frame's input and keeps the frame open until SDL has
    // queued the last event of each device; quits after the last frame.
    static int gmfXTestFrame( gmThread* )
    {
        s_app->Frame();
        return GM_OK;
    }
    void Frame()
    {
        if ( m_next == m_frames.size() )
            return;
        const Frame_s& frame = m_frames[m_next++];
        Uint32 lastMouse = 0;
        Uint32 lastKey = 0;
        for ( const char* c = frame.input; *c; ++c )
        {
            const bool down = *c == 'D' || *c == 'd';
            if ( *c == 'D' || *c == 'U' )
            {
                m_x.Button( 1, down );
                lastMouse = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            }
            else
            {
                m_x.Key( XK_Return, down, lastKey == SDL_KEYUP ? kHandMilliseconds : CurrentTime );
                lastKey = down ? SDL_KEYDOWN : SDL_KEYUP;
            }
        }
        for ( const Uint32 type : { lastMouse, lastKey } )
            m_inputSeen = m_inputSeen && ( type == 0 || Queued( type ) );
        if ( frame.mark )
            m_marks.push_back(
                { Global( "clicks" ), Global( "shots" ), Global( "presses" ), Global( "starts" ) } );
        if ( m_next == m_frames.size() )
            kel::Engine_c::Get()->Quit();
    }
    int Global( const char* name ) const
    {
        gmMachine& machine = *GetMachine();
        return machine.GetGlobals()->Get( &machine, name ).GetInt();
    }

    static inline XTestApp_c* s_app = nullptr;
    XTestInput_c& m_x;
    std::vector<Frame_s> m_frames;
    size_t m_next = 0;
};

class NimbusAppXTestTest : public DisplayTestContext
{
protected:
    void SetUp() override
    {
        if ( !m_x.HasDisplay() )
            LANTERN_NO_DISPLAY( "no X display" );
        if ( !m_x.HasXTest() )
            GTEST_SKIP() << "no XTest";
        // SDL drops a click that comes just after the window took the focus.
        SDL_SetHint( SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1" );
        kel::Engine_c::Create()->Initialise( 0, nullptr );
        kel::String_c error;
        m_window = kel::SdlWindow_c::Create( true, m_folder.Path().c_str(), error );
        ASSERT_NE( m_window, nullptr ) << error.c_str();
        kel::NullDevice_c::Create(); // from here on the engine owns what is made
        kel::ResourceInterface_c::Create();
        kel::SdlInputSystem_c::Create();
        m_window->SetPosition( kWindowX, kWindowY, 640, 360 );
        SDL_Window* window = m_window->GetSdlWindow();
        ASSERT_TRUE( PumpUntil(
            [window]
            {
                int x = 0;
                int y = 0;
                SDL_GetWindowPosition( window, &x, &y );
                return ( SDL_GetWindowFlags( window ) & SDL_WINDOW_SHOWN ) && x == kWindowX && y == kWindowY;
            } ) );
        // The pointer over the button gives the window the keyboard too (no window manager).
        m_x.Move( kWindowX + 15, kWindowY + 15 );
        SDL_RaiseWindow( window );
        SDL_SetWindowInputFocus( window );
        ASSERT_TRUE( PumpUntil(
            [window] { return SDL_GetMouseFocus() == window && SDL_GetKeyboardFocus() == window; } ) );
        framework::controller_manager = framework::PS_ControllerManager();
        // A run ends by releasing the render wrapper, which the program makes once.
        if ( !zon::GlWrap::_context )
            zon::GlWrap::_context = common::StrongHandle<zon::GlWrap>( new zon::GlWrap ).detach();
    }

    void TearDown() override
    {
        kel::Engine_c::Destroy();
        framework::controller_manager = framework::PS_ControllerManager();
        framework::GetMouse() = framework::Mouse();
        SIMGUI::LayoutManager::s_me = SIMGUI::LayoutManager();
        SIMGUI::s_active = SIMGUI::ID();
    }

    ScratchFolder_c m_folder; // the window's position file
    XTestInput_c m_x;
    kel::SdlWindow_c* m_window = nullptr; // owned by the engine
};

TEST_F( NimbusAppXTestTest, EveryPressWithinALongFrameCountsWhateverTheFrameBeforeHeld )
{
    // The pointer rests over the window for three frames, so the button is under it.
    const std::vector<Frame_s> frames = {
        { "" },
        { "" },
        { "" },
        // A click and a key tap in each of two frames.
        { "DUdu" },
        { "DUdu" },
        { "" },
        { "", true },
        // Held, let go and pressed again within a frame, then let go.
        { "Dd" },
        { "" },
        { "UDud" },
        { "" },
        { "Uu" },
        { "" },
        { "", true },
    };
    TestFrameClock_c clock;
    XTestApp_c app( clock, m_x, frames );
    app.run();

    EXPECT_EQ( app.m_started, 0 );
    EXPECT_TRUE( app.m_inputSeen );
    ASSERT_EQ( app.m_marks.size(), 2u );
    const Counts_s two{ 2, 2, 2, 2 };
    EXPECT_EQ( app.m_marks[0], two ) << "clicks and key taps in frames one after the other";
    EXPECT_EQ( app.m_marks[1] - app.m_marks[0], two ) << "held, let go and pressed again within a frame";
}

} // namespace
