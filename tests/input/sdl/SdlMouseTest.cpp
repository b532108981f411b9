// The SDL mouse: buttons and position through the state source, the wheel through SDL's
// event watch.

#include "input/sdl/SdlMouse.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <climits>

namespace
{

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

    static Uint32 FakeState( int* x, int* y )
    {
        *x = s_x;
        *y = s_y;
        return s_buttons;
    }

    static void PushWheel( int x, int y )
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.x = x;
        event.wheel.y = y;
        ASSERT_EQ( SDL_PushEvent( &event ), 1 ) << SDL_GetError();
    }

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

    mouse.Update();
    EXPECT_EQ( mouse.GetWheel( kel::Mouse_c::kAxisY ), 0 );
    EXPECT_TRUE( mouse.IsButtonReleased( kel::Mouse_c::kButtonWheelUp ) );

    PushWheel( 0, -3 );
    mouse.Update();
    EXPECT_TRUE( mouse.IsButtonDown( kel::Mouse_c::kButtonWheelDown ) );
}

TEST_F( SdlMouseTest, HugeWheelStepsSaturate )
{
    kel::SdlMouse_c mouse;
    PushWheel( 0, INT_MAX );
    PushWheel( 0, INT_MAX );
    mouse.OnMouseWheel( 7, 1 ); // no such axis
    mouse.Update();
    EXPECT_EQ( mouse.GetWheel( kel::Mouse_c::kAxisY ), INT_MAX );
}

TEST_F( SdlMouseTest, DeletedMouseStopsWatching )
{
    {
        kel::SdlMouse_c mouse;
    }
    PushWheel( 0, 1 );
}

} // namespace
