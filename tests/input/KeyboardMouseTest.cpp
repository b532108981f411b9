/*
 * Drives a fake keyboard and mouse frame by frame and checks what is derived from their raw state.
 * A test sets which keys or buttons are down and then calls Update, which keeps the earlier state
 * so that the two can be compared: down now but not before is a press, the reverse a release.
 * Clearing works makes the device read fail, and then no edge may be reported.
 */
#include "FakeDevices.h"

#include <gtest/gtest.h>

using kel::Mouse_c;
using kel_test::FakeKeyboard_c;
using kel_test::FakeMouse_c;

TEST( Keyboard, EdgesAndModifierSummary )
{
    FakeKeyboard_c keyboard;
    keyboard.down = { kel::kKeyQ, kel::kKeyRightAlt, kel::kKeyLeftShift };
    keyboard.Update( 0.016f );
    EXPECT_TRUE( keyboard.IsKeyPressed( kel::kKeyQ ) );
    EXPECT_TRUE( keyboard.IsKeyDown( kel::kKeyQ ) );
    // The reference is read again after the next Update without a new call, so the summary has to
    // be updated in place inside the keyboard.
    const kel::KeyModifiers_s& mods = keyboard.GetModifiers();
    EXPECT_TRUE( mods.alt && mods.rightAlt && !mods.leftAlt );
    EXPECT_TRUE( mods.shift && mods.leftShift && !mods.rightShift );
    EXPECT_FALSE( mods.control || mods.leftControl || mods.rightControl );

    // Right Control replaces all three keys at once, so Q, Alt and Shift go up in the same frame.
    keyboard.down = { kel::kKeyRightControl };
    keyboard.Update( 0.016f );
    EXPECT_TRUE( keyboard.IsKeyReleased( kel::kKeyQ ) );
    EXPECT_FALSE( keyboard.IsKeyPressed( kel::kKeyQ ) );
    EXPECT_TRUE( keyboard.WasKeyDown( kel::kKeyQ ) );
    EXPECT_TRUE( mods.control && mods.rightControl );
    EXPECT_FALSE( mods.alt || mods.shift );
}

TEST( Keyboard, FailedDeviceKeepsStateAndReportsNoEdges )
{
    FakeKeyboard_c keyboard;
    keyboard.down = { kel::kKeyA };
    keyboard.Update( 0.016f );
    // A is down in both frames and B only in the second, so the current and previous states differ
    // when the device fails.
    keyboard.down = { kel::kKeyA, kel::kKeyB };
    keyboard.Update( 0.016f );
    ASSERT_TRUE( keyboard.IsKeyPressed( kel::kKeyB ) );

    // Had the failed read been used, this empty set would show up as A and B being released.
    keyboard.down = {};
    keyboard.works = false;
    keyboard.Update( 0.016f );
    EXPECT_TRUE( keyboard.IsKeyDown( kel::kKeyA ) );
    EXPECT_TRUE( keyboard.IsKeyDown( kel::kKeyB ) );
    EXPECT_TRUE( keyboard.WasKeyDown( kel::kKeyA ) );
    // B is down now and was not down before, which would normally be a press. Neither state moves
    // on after a failure, so the edges must be suppressed separately.
    EXPECT_FALSE( keyboard.WasKeyDown( kel::kKeyB ) );
    for ( int key = 0; key < kel::kKeyCount; ++key )
        ASSERT_FALSE( keyboard.IsKeyPressed( key ) || keyboard.IsKeyReleased( key ) ) << key;
}

TEST( Keyboard, RepeatAfterDelayThenEveryInterval )
{
    FakeKeyboard_c keyboard;
    keyboard.down = { kel::kKeyDown };
    // The nine frames after the press add up to 0.9 s, which gives repeats at about 0.5, 0.6, 0.7,
    // 0.8 and 0.9 s. Sums of 0.1f are not exact, so the count may be one off either way.
    int repeats = 0;
    for ( int frame = 0; frame < 10; ++frame ) // one second at 0.1 s a frame
    {
        keyboard.Update( 0.1f );
        repeats += keyboard.IsKeyRepeated( kel::kKeyDown ) ? 1 : 0;
    }
    // 0.5 s of delay, then one repeat per 0.1 s; the press frame counts off nothing.
    EXPECT_GE( repeats, 4 );
    EXPECT_LE( repeats, 6 );
    keyboard.SetRepeatEnabled( false );
    keyboard.Update( 0.1f );
    keyboard.Update( 0.1f );
    EXPECT_FALSE( keyboard.IsKeyRepeated( kel::kKeyDown ) );
}

TEST( Keyboard, OutOfRangeKeysAreNeverDown )
{
    FakeKeyboard_c keyboard;
    keyboard.down = { -1, 256, 100000 };
    keyboard.Update( 0.016f );
    for ( int key : { -1, 256, 100000 } )
        EXPECT_FALSE( keyboard.IsKeyDown( key ) || keyboard.IsKeyPressed( key ) ||
                      keyboard.IsKeyRepeated( key ) );
    // A code cut down to one byte could land on a real key, 256 on 0 for example, so the valid
    // keys are checked as well.
    for ( int key = 0; key < kel::kKeyCount; ++key )
        ASSERT_FALSE( keyboard.IsKeyDown( key ) ) << key;
}

TEST( Mouse, ButtonsPositionAndEdges )
{
    FakeMouse_c mouse;
    mouse.down = { Mouse_c::kButtonLeft };
    mouse.x = 12;
    mouse.y = 34;
    mouse.Update();
    EXPECT_TRUE( mouse.IsValid() );
    EXPECT_TRUE( mouse.IsButtonPressed( Mouse_c::kButtonLeft ) );
    EXPECT_EQ( mouse.GetPosition( Mouse_c::kAxisX ), 12 );
    EXPECT_EQ( mouse.GetPosition( Mouse_c::kAxisY ), 34 );
    mouse.down = {};
    mouse.x = 20;
    mouse.Update();
    EXPECT_TRUE( mouse.IsButtonReleased( Mouse_c::kButtonLeft ) );
    EXPECT_EQ( mouse.GetPreviousPosition( Mouse_c::kAxisX ), 12 );
    // The real axes hold 20 and 34 here, so 0 can only be the answer for an axis that does not
    // exist.
    EXPECT_EQ( mouse.GetPosition( 7 ), 0 );
    EXPECT_FALSE( mouse.IsButtonDown( 5 ) );
}

// A failed device call must not report the last frame's press again.
TEST( Mouse, FailedDeviceReportsNoEdges )
{
    FakeMouse_c mouse;
    mouse.down = { Mouse_c::kButtonRight };
    mouse.Update();
    ASSERT_TRUE( mouse.IsButtonPressed( Mouse_c::kButtonRight ) );
    mouse.works = false;
    mouse.Update();
    EXPECT_FALSE( mouse.IsValid() );
    EXPECT_FALSE( mouse.IsButtonPressed( Mouse_c::kButtonRight ) );
    EXPECT_FALSE( mouse.IsButtonReleased( Mouse_c::kButtonRight ) );
}
