// The SDL input system on a real X display: keys, mouse buttons, the pointer and the wheel
// synthesized through XTest reach the engine devices through SDL's own state, and a click or
// key tap over before the next update through SDL's events. Skips when no X display is
// reachable.

#include "input/Key.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/sdl/SdlInputSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "XTestInput.h"

namespace
{

// Drives the input system with real X events and reads the results back from its keyboard and
// mouse objects. Each test synthesizes input on the fixture's own X connection, then either runs
// whole input frames until a state shows or waits for the events to be queued and calls Update by
// hand. SetUp has to place and focus the window first, since SDL reports keys and pointer
// positions for the window that has the focus.
class SdlInputXTestTest : public XTestContext
{
protected:
    void SetUp() override
    {
        XTestContext::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop
        // itself. TearDown still runs then, with both pointers null.
        if ( !Ready() )
            return;
        m_window = SDL_CreateWindow( "input", 40, 40, 320, 200, SDL_WINDOW_SHOWN );
        ASSERT_NE( m_window, nullptr ) << SDL_GetError();
        m_system = kel::SdlInputSystem_c::Create();
        ASSERT_TRUE( PlaceAndFocus( m_x, m_window, 40, 40, 30, 50 ) );
    }

    void TearDown() override
    {
        delete m_system;
        if ( m_window )
            SDL_DestroyWindow( m_window );
    }

    // Runs input frames until done holds; false after two seconds.
    bool Frames( const std::function<bool()>& done )
    {
        for ( int frame = 0; frame < 200; ++frame )
        {
            // Update comes before done, so the condition sees this frame's state; the loop below
            // then empties SDL's queue. 200 frames of 10 ms make the two seconds.
            m_system->Update( 1.0f / 60.0f );
            SDL_Event event;
            while ( SDL_PollEvent( &event ) )
            {
            }
            if ( done() )
                return true;
            SDL_Delay( 10 );
        }
        return false;
    }

    void Key( KeySym symbol, bool down ) { m_x.Key( symbol, down ); }
    void Button( unsigned button, bool down ) { m_x.Button( button, down ); }

    SDL_Window* m_window = nullptr;
    kel::SdlInputSystem_c* m_system = nullptr;
};

TEST_F( SdlInputXTestTest, SynthesizedInputReachesTheDevices )
{
    const kel::Keyboard_c& keyboard = *m_system->GetKeyboard();
    const kel::Mouse_c& mouse = *m_system->GetMouse();

    Key( XK_Alt_L, true );
    Key( XK_q, true );
    Button( 1, true );
    bool pressedSeen = false;
    ASSERT_TRUE( Frames(
        [&]
        {
            // Latched, because a press shows for one update and the button may arrive in a later
            // frame than Q.
            pressedSeen = pressedSeen || keyboard.IsKeyPressed( kel::kKeyQ );
            return keyboard.IsKeyDown( kel::kKeyQ ) && mouse.IsButtonDown( kel::Mouse_c::kButtonLeft );
        } ) );
    EXPECT_TRUE( pressedSeen );
    // Alt went down before Q on the same keyboard, so once Q is seen Alt must be too.
    EXPECT_TRUE( keyboard.GetModifiers().leftAlt );
    EXPECT_EQ( mouse.GetPosition( kel::Mouse_c::kAxisX ), 30 );
    EXPECT_EQ( mouse.GetPosition( kel::Mouse_c::kAxisY ), 50 );

    Key( XK_q, false );
    Key( XK_Alt_L, false );
    Button( 1, false );
    ASSERT_TRUE( Frames(
        [&]
        {
            return !keyboard.IsKeyDown( kel::kKeyQ ) && !keyboard.GetModifiers().leftAlt &&
                   !mouse.IsButtonDown( kel::Mouse_c::kButtonLeft );
        } ) );

    // X buttons 4 and 5 are the wheel.
    Button( 4, true );
    Button( 4, false );
    ASSERT_TRUE( Frames( [&] { return mouse.GetWheel( kel::Mouse_c::kAxisY ) > 0; } ) );
    // Frames returns without another Update, so this reads the same update that saw the wheel
    // move.
    EXPECT_TRUE( mouse.IsButtonDown( kel::Mouse_c::kButtonWheelUp ) );
}

TEST_F( SdlInputXTestTest, AClickAndAKeyTapBetweenTwoUpdatesAreEachOnePress )
{
    const kel::Keyboard_c& keyboard = *m_system->GetKeyboard();
    const kel::Mouse_c& mouse = *m_system->GetMouse();
    constexpr int kKeyA = 30;

    Button( 1, true );
    Button( 1, false );
    Key( XK_a, true );
    Key( XK_a, false );
    // A device's events arrive in order, so a queued release means its press is queued as well.
    // Queued only peeks, which leaves both for Update.
    ASSERT_TRUE( Queued( SDL_MOUSEBUTTONUP ) );
    ASSERT_TRUE( Queued( SDL_KEYUP ) );
    m_system->Update( 1.0f / 60.0f );
    EXPECT_TRUE( mouse.IsButtonPressed( kel::Mouse_c::kButtonLeft ) );
    EXPECT_TRUE( keyboard.IsKeyPressed( kKeyA ) );
    // The first update showed the press although the button and key were already up; the release
    // follows one update later, with no second press.
    m_system->Update( 1.0f / 60.0f );
    EXPECT_TRUE( mouse.IsButtonReleased( kel::Mouse_c::kButtonLeft ) );
    EXPECT_TRUE( keyboard.IsKeyReleased( kKeyA ) );
    EXPECT_FALSE( mouse.IsButtonPressed( kel::Mouse_c::kButtonLeft ) );
    EXPECT_FALSE( keyboard.IsKeyPressed( kKeyA ) );
}

} // namespace
