// The action input on fake devices: the digital flag sequence and its debounce, analogue
// maxima, the Alt rule, the pad selection, the simple remaps and the couch co-op table.

#include "InputFixture.h"

#include "input/actions/GameActionInput.h"

#include <set>
#include <vector>

using kel::DigitalAction_c;
using kel::GameActionInput_c;

namespace
{

// Drives one action input with hand-made maps and checks the flags and analogue values that come
// out. Each test installs its maps, sets the fake devices, and calls Step, which updates the input
// system and then the action input. Devices report in two ways: the held set says what is down at
// the update, and the OnKeyDown and OnButtonDown calls add presses made since the last one. Flags
// depend on earlier updates, so the rows of the frame tables have to run in order on the same
// input.
constexpr kel::u32 kDown = DigitalAction_c::kDown;
constexpr kel::u32 kHeld = DigitalAction_c::kHeld;
constexpr kel::u32 kPressed = DigitalAction_c::kPressed;
constexpr kel::u32 kReleased = DigitalAction_c::kReleased;
constexpr kel::u32 kDebounced = DigitalAction_c::kDebounced;

class GameActionInputTest : public kel_test::InputFixture
{
protected:
    // Actions 1 to 3 are added both as digital and as analogue, so a test can read either kind
    // from one mapping. Actions outside that range stay unknown to the input.
    GameActionInputTest()
    {
        input.SetKeyboardEnabled( true );
        input.SetMouseEnabled( true );
        input.SetPadSelection( GameActionInput_c::kPadSlot0 );
        for ( int action = 1; action <= 3; ++action )
        {
            input.AddDigitalAction( action );
            input.AddAnalogueAction( action );
        }
    }
    void Step()
    {
        // The action input reads the devices as the system left them, so the system has to be
        // updated first.
        Frame();
        input.Update();
    }

    GameActionInput_c input;
};

} // namespace

TEST_F( GameActionInputTest, DigitalFlagsAcrossPressHoldAndRelease )
{
    kel::InputToActionMap_c map;
    map.Map( 1, kel::kKeyA, false );
    input.SetKeyboardMapping( map );
    struct Frame_s
    {
        bool held;
        // Debounces the action just before this frame's update, while the flags of the previous
        // frame still stand.
        bool debounceBefore;
        kel::u32 flags;
    };
    // Frame 5 shows the debounce: the key is still held, so kHeld stays, but kDown goes and
    // kDebounced comes in. Frame 6 asks for no debounce and reads the same, so it lasts until the
    // key is let go in frame 7. The press in frame 9 then counts in full again.
    const Frame_s frames[] = {
        { true, false, kDown | kHeld | kPressed },
        { true, false, kDown | kHeld },
        { false, false, kReleased },
        { false, false, 0 },
        { true, false, kDown | kHeld | kPressed },
        { true, true, kHeld | kDebounced }, // debounced while held: neither down nor pressed
        { true, false, kHeld | kDebounced },
        { false, false, kReleased }, // let go: released once, and the debounce ends
        { false, false, 0 },
        { true, false, kDown | kHeld | kPressed },
    };
    int index = 0;
    for ( const Frame_s& frame : frames )
    {
        keyboard->down.clear();
        if ( frame.held )
            keyboard->down.insert( kel::kKeyA );
        if ( frame.debounceBefore )
            input.DebounceAction( 1 );
        Step();
        // The whole flag word is compared, so a flag too many fails as well as one missing.
        EXPECT_EQ( input.GetDigitialAction( 1 ), frame.flags ) << "frame " << index;
        ++index;
    }
}

// kPressed needs more than one new press: each input active at this update must have gone down
// since the last one. An input that merely stayed down keeps the action from having been up.
TEST_F( GameActionInputTest, AnActionIsPressedAgainWhenEveryActiveInputWentDownAnew )
{
    kel_test::FakeGamepad_c* pad = AddPad( 0 );
    kel::InputToActionMap_c keys;
    keys.Map( 1, kel::kKeyA, false );
    keys.Map( 1, kel::kKeyB, false );
    input.SetKeyboardMapping( keys );
    kel::InputToActionMap_c buttons;
    buttons.Map( 1, kel::Gamepad_c::kButtonA, false );
    buttons.Map( 1, kel::Gamepad_c::kButtonAxis0Positive, false );
    input.SetGamepadMapping( buttons );
    struct Frame_s
    {
        // A key can be in one set without the other. Held but not anew is a key kept down; anew
        // but not held is a tap that was over before the update.
        std::set<int> keys;     // held at the update
        std::set<int> keysAnew; // went down (after being up) since the last update
        bool padA;              // held, and went down anew
        bool padAAnew;
        float stick; // axis 0
        kel::u32 flags;
    };
    // In frame 1 key A is held at both updates, yet it went down anew between them, so the action
    // is pressed again. In frame 3 B is new but A is not, so kPressed stays off. In frame 5
    // nothing is held, but the tap of A still makes the action down for that one update, and the
    // release follows in frame 6.
    const Frame_s frames[] = {
        { { kel::kKeyA }, { kel::kKeyA }, false, false, 0.0f, kDown | kHeld | kPressed },
        { { kel::kKeyA }, { kel::kKeyA }, false, false, 0.0f, kDown | kHeld | kPressed }, // let go between
        { { kel::kKeyA }, {}, false, false, 0.0f, kDown | kHeld },
        // B goes down while A stays down: the action was never up.
        { { kel::kKeyA, kel::kKeyB }, { kel::kKeyB }, false, false, 0.0f, kDown | kHeld },
        // A click of A that is over by the update, with B still held.
        { { kel::kKeyB }, { kel::kKeyA }, false, false, 0.0f, kDown | kHeld },
        // B let go and a tap of A: every active input went down anew.
        { {}, { kel::kKeyA }, false, false, 0.0f, kDown | kHeld | kPressed },
        { {}, {}, false, false, 0.0f, kReleased },
        { {}, {}, true, true, 0.0f, kDown | kHeld | kPressed },
        { {}, {}, true, true, 0.0f, kDown | kHeld | kPressed },
        // The stick's half, at 0 at the last update, comes in as the button goes down anew.
        { {}, {}, true, true, 0.3f, kDown | kHeld | kPressed },
        // Then it holds the action down throughout: crossing its threshold is no press.
        { {}, {}, true, true, 0.5f, kDown | kHeld },
        { {}, {}, false, false, 0.0f, kReleased },
    };
    int index = 0;
    for ( const Frame_s& frame : frames )
    {
        keyboard->down = frame.keys;
        // Reports the press without touching the held set, which is how a tap shorter than a frame
        // is made.
        for ( int key : frame.keysAnew )
            keyboard->OnKeyDown( key );
        pad->down.clear();
        if ( frame.padA )
            pad->down.insert( kel::Gamepad_c::kButtonA );
        if ( frame.padAAnew )
            pad->OnButtonDown( kel::Gamepad_c::kButtonA );
        // The stick half is not put in the pad's held set; its axis value alone makes it active.
        // At 0.3 it has just come in, so the new button press still counts. At 0.5 it was already
        // active, so the same button press no longer does.
        pad->axes[0] = frame.stick;
        Step();
        EXPECT_EQ( input.GetDigitialAction( 1 ), frame.flags ) << "frame " << index;
        ++index;
    }
}

// One input may feed several actions, and one action may have several inputs on different devices.
// Digital state is true if one of them is active, and the analogue value is the largest among
// them.
TEST_F( GameActionInputTest, InputsCombineAcrossActionsAndDevices )
{
    kel_test::FakeGamepad_c* pad = AddPad( 0 );
    kel::InputToActionMap_c keys;
    keys.Map( 1, kel::kKeyA, false );
    keys.Map( 2, kel::kKeyA, false );
    input.SetKeyboardMapping( keys );
    kel::InputToActionMap_c buttons;
    buttons.Map( 3, kel::Gamepad_c::kButtonA, false );
    buttons.Map( 3, kel::Gamepad_c::kButtonAxis0Positive, false );
    buttons.Map( 3, kel::Gamepad_c::kButtonAxis1Positive, false );
    buttons.Map( 2, kel::Gamepad_c::kButtonAxis1Positive, false );
    input.SetGamepadMapping( buttons );

    keyboard->down = { kel::kKeyA };
    Step();
    EXPECT_TRUE( input.GetDigitialAction( 1 ) & kDown );
    EXPECT_TRUE( input.GetDigitialAction( 2 ) & kDown );
    EXPECT_FALSE( input.GetDigitialAction( 3 ) & kDown );

    // The key is let go so that action 2 next reads the stick alone.
    keyboard->down.clear();
    pad->axes[0] = 0.3f;
    pad->axes[1] = 0.7f;
    Step();
    EXPECT_TRUE( input.GetDigitialAction( 3 ) & kDown );
    // The inputs of action 3 give 0.3 and 0.7, and the larger one wins; they are not added up.
    EXPECT_FLOAT_EQ( input.GetAnalogueAction( 3 ), 0.7f );
    EXPECT_FLOAT_EQ( input.GetAnalogueAction( 2 ), 0.7f );
    keyboard->down = { kel::kKeyA };
    Step();
    // The held key counts as 1.0 and beats the 0.7 that the stick still gives action 2.
    EXPECT_FLOAT_EQ( input.GetAnalogueAction( 2 ), 1.0f );

    // Actions that were never added read nothing and ignore sets.
    input.SetDigitalAction( 9 );
    input.SetAnalogueAction( 9, 1.0f );
    EXPECT_EQ( input.GetDigitialAction( 9 ), 0u );
    EXPECT_EQ( input.GetAnalogueAction( 9 ), 0.0f );
}

TEST_F( GameActionInputTest, AltSilencesOnlyReturnAndKeypadEnter )
{
    kel::InputToActionMap_c keys;
    keys.Map( 1, kel::kKeyReturn, false );
    keys.Map( 2, kel::kKeyNumpadEnter, false );
    keys.Map( 3, kel::kKeySpace, false );
    input.SetKeyboardMapping( keys );
    struct Case_s
    {
        // Zero stands for no Alt key and is not put in the held set.
        int alt;
        bool down;
    };
    const Case_s cases[] = { { 0, true }, { kel::kKeyLeftAlt, false }, { kel::kKeyRightAlt, false } };
    for ( const Case_s& c : cases )
    {
        keyboard->down = { kel::kKeyReturn, kel::kKeyNumpadEnter, kel::kKeySpace };
        if ( c.alt )
            keyboard->down.insert( c.alt );
        Step();
        EXPECT_EQ( bool( input.GetDigitialAction( 1 ) & kDown ), c.down ) << c.alt;
        EXPECT_EQ( bool( input.GetDigitialAction( 2 ) & kDown ), c.down ) << c.alt;
        // The Alt rule silences the analogue side too, not just the digital flags.
        EXPECT_EQ( input.GetAnalogueAction( 1 ), c.down ? 1.0f : 0.0f ) << c.alt;
        EXPECT_TRUE( input.GetDigitialAction( 3 ) & kDown ) << c.alt;
        // An update with nothing held lets each case start with its actions released.
        keyboard->down.clear();
        Step();
    }
}

TEST_F( GameActionInputTest, AnalogueDebounceHoldsZeroUntilLetGo )
{
    kel_test::FakeGamepad_c* pad = AddPad( 0 );
    kel::InputToActionMap_c buttons;
    buttons.Map( 1, kel::Gamepad_c::kButtonAxis0Positive, false );
    input.SetGamepadMapping( buttons );
    pad->axes[0] = 0.5f;
    Step();
    input.DebounceAction( 1 );
    Step();
    EXPECT_EQ( input.GetAnalogueAction( 1 ), 0.0f );
    // The stick has to be seen at rest by one update, since that is what ends the debounce; the
    // next 0.5 is then read in full.
    pad->axes[0] = 0.0f;
    Step();
    pad->axes[0] = 0.5f;
    Step();
    EXPECT_FLOAT_EQ( input.GetAnalogueAction( 1 ), 0.5f );
}

TEST_F( GameActionInputTest, PadSelectionNamesAConnectedPad )
{
    // The constructor selected slot 0, which is empty so far.
    EXPECT_EQ( input.GetGamepad(), nullptr );
    kel_test::FakeGamepad_c* second = AddPad( 1 );
    Frame();
    input.SetPadSelection( GameActionInput_c::kPadFirstPresent );
    EXPECT_EQ( input.GetGamepad(), second );
    kel_test::FakeGamepad_c* first = AddPad( 0 );
    Frame();
    // The selection was not set again, yet the answer moved from slot 1 to slot 0. The first
    // present pad is looked up when asked for and not fixed when the selection is made.
    EXPECT_EQ( input.GetGamepad(), first );
    first->connected = false; // present but unplugged: no pad, and no fallback either
    Frame();
    EXPECT_EQ( input.GetGamepad(), nullptr );
    input.SetPadSelection( GameActionInput_c::kPadSlot1 );
    // The selected slot is used directly, whatever the state of the pad in slot 0.
    EXPECT_EQ( input.GetGamepad(), second );
    input.SetPadSelection( GameActionInput_c::kPadNone );
    EXPECT_EQ( input.GetGamepad(), nullptr );
}

TEST_F( GameActionInputTest, SimpleRemapsReplaceRemappableInputs )
{
    kel::InputToActionMap_c keys;
    keys.Map( 1, kel::kKeyA, false );
    keys.Map( 2, kel::kKeyB, false );
    keys.Map( 2, kel::kKeyEscape, true );
    input.SetKeyboardMapping( keys );
    kel::InputToActionMap_c clicks;
    clicks.Map( 2, 0, false );
    input.SetMouseMapping( clicks );

    keyboard->down = { kel::kKeyA };
    // Key A must already be held when the remap is made, so that the last check can show this
    // press being swallowed.
    Step();
    // A moves from action 1 to action 2 and pushes out B there. Escape survives because it is
    // fixed, and the mouse button of action 2 goes too, as the checks below show.
    input.SimpleKeyboardRemap( kel::kKeyA, 2, true );
    kel::Vector_c<kel::s32> found;
    input.GetKeyboardMapping().GetInputsForAction( 2, found );
    EXPECT_EQ( std::vector<int>( found.begin(), found.end() ),
               ( std::vector<int>{ kel::kKeyA, kel::kKeyEscape } ) );
    // Emptied before each query so that results of an earlier one cannot be counted.
    found.Clear();
    input.GetKeyboardMapping().GetInputsForAction( 1, found );
    EXPECT_TRUE( found.IsEmpty() );
    found.Clear();
    input.GetMouseMapping().GetInputsForAction( 2, found );
    EXPECT_TRUE( found.IsEmpty() );
    // The press that made the remap acts as no press of the new action.
    Step();
    EXPECT_EQ( input.GetDigitialAction( 2 ), kHeld | kDebounced );

    // The pad remap keeps one older input beside the new one. Action 1 goes from 3 to 2, 3 and
    // then to 1, 2: the newest stands first and the oldest drops out.
    input.SimpleGamepadRemap( 3, 1 );
    input.SimpleGamepadRemap( 2, 1 );
    input.SimpleGamepadRemap( 1, 1 );
    found.Clear();
    input.GetGamepadMapping().GetInputsForAction( 1, found );
    EXPECT_EQ( std::vector<int>( found.begin(), found.end() ), ( std::vector<int>{ 1, 2 } ) );
}

TEST( GameActionInput, CouchCoopTable )
{
    struct Row_s
    {
        int method;
        int pad[2];
        bool keyboard[2];
        bool mouse[2];
    };
    // Player 0 has the keyboard in every row. Method 1 is the one that gives it to both players,
    // and it leaves neither of them the mouse.
    const Row_s rows[] = {
        { 0, { 2, 3 }, { true, false }, { true, false } }, { 1, { 3, 3 }, { true, true }, { false, false } },
        { 2, { 3, 1 }, { true, false }, { true, false } }, { 4, { 3, 0 }, { true, false }, { true, false } },
        { 8, { 1, 0 }, { true, false }, { true, false } }, { 16, { 0, 1 }, { true, false }, { true, false } },
    };
    for ( const Row_s& row : rows )
    {
        // New inputs for each row keep settings of the method before from showing through.
        GameActionInput_c first;
        GameActionInput_c second;
        GameActionInput_c::ConfigureCouchCoop( row.method, first, second );
        const GameActionInput_c* inputs[2] = { &first, &second };
        for ( int i = 0; i < 2; ++i )
        {
            EXPECT_EQ( inputs[i]->GetPadSelection(), row.pad[i] ) << row.method << " player " << i;
            EXPECT_EQ( inputs[i]->IsKeyboardEnabled(), row.keyboard[i] ) << row.method << " player " << i;
            EXPECT_EQ( inputs[i]->IsMouseEnabled(), row.mouse[i] ) << row.method << " player " << i;
        }
    }
    GameActionInput_c first;
    GameActionInput_c second;
    GameActionInput_c::ConfigureCouchCoop( 1, first, second );
    // Method 3 is not in the table. After it the second player still has the keyboard that method
    // 1 handed out.
    GameActionInput_c::ConfigureCouchCoop( 3, first, second );
    EXPECT_EQ( second.GetPadSelection(), GameActionInput_c::kPadNone );
    EXPECT_TRUE( second.IsKeyboardEnabled() );
}
