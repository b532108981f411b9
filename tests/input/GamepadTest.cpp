/*
 * Checks the state that Gamepad_c derives from a device: button edges, any-button flags, analogue
 * values, rumble time and what a disconnect clears. A test sets the fake's fields and calls
 * Update, which pulls them in through UpdateDevice; the getters then answer from the current and
 * the previous update. Edges therefore depend on the number of Update calls: the first one after a
 * change shows the edge and the next one ends it.
 */
#include "FakeDevices.h"

#include <gtest/gtest.h>

#include <vector>

using kel::Gamepad_c;
using kel_test::FakeGamepad_c;

namespace
{
// A gamepad that records the rumble stops reaching it.
class RumbleCountingGamepad_c : public FakeGamepad_c
{
public:
    void StopRumbling() override
    {
        // The base call has to stay, since it is what resets the rumble that the tests read back
        // after a stop.
        Gamepad_c::StopRumbling();
        ++stops;
    }
    int stops = 0;
};
} // namespace

TEST( Gamepad, EdgesAndAnyFlagsLeaveOutStickDirections )
{
    struct Case_s
    {
        std::vector<int> down;
        bool anyPressed;
    };
    // Stick directions alone leave both any flags false, but an axis half beside them is enough to
    // set them. Each button still has its own edge in every row.
    const Case_s cases[] = {
        { { Gamepad_c::kButtonStickLeft }, false },
        { { Gamepad_c::kButtonStickLeft, Gamepad_c::kButtonStickUp }, false },
        { { Gamepad_c::kButtonStickLeft, Gamepad_c::kButtonAxis0Negative }, true },
        { { Gamepad_c::kButtonA }, true },
        { { Gamepad_c::kButtonAxis7Negative }, true },
    };
    for ( const Case_s& c : cases )
    {
        FakeGamepad_c pad;
        pad.down.insert( c.down.begin(), c.down.end() );
        pad.Update();
        EXPECT_EQ( pad.IsAnyPressed(), c.anyPressed ) << c.down.front();
        EXPECT_EQ( pad.IsAnyDown(), c.anyPressed ) << c.down.front();
        for ( int button : c.down )
            EXPECT_TRUE( pad.IsButtonPressed( button ) );
        pad.Update();
        EXPECT_FALSE( pad.IsAnyPressed() );
        EXPECT_EQ( pad.IsAnyDown(), c.anyPressed );
        pad.down.clear();
        pad.Update();
        for ( int button : c.down )
            EXPECT_TRUE( pad.IsButtonReleased( button ) );
    }
}

TEST( Gamepad, DisconnectClearsEverythingWithoutReleasedEdges )
{
    RumbleCountingGamepad_c pad;
    pad.down = { Gamepad_c::kButtonA, Gamepad_c::kButtonStart };
    pad.axes[1] = 0.8f;
    pad.Update();
    // The second update fills the previous state as well, so the disconnect has both halves to
    // clear.
    pad.Update();
    pad.Rumble( 1.0f, 2.0f );
    pad.connected = false;
    // The fake goes on reporting A, Start and the 0.8 axis while disconnected, so the zeros below
    // come from the pad's own clearing.
    pad.Update();
    EXPECT_FALSE( pad.IsConnected() );
    for ( int axis = 0; axis < Gamepad_c::kAxisCount; ++axis )
    {
        EXPECT_EQ( pad.GetAxis( axis ), 0.0f );
        EXPECT_EQ( pad.GetPreviousAxis( axis ), 0.0f );
    }
    for ( int button = 0; button < Gamepad_c::kButtonCount; ++button )
    {
        EXPECT_FALSE( pad.IsButtonDown( button ) );
        EXPECT_FALSE( pad.WasButtonDown( button ) );
        EXPECT_FALSE( pad.IsButtonPressed( button ) );
        EXPECT_FALSE( pad.IsButtonReleased( button ) );
    }
    EXPECT_FALSE( pad.IsAnyDown() );
    EXPECT_EQ( pad.GetRumbleTimeLeft(), 0.0f );
    EXPECT_EQ( pad.GetRumbleStrength(), 0.0f );
    EXPECT_GE( pad.stops, 1 );
}

TEST( Gamepad, RumbleCountsDownAFixedStepPerUpdate )
{
    RumbleCountingGamepad_c pad;
    pad.Rumble( 1.0f, 0.5f );
    // Each update takes 1/60 s, so 0.5 s lasts 30 updates: after 29 about 0.0167 s is left, and
    // the 30th stops the rumble once.
    for ( int update = 1; update < 30; ++update )
    {
        pad.Update();
        ASSERT_EQ( pad.stops, 0 ) << update;
    }
    EXPECT_NEAR( pad.GetRumbleTimeLeft(), 0.5f - 29.0f / 60.0f, 1e-5f );
    EXPECT_EQ( pad.GetRumbleStrength(), 1.0f );
    pad.Update();
    EXPECT_EQ( pad.stops, 1 );
    EXPECT_EQ( pad.GetRumbleTimeLeft(), 0.0f );
    EXPECT_EQ( pad.GetRumbleStrength(), 0.0f );
}

TEST( Gamepad, AnalogueButtons )
{
    FakeGamepad_c pad;
    pad.axes[1] = -0.7f;
    pad.axes[5] = 0.25f;
    pad.down = { Gamepad_c::kButtonB };
    pad.Update();
    struct Case_s
    {
        int button;
        float value;
    };
    // An axis shows on one half only, as a magnitude: -0.7 gives 0 on the positive half and 0.7 on
    // the negative. Plain buttons give 0 or 1.
    const Case_s cases[] = {
        { Gamepad_c::kButtonAxis1Positive, 0.0f },
        { Gamepad_c::kButtonAxis1Negative, 0.7f },
        { Gamepad_c::kButtonAxis5Positive, 0.25f },
        { Gamepad_c::kButtonAxis5Negative, 0.0f },
        { Gamepad_c::kButtonB, 1.0f },
        { Gamepad_c::kButtonA, 0.0f },
        { 200, 0.0f },
        { -1, 0.0f },
    };
    for ( const Case_s& c : cases )
        EXPECT_FLOAT_EQ( pad.GetAnalogueButton( c.button ), c.value ) << c.button;
}

TEST( Gamepad, OutOfRangeIdsReadAsUp )
{
    FakeGamepad_c pad;
    // These ids go through SetButtonDown, so writing is checked for range as well as reading.
    pad.down = { -1, Gamepad_c::kButtonCount, 1000 };
    pad.Update();
    EXPECT_FALSE( pad.IsAnyDown() );
    EXPECT_FALSE( pad.IsButtonDown( Gamepad_c::kButtonCount ) );
    EXPECT_FALSE( pad.IsButtonPressed( -5 ) );
    EXPECT_EQ( pad.GetAxis( 8 ), 0.0f );
    EXPECT_EQ( pad.GetAxis( -1 ), 0.0f );
}
