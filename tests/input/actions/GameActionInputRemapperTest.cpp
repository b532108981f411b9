// The remapper on fake devices: it waits out the press that started it, Escape cancels, the
// keyboard, mouse and gamepad finish it, and presses of different strength wait a frame.

#include "InputFixture.h"

#include "input/actions/GameActionInput.h"
#include "input/actions/GameActionInputRemapper.h"

#include <vector>

using kel::GameActionInputRemapper_c;

namespace
{

// Steps a remapper frame by frame over fake devices and reads the outcome from the maps of one
// action input. A test sets what the devices hold, then calls Step, which moves the input system
// on and lets the remapper look at the new state; true means that the remap has ended. The press
// that started a remap has to pass first, so the tests that expect a new mapping spend a step or
// more before the press they want taken.
constexpr int kAction = 7;

class RemapperTest : public kel_test::InputFixture
{
protected:
    RemapperTest()
    {
        // AddPad( 0 ) in the tests reaches this input only through the matching slot selection.
        input.SetPadSelection( kel::GameActionInput_c::kPadSlot0 );
        input.AddDigitalAction( kAction );
    }
    bool Step( GameActionInputRemapper_c& remapper )
    {
        // The devices must move on first, or the remapper would judge the presses of the frame
        // before.
        Frame();
        return remapper.Update( input );
    }
    std::vector<int> Inputs( const kel::InputToActionMap_c& map ) const
    {
        kel::Vector_c<kel::s32> inputs;
        map.GetInputsForAction( kAction, inputs );
        return std::vector<int>( inputs.begin(), inputs.end() );
    }

    kel::GameActionInput_c input;
};

} // namespace

TEST_F( RemapperTest, TheStartingPressIsNotTaken )
{
    GameActionInputRemapper_c remapper( GameActionInputRemapper_c::kDeviceAll, kAction );
    keyboard->down = { kel::kKeyReturn };
    EXPECT_FALSE( Step( remapper ) ); // fresh press: wait
    EXPECT_FALSE( Step( remapper ) ); // held, no fresh press: now waiting for one
    keyboard->down.clear();
    EXPECT_FALSE( Step( remapper ) );
    // Two fresh keys arrive in one frame and a single one, Q, is mapped, so a remap adds one input
    // and not the whole chord.
    keyboard->down = { kel::kKeyQ, kel::kKeyW };
    EXPECT_TRUE( Step( remapper ) );
    EXPECT_EQ( remapper.GetMappedDevice(), GameActionInputRemapper_c::kDeviceKeyboard );
    EXPECT_EQ( Inputs( input.GetKeyboardMapping() ), std::vector<int>{ kel::kKeyQ } );
}

TEST_F( RemapperTest, EachDeviceFinishesItsRemap )
{
    struct Case_s
    {
        GameActionInputRemapper_c::MappingDevice device;
        // In this and the next two fields -1 means that nothing is pressed on that device.
        int key;
        int mouseButton;
        int padButton;
        GameActionInputRemapper_c::MappingDevice mapped;
        int keyboardInputs;
        int mouseInputs;
        int padInputs;
    };
    // Escape ends the first row on the keyboard but leaves no input mapped. In the third row the
    // remapper is limited to the mouse, so Q is passed over and the right button is taken.
    const Case_s cases[] = {
        { GameActionInputRemapper_c::kDeviceAll, kel::kKeyEscape, -1, -1,
          GameActionInputRemapper_c::kDeviceKeyboard, 0, 0, 0 },
        { GameActionInputRemapper_c::kDeviceAll, -1, kel::Mouse_c::kButtonWheelDown, -1,
          GameActionInputRemapper_c::kDeviceMouse, 0, 1, 0 },
        { GameActionInputRemapper_c::kDeviceMouse, kel::kKeyQ, kel::Mouse_c::kButtonRight, -1,
          GameActionInputRemapper_c::kDeviceMouse, 0, 1, 0 },
        { GameActionInputRemapper_c::kDeviceAll, -1, -1, kel::Gamepad_c::kButtonB,
          GameActionInputRemapper_c::kDeviceGamepad, 0, 0, 1 },
    };
    for ( const Case_s& c : cases )
    {
        // A new pad in slot 0, along with the fresh maps and cleared held sets below, keeps one
        // row's presses and mappings out of the next row's counts.
        kel_test::FakeGamepad_c* pad = AddPad( 0 );
        kel::GameActionInput_c fresh;
        input.SetKeyboardMapping( fresh.GetKeyboardMapping() );
        input.SetMouseMapping( fresh.GetMouseMapping() );
        input.SetGamepadMapping( fresh.GetGamepadMapping() );
        keyboard->down.clear();
        mouse->down.clear();
        GameActionInputRemapper_c remapper( c.device, kAction );
        // An idle step gets the remapper past its wait for the starting press.
        EXPECT_FALSE( Step( remapper ) );
        if ( c.key >= 0 )
            keyboard->down.insert( c.key );
        if ( c.mouseButton >= 0 )
            mouse->down.insert( c.mouseButton );
        if ( c.padButton >= 0 )
            pad->down.insert( c.padButton );
        EXPECT_TRUE( Step( remapper ) ) << c.mapped;
        EXPECT_EQ( remapper.GetMappedDevice(), c.mapped );
        EXPECT_EQ( int( Inputs( input.GetKeyboardMapping() ).size() ), c.keyboardInputs ) << c.mapped;
        EXPECT_EQ( int( Inputs( input.GetMouseMapping() ).size() ), c.mouseInputs ) << c.mapped;
        EXPECT_EQ( int( Inputs( input.GetGamepadMapping() ).size() ), c.padInputs ) << c.mapped;
    }
}

TEST_F( RemapperTest, PadPressesOfDifferentStrengthWait )
{
    kel_test::FakeGamepad_c* pad = AddPad( 0 );
    GameActionInputRemapper_c remapper( GameActionInputRemapper_c::kDeviceGamepad, kAction );
    EXPECT_FALSE( Step( remapper ) );
    // The right stick half crosses its threshold with a value below 1.0.
    pad->down = { kel::Gamepad_c::kButtonA, kel::Gamepad_c::kButtonAxis2Positive };
    // The fake keeps held buttons and axis values apart, so the stick half needs both: the button
    // for the press, 0.6 for its strength.
    pad->axes[2] = 0.6f;
    EXPECT_FALSE( Step( remapper ) );
    EXPECT_TRUE( Inputs( input.GetGamepadMapping() ).empty() );

    // Both inputs are let go for one step so that the next presses count as fresh.
    pad->down.clear();
    pad->axes[2] = 0.0f;
    EXPECT_FALSE( Step( remapper ) );
    // These two buttons are equally strong, so the remap ends in this frame, with Y as the one
    // input taken.
    pad->down = { kel::Gamepad_c::kButtonA, kel::Gamepad_c::kButtonY };
    EXPECT_TRUE( Step( remapper ) );
    EXPECT_EQ( Inputs( input.GetGamepadMapping() ), std::vector<int>{ kel::Gamepad_c::kButtonY } );
}

TEST_F( RemapperTest, MissingDevicesEndTheRemapAtOnce )
{
    GameActionInputRemapper_c padOnly( GameActionInputRemapper_c::kDeviceGamepad, kAction );
    EXPECT_TRUE( Step( padOnly ) );
    EXPECT_EQ( padOnly.GetMappedDevice(), GameActionInputRemapper_c::kDeviceNone );
    system.SetKeyboard( nullptr );
    GameActionInputRemapper_c keyboardOnly( GameActionInputRemapper_c::kDeviceKeyboard, kAction );
    EXPECT_TRUE( Step( keyboardOnly ) );
    GameActionInputRemapper_c keyboardAndMouse( GameActionInputRemapper_c::kDeviceKeyboardAndMouse, kAction );
    // The mouse is still there, so this remap goes on waiting although its keyboard is gone.
    EXPECT_FALSE( Step( keyboardAndMouse ) );
}
