// The player controllers on fake devices: the button record step, the default maps, the
// first couch co-op method, remapping with the menu aliases, the pad-kind switch with the
// saved blocks, and one-frame rumble.

#include "InputFixture.h"

#include "input/actions/DefaultMappings.h"
#include "input/actions/SavedMappings.h"
#include "input/actions/kel_PS_Controller.h"

#include <algorithm>
#include <vector>

using framework::PS_Controller;

namespace
{

// Runs the two player controllers on fake devices and checks buttons, maps, saved blocks and
// rumble. The controllers, the couch co-op method and the six saved blocks are globals, so the
// fixture resets them before and after each test and calls Init in between. Step updates the input
// system and then the controllers, and the first such update is what hands player 0 its devices.
// The button record and the default maps are tested on their own, without the fixture. This helper
// lists one action's inputs in the map's order.
std::vector<int> Inputs( const kel::InputToActionMap_c& map, int action )
{
    kel::Vector_c<kel::s32> inputs;
    map.GetInputsForAction( action, inputs );
    return std::vector<int>( inputs.begin(), inputs.end() );
}

// Puts new default values over the controller manager, the couch co-op method and each player's
// three saved blocks. Without this a remap or a saved block from one test would leak into the
// next.
void ResetControllers()
{
    framework::controller_manager = framework::PS_ControllerManager();
    framework::g_ActiveCouchCoopMethod = 0;
    for ( framework::MappingBlock_t* block :
          { &framework::gPlayer0GamepadMapping, &framework::gPlayer0KeyboardMapping,
            &framework::gPlayer0MouseMapping, &framework::gPlayer1GamepadMapping,
            &framework::gPlayer1KeyboardMapping, &framework::gPlayer1MouseMapping } )
        *block = framework::MappingBlock_t();
}

class ControllerTest : public kel_test::InputFixture
{
protected:
    ControllerTest()
    {
        // The reset has to come before Init, since it replaces the whole manager.
        ResetControllers();
        PS_Controller::Init();
    }
    // This runs before the base fixture's members are destroyed, so the controllers are replaced
    // while the input system still exists.
    ~ControllerTest() override { ResetControllers(); }

    void Step()
    {
        // The devices move on first, so that the controllers read this frame's state.
        Frame();
        PS_Controller::Update();
    }
    static PS_Controller& Player0() { return PS_Controller::GetController( 0 ); }
    // Returns the live map, so a test can change a mapping through it as well as read it.
    static kel::InputToActionMap_c& PadMap() { return Player0().getActionInput()->GetGamepadMapping(); }
};

} // namespace

// Each row sets down by hand and steps the same record once, so the counts and the toggle build up
// from row to row.
TEST( ButtonState, StepAcrossAHoldAndARelease )
{
    struct Frame_s
    {
        kel::u8 down;
        int downFrames, upFrames;
        kel::u8 repeat, pressed, released, toggle;
        bool pressedAnew = false; // let go and pressed again since the last step
    };
    // Pressed lasts one step and repeat takes over from the second. The toggle flips one step
    // after a press and not with it: the press in row 0 shows in row 1, the one in row 5 in row 6.
    // In row 7 a new press during a hold sets downFrames back to 1, although the button was never
    // seen up.
    const Frame_s frames[] = {
        { 1, 1, 0, 0, 1, 0, 0 },
        { 1, 2, 0, 1, 0, 0, 1 },
        { 1, 3, 0, 1, 0, 0, 1 },
        { 0, 0, 1, 0, 0, 1, 1 },
        { 0, 0, 2, 0, 0, 0, 1 },
        { 1, 1, 0, 0, 1, 0, 1 },
        { 1, 2, 0, 1, 0, 0, 0 },
        // Pressed anew while down: a new press, counted from 1, and no release.
        { 1, 1, 0, 0, 1, 0, 0, true },
        { 1, 2, 0, 1, 0, 0, 1 },
        // Pressed anew but up again: nothing but the release.
        { 0, 0, 1, 0, 0, 1, 1, true },
    };
    framework::ButtonState button;
    int index = 0;
    for ( const Frame_s& frame : frames )
    {
        button.down = frame.down;
        button.step( frame.pressedAnew );
        EXPECT_EQ( button.downFrames, frame.downFrames ) << index;
        EXPECT_EQ( button.upFrames, frame.upFrames ) << index;
        EXPECT_EQ( button.repeat, frame.repeat ) << index;
        EXPECT_EQ( button.pressed, frame.pressed ) << index;
        EXPECT_EQ( button.released, frame.released ) << index;
        EXPECT_EQ( button.toggle, frame.toggle ) << index;
        // The record ends each step with the current state stored, which the next step needs to
        // tell a press from a hold.
        EXPECT_EQ( button.wasDown, frame.down ) << index;
        ++index;
    }
}

TEST( DefaultMappings, InputsOfEveryActionInListOrder )
{
    struct Row_s
    {
        int action;
        std::vector<int> keyboard, mouse, gamepad;
    };
    // The lists are compared in order, so actions with the same inputs can still differ: 16 has 10
    // before 166 on the gamepad and 27 has them the other way round.
    const Row_s rows[] = {
        { 14, { 57 }, {}, { 13 } },
        { 15, { 28 }, {}, { 12 } },
        { 16, { 200 }, {}, { 10, 166 } },
        { 17, { 208 }, {}, { 11, 167 } },
        { 18, { 203 }, {}, { 8, 164 } },
        { 19, { 205 }, {}, { 9, 165 } },
        { 20, { 57, 28 }, {}, { 0 } },
        { 21, { 1, 14 }, { 1 }, { 1 } },
        { 22, {}, { 0 }, {} },
        { 23, {}, { 3 }, {} },
        { 24, {}, { 4 }, {} },
        { 25, { 54, 42 }, {}, { 3 } },
        { 26, { 157, 29 }, {}, { 2 } },
        { 27, { 17 }, {}, { 166, 10 } },
        { 28, { 31 }, {}, { 167, 11 } },
        { 29, { 30 }, {}, { 164, 8 } },
        { 30, { 32 }, {}, { 165, 9 } },
        { 31, { 200 }, {}, { 170 } },
        { 32, { 208 }, {}, { 171 } },
        { 33, { 203 }, {}, { 168 } },
        { 34, { 205 }, {}, { 169 } },
        { 35, {}, { 0 }, { 17, 15 } },
        { 36, {}, { 1 }, { 16, 14 } },
        { 37, { 1 }, {}, { 12 } },
        { 38, { 2 }, {}, {} },
        { 39, { 3 }, {}, {} },
        { 40, { 4 }, {}, {} },
        { 41, { 5 }, {}, {} },
    };
    const framework::DefaultKeyboardMapping_c keyboard;
    const framework::DefaultMouseMapping_c mouse;
    const framework::DefaultFixedGamepadMapping_c fixed;
    const framework::DefaultMappedConfigurableGamepadMapping_c mapped;
    for ( const Row_s& row : rows )
    {
        EXPECT_EQ( Inputs( keyboard, row.action ), row.keyboard ) << row.action;
        EXPECT_EQ( Inputs( mouse, row.action ), row.mouse ) << row.action;
        EXPECT_EQ( Inputs( fixed, row.action ), row.gamepad ) << row.action;
        // The fixed and the mapped configurable pad share the same expected column; they differ in
        // their ids.
        EXPECT_EQ( Inputs( mapped, row.action ), row.gamepad ) << row.action;
    }
    for ( int action = 0; action < 14; ++action )
        EXPECT_TRUE( Inputs( keyboard, action ).empty() && Inputs( fixed, action ).empty() ) << action;
    // The keyboard lists in the rows add up to 27, so the total rules out further entries for
    // actions outside the table.
    EXPECT_EQ( keyboard.GetEntries().Size(), 27 );
    EXPECT_EQ( mapped.GetEntries().Size(), fixed.GetEntries().Size() );
    EXPECT_EQ( keyboard.GetId(), 0xfe7983cbu );
    EXPECT_EQ( mouse.GetId(), 0x59dda3d1u );
    EXPECT_EQ( fixed.GetId(), 0x1d35e66eu );
    EXPECT_EQ( mapped.GetId(), 0xe3f03d89u );
    // The plain configurable default has no entries at all, unlike the mapped one.
    EXPECT_TRUE( framework::DefaultConfigurableGamepadMapping_c().GetEntries().IsEmpty() );
}

TEST_F( ControllerTest, FirstUpdateGivesPlayerZeroEverything )
{
    // An index outside the two players falls back to player 0 and does not fail.
    EXPECT_EQ( &PS_Controller::GetController( 5 ), &Player0() );
    EXPECT_EQ( &PS_Controller::GetController( -1 ), &Player0() );
    EXPECT_NE( &PS_Controller::GetController( 1 ), &Player0() );
    // Init alone hands out no mouse mapping; that comes with the first update below.
    EXPECT_FALSE( Player0().hasMouseMapping() );
    kel_test::FakeGamepad_c* pad = AddPad( 1 );
    Step();
    EXPECT_TRUE( Player0().hasMouseMapping() );
    EXPECT_EQ( Player0().getActionInput()->GetGamepad(), pad ); // slot 0 is empty
    const PS_Controller& second = PS_Controller::GetController( 1 );
    EXPECT_FALSE( second.isPadAttached() );
    // The largest float stands for a mouse that has not been active, so a check for recent use
    // fails without a special case.
    EXPECT_EQ( second.timeSinceMouseActive(), 3.4028235e38f );

    // Return is mapped to both actions in the default keyboard map, so one key must press both.
    keyboard->down = { kel::kKeyReturn };
    Step();
    for ( int action : { framework::kActionStart, framework::kActionMenuSelect } )
    {
        EXPECT_TRUE( Player0().getButton( action ).down ) << action;
        EXPECT_TRUE( Player0().getButton( action ).pressed ) << action;
        EXPECT_FALSE( second.getButton( action ).down ) << action;
    }
    // Return stays held and Alt is added, which silences both actions.
    keyboard->down = { kel::kKeyReturn, kel::kKeyLeftAlt };
    Step();
    EXPECT_FALSE( Player0().getButton( framework::kActionStart ).down );
    EXPECT_FALSE( Player0().getButton( framework::kActionMenuSelect ).down );
    // An action number outside the range reads as a button that is not down.
    EXPECT_FALSE( Player0().getButton( 99 ).down );

    pad->axes[1] = 0.5f;
    Step();
    EXPECT_FLOAT_EQ( Player0().getAxis( 0 ), -0.5f ); // left stick up is action 27
}

TEST_F( ControllerTest, AnActionLetGoAndPressedAgainBetweenFramesIsPressedAgain )
{
    using framework::kActionMenuSelect;
    using framework::kActionShipFire;
    using framework::kActionStart;
    Step(); // the first couch co-op method gives player 0 keyboard and mouse
    keyboard->down = { kel::kKeyReturn, kel::kKeySpace };
    mouse->down = { kel::Mouse_c::kButtonLeft };
    Step();
    // Return and the left button let go and pressed again; Space held throughout.
    keyboard->OnKeyDown( kel::kKeyReturn );
    mouse->OnButtonDown( kel::Mouse_c::kButtonLeft );
    Step();
    for ( int action : { kActionStart, kActionShipFire } )
    {
        const framework::ButtonState& button = Player0().getButton( action );
        EXPECT_TRUE( button.down && button.pressed ) << action;
        EXPECT_FALSE( button.released ) << action;
        // The hold is counted afresh from the new press, so this reads 1 and not 2.
        EXPECT_EQ( button.downFrames, 1 ) << action;
    }
    // Space kept this action down while Return was let go, so it was never up: no new press, and
    // the count runs on to 2.
    const framework::ButtonState& select = Player0().getButton( kActionMenuSelect ); // Return or Space
    EXPECT_TRUE( select.down );
    EXPECT_FALSE( select.pressed );
    EXPECT_EQ( select.downFrames, 2 );

    keyboard->down.clear();
    mouse->down.clear();
    Step();
    for ( int action : { kActionStart, kActionShipFire, kActionMenuSelect } )
        EXPECT_TRUE( Player0().getButton( action ).released ) << action;
}

TEST_F( ControllerTest, RemapsFinishByDeviceAndRealiasTheMenu )
{
    kel_test::FakeGamepad_c* pad = AddPad( 0 );
    Step();
    // With no remap pending the answer is 2, the same as after a remap on the pad. A remap that is
    // still waiting gives 0, and one finished on the keyboard gives 1.
    EXPECT_EQ( Player0().finishedMappingAction(), 2 );

    Player0().startMappingAction( framework::kActionShipFire );
    EXPECT_EQ( Player0().finishedMappingAction(), 0 );
    // One step with nothing held, so that the remapper is ready to take the next press.
    Step();
    keyboard->down = { kel::kKeyX };
    Step();
    EXPECT_EQ( Player0().finishedMappingAction(), 1 );
    kel::Vector_c<kel::s32> keys;
    Player0().getKeyboardMappings( framework::kActionShipFire, keys );
    EXPECT_EQ( std::vector<int>( keys.begin(), keys.end() ), std::vector<int>{ kel::kKeyX } );
    EXPECT_FALSE( Player0().getButton( framework::kActionShipFire ).down ); // the remapping press

    keyboard->down.clear();
    Player0().startMappingAction( framework::kActionShipMoveUdNeg );
    // The check on the finished action below shows that the first request was the one carried out.
    Player0().startMappingAction( framework::kActionShipGrab ); // ignored while one is pending
    Step();
    pad->down = { kel::Gamepad_c::kButtonY };
    Step();
    EXPECT_EQ( Player0().finishedMappingAction(), 2 );
    // The new button goes to the front and one of the two defaults stays. The list was 166, 10 and
    // becomes 3, 166.
    EXPECT_EQ( Inputs( PadMap(), framework::kActionShipMoveUdNeg ), ( std::vector<int>{ 3, 166 } ) );
    // Aliasing maps the inputs one by one, so the menu direction lists them in reverse.
    for ( int i = 0; i < 4; ++i )
    {
        // The menu directions and the ship moves are each numbered in a row, in matching order, so
        // one offset pairs them. For the remapped direction the menu lists 166, 3 against 3, 166
        // for the ship.
        std::vector<int> menu = Inputs( PadMap(), framework::kActionMenuUp + i );
        std::reverse( menu.begin(), menu.end() );
        EXPECT_EQ( menu, Inputs( PadMap(), framework::kActionShipMoveUdNeg + i ) ) << i;
    }

    Player0().startMappingAction( framework::kActionShipGrab );
    Step();
    // An action of -1 drops the pending remap, so the state goes back to 2.
    Player0().startMappingAction( -1 );
    EXPECT_EQ( Player0().finishedMappingAction(), 2 );
}

// A configurable pad appearing before anything was loaded keeps a working default, and a
// load before anything was saved leaves the keyboard working.
TEST_F( ControllerTest, UnsavedBlocksLeaveTheMapsWorking )
{
    kel_test::ConfigurableGamepad_c* pad = AddPad( 0, true );
    // The saved blocks are still empty here. Loading them must not leave the player with empty
    // maps.
    Player0().deserialiseMappings();
    Step();
    // The pad can be configured, but nothing was saved for it, so the mapped default is put in.
    EXPECT_EQ( PadMap().GetId(), 0xe3f03d89u );
    pad->down = { kel::Gamepad_c::kButtonA };
    keyboard->down = { kel::kKeyEscape };
    Step();
    EXPECT_TRUE( Player0().getButton( framework::kActionMenuSelect ).down );
    EXPECT_TRUE( Player0().getButton( framework::kActionPauseUnpause ).down );
    // Loads the empty blocks once more, now with a pad attached and both inputs held, and the same
    // actions must still be down afterwards.
    Player0().deserialiseMappings();
    Step();
    EXPECT_TRUE( Player0().getButton( framework::kActionMenuSelect ).down );
    EXPECT_TRUE( Player0().getButton( framework::kActionPauseUnpause ).down );
}

TEST_F( ControllerTest, PadKindSwitchKeepsConfigurableRemaps )
{
    AddPad( 0, true );
    Step();
    // Added straight to the live map, so X stands first in the action's list and the defaults
    // follow.
    PadMap().Map( framework::kActionShipFire, kel::Gamepad_c::kButtonX, false );
    const std::vector<int> remapped = Inputs( PadMap(), framework::kActionShipFire );

    // Replacing the pad with one that is not configurable makes the next update save the current
    // pad map and switch to the fixed default.
    AddPad( 0, false );
    Step();
    EXPECT_EQ( PadMap().GetId(), framework::DefaultFixedGamepadMapping_c::kId );
    // The list is saved from the front, so the newest entry, X, lands in slot 0.
    EXPECT_EQ( framework::gPlayer0GamepadMapping[0].input, kel::Gamepad_c::kButtonX );
    EXPECT_TRUE( kel::InputToActionMap_c::IsEmpty( framework::gPlayer1GamepadMapping ) );

    // With a configurable pad back in the slot, the update loads the saved block again and the
    // remap returns.
    AddPad( 0, true );
    Step();
    std::vector<int> restored = Inputs( PadMap(), framework::kActionShipFire );
    std::reverse( restored.begin(), restored.end() ); // loading reverses the list
    EXPECT_EQ( restored, remapped );

    PS_Controller::GetController( 1 ).serialiseMappings();
    EXPECT_EQ( framework::gPlayer1KeyboardMapping[0].input, kel::kKey4 ); // the last default, 41 <- "4"
    // Saving player 1 fills the keyboard block but leaves the pad block empty.
    EXPECT_TRUE( kel::InputToActionMap_c::IsEmpty( framework::gPlayer1GamepadMapping ) );
}

TEST_F( ControllerTest, RumbleLastsOneFrameWhileVibrationIsOn )
{
    kel_test::FakeGamepad_c* pad = AddPad( 0 );
    Step();
    // Vibration is still off at this point, so the call must not reach the pad.
    Player0().rumble( true, 0.8f );
    EXPECT_EQ( pad->GetRumbleTimeLeft(), 0.0f );
    Player0().setVibration( true );
    Player0().rumble( false, 0.8f );
    EXPECT_FLOAT_EQ( pad->GetRumbleStrength(), 0.8f );
    EXPECT_GT( pad->GetRumbleTimeLeft(), 0.0f );
    // The next controller update ends the rumble, so a longer one needs a new call each frame.
    Step();
    EXPECT_EQ( pad->GetRumbleTimeLeft(), 0.0f );
}
