// The SDL mouse: buttons and position through the state source, the wheel and the buttons
// that went down between updates through SDL's event watches.

#include "input/sdl/SdlMouse.h"
#include "PressSequences.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

// Runs each test with SDL's events up and the polled state faked. The fake is in place before a
// test body builds its mouse, and the mouse is gone before TearDown puts the real source back and
// stops the events.
class SdlMouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ( SDL_InitSubSystem( SDL_INIT_EVENTS ), 0 ) << SDL_GetError();
        kel::SdlMouse_c::s_GetState = FakeState;
    }
    void TearDown() override
    {
        kel::SdlMouse_c::s_GetState = SDL_GetMouseState;
        SDL_QuitSubSystem( SDL_INIT_EVENTS );
    }

    // Has the shape of SDL_GetMouseState, but both pointers must be valid, as they are written
    // without a check. The result is a mask with one bit per button, not a button number.
    static Uint32 FakeState( int* x, int* y )
    {
        *x = s_x;
        *y = s_y;
        return s_buttons;
    }

    // The polled state has no wheel in it, so these events are the only way a wheel step reaches
    // the mouse. Positive y is a step up.
    static void PushWheel( int x, int y )
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.x = x;
        event.wheel.y = y;
        ASSERT_EQ( SDL_PushEvent( &event ), 1 ) << SDL_GetError();
    }

    // Leaves s_buttons alone, so a test chooses whether the polled state agrees with the event.
    // Takes SDL's button number, not its mask.
    static void PushButton( Uint8 button, bool down )
    {
        SDL_Event event = {};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ( SDL_PushEvent( &event ), 1 ) << SDL_GetError();
    }

    // Static so that the plain function FakeState can reach them. They keep their values between
    // tests, which is why tests that hold a button set s_buttons back to 0.
    static inline int s_x = 0;
    static inline int s_y = 0;
    static inline Uint32 s_buttons = 0;
};

TEST_F( SdlMouseTest, MaskBitsGiveLeftRightAndMiddle )
{
    kel::SdlMouse_c mouse;
    struct Case_s
    {
        Uint32 mask;
        int button; // the one engine button down
    };
    const Case_s cases[] = {
        { SDL_BUTTON_LMASK, kel::Mouse_c::kButtonLeft },
        { SDL_BUTTON_MMASK, kel::Mouse_c::kButtonMiddle },
        { SDL_BUTTON_RMASK, kel::Mouse_c::kButtonRight },
    };
    // The mask goes straight from one button to the next with no up state between. On the second
    // pass the left button must therefore read as up while the middle one is down.
    for ( const Case_s& c : cases )
    {
        s_buttons = c.mask;
        s_x = 12;
        s_y = 34;
        mouse.Update();
        EXPECT_TRUE( mouse.IsValid() );
        for ( int button = 0; button < kel::Mouse_c::kButtonCount; ++button )
            EXPECT_EQ( mouse.IsButtonDown( button ), button == c.button ) << "mask " << c.mask;
        EXPECT_EQ( mouse.GetPosition( kel::Mouse_c::kAxisX ), 12 );
        EXPECT_EQ( mouse.GetPosition( kel::Mouse_c::kAxisY ), 34 );
    }
    s_buttons = 0;
}

// The SDL buttons read, and their engine buttons.
struct ButtonCase_s
{
    Uint8 sdlButton;
    int button;
};
const ButtonCase_s kButtonCases[] = {
    { SDL_BUTTON_LEFT, kel::Mouse_c::kButtonLeft },
    { SDL_BUTTON_MIDDLE, kel::Mouse_c::kButtonMiddle },
    { SDL_BUTTON_RIGHT, kel::Mouse_c::kButtonRight },
};

// The polled state stays at 0 during the clicks, so the presses can come only from the events.
TEST_F( SdlMouseTest, AClickBetweenTwoUpdatesIsOnePress )
{
    kel::SdlMouse_c mouse;
    for ( const ButtonCase_s& c : kButtonCases )
    {
        // Two whole clicks while the state reads up: down and pressed once, then up and released.
        for ( int click = 0; click < 2; ++click )
        {
            PushButton( c.sdlButton, true );
            PushButton( c.sdlButton, false );
        }
        mouse.Update();
        // Goes through all engine buttons, so a click credited to a second button fails as well.
        for ( int button = 0; button < kel::Mouse_c::kButtonCount; ++button )
            EXPECT_EQ( mouse.IsButtonPressed( button ), button == c.button )
                << "SDL button " << int( c.sdlButton );
        EXPECT_TRUE( mouse.IsButtonDown( c.button ) );
        // With nothing new pushed and the state up, the press seen by the last update must not
        // carry over.
        mouse.Update();
        EXPECT_FALSE( mouse.IsButtonDown( c.button ) );
        EXPECT_TRUE( mouse.IsButtonReleased( c.button ) );
        EXPECT_FALSE( mouse.IsButtonPressed( c.button ) );
    }

    // A press still held at the update is pressed there only, and not again while held.
    PushButton( SDL_BUTTON_LEFT, true );
    // The event and the state now report the same press, and together they must count once.
    s_buttons = SDL_BUTTON_LMASK;
    mouse.Update();
    EXPECT_TRUE( mouse.IsButtonPressed( kel::Mouse_c::kButtonLeft ) );
    mouse.Update();
    EXPECT_TRUE( mouse.IsButtonDown( kel::Mouse_c::kButtonLeft ) );
    EXPECT_FALSE( mouse.IsButtonPressed( kel::Mouse_c::kButtonLeft ) );
    s_buttons = 0;
    mouse.Update();
    EXPECT_TRUE( mouse.IsButtonReleased( kel::Mouse_c::kButtonLeft ) );

    // Other buttons are not read.
    PushButton( SDL_BUTTON_X1, true );
    // The X1 press arrives as an event like the others, so the mouse has to filter it by button
    // number.
    mouse.Update();
    for ( int button = 0; button < kel::Mouse_c::kButtonCount; ++button )
        EXPECT_FALSE( mouse.IsButtonDown( button ) ) << button;
}

TEST_F( SdlMouseTest, EveryClickSinceTheLastUpdateIsAPressWhateverThatUpdateHeld )
{
    kel::SdlMouse_c mouse;
    for ( const ButtonCase_s& c : kButtonCases )
    {
        // The button number is a Uint8, which std::to_string promotes to int, so the label reads
        // "SDL button 3" and holds no raw character.
        kel_test::RunPressSequences(
            "SDL button " + std::to_string( c.sdlButton ),
            [&]( char change )
            {
                const bool down = change == 'D';
                // SDL_BUTTON turns a number into its mask bit, 1 << (number - 1), so the right
                // button, 3, gives 4. The whole mask is replaced, so no other button stays held.
                s_buttons = down ? SDL_BUTTON( c.sdlButton ) : 0;
                PushButton( c.sdlButton, down );
            },
            [&] { mouse.Update(); },
            [&]
            {
                return kel_test::PressState_s{ mouse.IsButtonDown( c.button ),
                                               mouse.IsButtonPressed( c.button ),
                                               mouse.IsButtonReleased( c.button ) };
            } );
    }
}

// Steps are summed per axis: y gets 1 + 1 = 2, and x gets 0 - 1 = -1. The sign of the y total also
// drives two engine buttons, up for positive and down for negative.
TEST_F( SdlMouseTest, WheelStepsAddUpUntilTheNextUpdate )
{
    kel::SdlMouse_c mouse;
    PushWheel( 0, 1 );
    PushWheel( -1, 1 );
    mouse.Update();
    EXPECT_EQ( mouse.GetWheel( kel::Mouse_c::kAxisY ), 2 );
    EXPECT_EQ( mouse.GetWheel( kel::Mouse_c::kAxisX ), -1 );
    EXPECT_TRUE( mouse.IsButtonPressed( kel::Mouse_c::kButtonWheelUp ) );
    EXPECT_FALSE( mouse.IsButtonDown( kel::Mouse_c::kButtonWheelDown ) );

    // The last update took the totals, so without new steps the wheel reads 0 and its button is
    // released.
    mouse.Update();
    EXPECT_EQ( mouse.GetWheel( kel::Mouse_c::kAxisY ), 0 );
    EXPECT_TRUE( mouse.IsButtonReleased( kel::Mouse_c::kButtonWheelUp ) );

    PushWheel( 0, -3 );
    mouse.Update();
    EXPECT_TRUE( mouse.IsButtonDown( kel::Mouse_c::kButtonWheelDown ) );
}

// Adding INT_MAX to INT_MAX as plain ints would overflow, which C++ leaves undefined, so the total
// has to stop at INT_MAX.
TEST_F( SdlMouseTest, HugeWheelStepsSaturate )
{
    kel::SdlMouse_c mouse;
    PushWheel( 0, INT_MAX );
    PushWheel( 0, INT_MAX );
    // Called directly, since a wheel event carries only x and y and can't name another axis. The
    // call must leave the y total as it is.
    mouse.OnMouseWheel( 7, 1 ); // no such axis
    mouse.Update();
    EXPECT_EQ( mouse.GetWheel( kel::Mouse_c::kAxisY ), INT_MAX );
}

// The inner scope destroys the mouse before anything is pushed. SDL would run a watch still
// registered inside these pushes, with a pointer to an object that no longer exists. Beyond the
// helpers' own checks, the test passes by getting through them.
TEST_F( SdlMouseTest, DeletedMouseStopsWatching )
{
    {
        kel::SdlMouse_c mouse;
    }
    PushWheel( 0, 1 );
    PushButton( SDL_BUTTON_LEFT, true );
}

} // namespace
