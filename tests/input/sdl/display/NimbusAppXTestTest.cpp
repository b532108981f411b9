// The program's main loop on a real X display, its window an SDL window, fed with synthesized
// X input while a script keeps each frame open until SDL has the input: clicks and key taps in
// two frames one after the other, and a button and a key held, let go and pressed again within
// one frame, are each two presses for a developer window's button, the player's actions and
// the scripts' raw mouse. Skips when no X display is reachable.

#include "ScratchFolder.h"
#include "core/engine/Engine.h"
#include "devtools/simgui.h"
#include "devtools/simgui_layout.h"
#include "graphics/null/NullDevice.h"
#include "graphics/sdl/SdlWindow.h"
#include "graphics/util/ResourceInterface.h"
#include "host/NimbusApp.h"
#include "host/PressCountingGame.h"
#include "host/app/TestFrameClock.h"
#include "input/actions/kel_PS_Controller.h"
#include "input/sdl/SdlInputSystem.h"
#include "input/state/Mouse.h"
#include "render/zon/GlWrap.h"
#include "script/gmMachine.h"
#include "script/gmThread.h"

#include <gtest/gtest.h>

#include <vector>

#include "XTestInput.h"

namespace
{

constexpr int kWindowX = 40; // the window's place on the screen
constexpr int kWindowY = 40;
// A press after a release of the same key comes that much later, as no hand is faster.
constexpr unsigned long kHandMilliseconds = 20;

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
        // The test's frame ends each frame of the game's thread.
        m_started = exec_gm( PressCountingGame( "Z.XTestFrame();" ).c_str() );
    }

    int m_started = -1;                 // the game script's compile errors
    bool m_inputSeen = true;            // SDL had every frame's input before the frame ended
    std::vector<PressCounts_s> m_marks; // the counts at the marked frames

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
            m_marks.push_back( ReadPressCounts( *GetMachine() ) );
        if ( m_next == m_frames.size() )
            kel::Engine_c::Get()->Quit();
    }

    static inline XTestApp_c* s_app = nullptr;
    XTestInput_c& m_x;
    std::vector<Frame_s> m_frames;
    size_t m_next = 0;
};

class NimbusAppXTestTest : public XTestContext
{
protected:
    void SetUp() override
    {
        XTestContext::SetUp();
        if ( !Ready() )
            return;
        kel::Engine_c::Create()->Initialise( 0, nullptr );
        kel::String_c error;
        m_window = kel::SdlWindow_c::Create( true, m_folder.Path().c_str(), error );
        ASSERT_NE( m_window, nullptr ) << error.c_str();
        kel::NullDevice_c::Create(); // from here on the engine owns what is made
        kel::ResourceInterface_c::Create();
        kel::SdlInputSystem_c::Create();
        m_window->SetPosition( kWindowX, kWindowY, 640, 360 );
        // The pointer over the game's button.
        ASSERT_TRUE( PlaceAndFocus( m_x, m_window->GetSdlWindow(), kWindowX, kWindowY, 15, 15 ) );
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

    ScratchFolder_c m_folder;             // the window's position file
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
    // Two presses for every reader; the let go between two presses is no release.
    const PressCounts_s twice{ 2, 2, 2, 1, 2 };
    EXPECT_EQ( app.m_marks[0], twice ) << "clicks and key taps in frames one after the other";
    EXPECT_EQ( app.m_marks[1] - app.m_marks[0], twice ) << "held, let go and pressed again within a frame";
}

} // namespace
