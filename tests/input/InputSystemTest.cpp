/*
 * Checks which devices the input system updates and in what order, which gamepad slots it accepts,
 * and what the input string keeps. The recording devices replace the device read with a push onto
 * g_order, so one Update of the system leaves a list that can be compared as a whole. The system
 * tests build an InputSystem_c on the stack, and Get() returns it only while it lives. Devices
 * passed with new are released by the system, while autotest devices stay owned by the test.
 */
#include "FakeDevices.h"

#include "input/InputString.h"
#include "input/InputSystem.h"
#include "input/Touchpad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kel::InputSystem_c;
using kel_test::FakeGamepad_c;
using kel_test::FakeKeyboard_c;
using kel_test::FakeMouse_c;

namespace
{
// Shared by the recording devices below, and it only grows, so a test clears it before an Update
// whose order it checks.
std::vector<std::string> g_order; // devices in the order they were updated

class OrderKeyboard_c : public FakeKeyboard_c
{
    bool UpdateDevice() override
    {
        g_order.push_back( "keyboard" );
        return true;
    }
};
class OrderMouse_c : public FakeMouse_c
{
    bool UpdateDevice() override
    {
        g_order.push_back( "mouse" );
        return true;
    }
};
class OrderGamepad_c : public FakeGamepad_c
{
public:
    explicit OrderGamepad_c( int slot ) : m_slot( slot ) {}
    void UpdateDevice() override { g_order.push_back( "pad" + std::to_string( m_slot ) ); }

private:
    int m_slot;
};
class OrderTouchpad_c : public kel::Touchpad_c
{
public:
    explicit OrderTouchpad_c( const char* name ) : m_name( name ) {}
    void Update( float ) override { g_order.push_back( m_name ); }

private:
    const char* m_name;
};
} // namespace

TEST( InputSystem, SingletonAndDefaults )
{
    EXPECT_EQ( InputSystem_c::Get(), nullptr );
    {
        InputSystem_c input;
        EXPECT_EQ( InputSystem_c::Get(), &input );
        EXPECT_FLOAT_EQ( input.GetDeadZone(), 0.1f );
        EXPECT_EQ( input.GetKeyboard(), nullptr );
        EXPECT_EQ( input.GetVirtualKeyboard(), nullptr );
        EXPECT_EQ( input.GetTouchElementCollection().GetNumberOfTouchElements(), 0 );
        input.Update( 0.016f ); // no devices: nothing to update
    }
    EXPECT_EQ( InputSystem_c::Get(), nullptr );
}

TEST( InputSystem, UpdatesDevicesInOrderAndNeverTheAutotestPad )
{
    g_order.clear();
    InputSystem_c input;
    // Slots are filled as 3, 1, 0 and the mouse is set before the keyboard, so the expected list
    // can only come from a fixed update order, not from the order of the setters. Slot 2 stays
    // empty and is passed over.
    for ( int slot : { 3, 1, 0 } )
        input.SetGamepad( slot, new OrderGamepad_c( slot ) );
    input.SetMouse( new OrderMouse_c );
    input.SetKeyboard( new OrderKeyboard_c );
    input.SetTouchpad( new OrderTouchpad_c( "touchpad" ) );
    // If the system updated this pad, "pad9" would turn up as an extra entry and the comparison
    // would fail.
    OrderGamepad_c autotestPad( 9 );
    input.SetAutotestGamepad( &autotestPad );
    input.Update( 0.016f );
    EXPECT_EQ( g_order,
               ( std::vector<std::string>{ "keyboard", "mouse", "pad0", "pad1", "pad3", "touchpad" } ) );

    // Unlike the autotest pad, an autotest touchpad is updated, and it takes the turn of the
    // active touchpad at the end.
    OrderTouchpad_c autotestTouchpad( "autotest touchpad" );
    input.SetAutotestTouchpad( &autotestTouchpad );
    g_order.clear();
    input.Update( 0.016f );
    EXPECT_EQ( g_order.back(), "autotest touchpad" );
    EXPECT_EQ( input.GetActiveTouchpad(), &autotestTouchpad );
}

TEST( InputSystem, GamepadSlotsAreRangeChecked )
{
    InputSystem_c input;
    FakeGamepad_c* slot0 = new FakeGamepad_c;
    FakeGamepad_c* slot3 = new FakeGamepad_c;
    input.SetGamepad( 0, slot0 );
    input.SetGamepad( 3, slot3 );
    input.SetGamepad( 4, new FakeGamepad_c ); // refused and released
    input.SetGamepad( -1, new FakeGamepad_c );
    EXPECT_EQ( input.GetGamepad( 0 ), slot0 );
    EXPECT_EQ( input.GetGamepad( 3 ), slot3 );
    EXPECT_EQ( input.GetGamepad( 1 ), nullptr );
    for ( int index : { -1, 4, 7, 1 << 30 } )
        EXPECT_EQ( input.GetGamepad( index ), nullptr ) << index;

    // The autotest pad hides slot 0 without replacing it: slot 3 is unaffected, and passing null
    // brings the first pad back.
    FakeGamepad_c autotestPad;
    input.SetAutotestGamepad( &autotestPad );
    EXPECT_EQ( input.GetGamepad( 0 ), &autotestPad );
    EXPECT_EQ( input.GetGamepad( 3 ), slot3 );
    input.SetAutotestGamepad( nullptr );
    EXPECT_EQ( input.GetGamepad( 0 ), slot0 );
}

TEST( InputString, IgnoresLeadByteEFAndStopsAtItsLimit )
{
    kel::InputString_c text;
    text.AddChar( "a" );
    text.AddChar( "\xEF\x9C\x80" ); // a private-use key
    text.AddChar( "\xC3\xA9" );
    text.AddChar( nullptr );
    EXPECT_STREQ( text.c_str(), "a\xC3\xA9" );
    // The string already holds text, so this many more characters must overrun the limit, and the
    // surplus has to be dropped.
    for ( int i = 0; i < kel::InputString_c::kMaxLength; ++i )
        text.AddChar( "b" );
    EXPECT_EQ( text.length(), kel::InputString_c::kMaxLength );
    text.AddChar( "\xC3\xA9" );
    EXPECT_EQ( text.length(), kel::InputString_c::kMaxLength );
}
