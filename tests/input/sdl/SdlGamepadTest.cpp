// The SDL gamepad slots on SDL's virtual joysticks: opening, reading mapped controllers and
// raw joysticks, buttons, triggers, stick directions and axis halves pressed between updates
// (also as the players' controllers see them), unplugging, slots by instance id, XInput-class
// recognition and rumble.

#include "input/sdl/SdlGamepad.h"
#include "PressSequences.h"
#include "input/actions/GameActions.h"
#include "input/actions/kel_PS_Controller.h"
#include "input/sdl/SdlInputSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr float kFrame = 1.0f / 60.0f;

class SdlGamepadTest : public ::testing::Test
{
protected:
    void SetUp() override { m_system = kel::SdlInputSystem_c::Create(); }
    void TearDown() override
    {
        delete m_system;
        for ( int index = SDL_NumJoysticks() - 1; index >= 0; --index )
            SDL_JoystickDetachVirtual( index );
    }

    // A virtual device: a game controller (SDL maps it by itself) or a raw joystick.
    static int Attach( const char* name, bool controller, int axes = 6, int buttons = 15, int hats = 0,
                       int ( *rumble )( void*, Uint16, Uint16 ) = nullptr )
    {
        SDL_VirtualJoystickDesc desc;
        std::memset( &desc, 0, sizeof( desc ) );
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = Uint16( axes );
        desc.nbuttons = Uint16( buttons );
        desc.nhats = Uint16( hats );
        desc.name = name;
        desc.Rumble = rumble;
        const int index = SDL_JoystickAttachVirtualEx( &desc );
        EXPECT_GE( index, 0 ) << SDL_GetError();
        return index;
    }

    static void Detach( const kel::SdlGamepad_c& pad )
    {
        const int instance = pad.GetInstanceId();
        for ( int index = 0; index < SDL_NumJoysticks(); ++index )
        {
            if ( SDL_JoystickGetDeviceInstanceID( index ) == instance )
                SDL_JoystickDetachVirtual( index );
        }
    }

    kel::SdlGamepad_c& Pad( int slot )
    {
        return static_cast<kel::SdlGamepad_c&>( *m_system->GetGamepad( slot ) );
    }
    SDL_Joystick* Joystick( int slot ) { return SDL_JoystickFromInstanceID( Pad( slot ).GetInstanceId() ); }
    void Update() { m_system->Update( kFrame ); }
    // A mapped game controller in slot 0 and a raw joystick of 8 buttons and a hat in slot 1,
    // both connected.
    void AttachControllerAndStick()
    {
        Attach( "Test Pad", true );
        Attach( "Big Stick", false, 2, 8, 1 );
        Update();
        Update();
        ASSERT_TRUE( Pad( 0 ).IsMappedController() );
        ASSERT_FALSE( Pad( 1 ).IsMappedController() );
        ASSERT_TRUE( Pad( 1 ).IsConnected() );
    }

    kel::SdlInputSystem_c* m_system = nullptr;
};

TEST_F( SdlGamepadTest, MappedControllerReadsSticksTriggersAndButtons )
{
    Attach( "Test Pad", true );
    Update();
    kel::SdlGamepad_c& pad = Pad( 0 );
    EXPECT_FALSE( pad.IsConnected() ); // the frame that opens it
    ASSERT_TRUE( pad.IsMappedController() );
    EXPECT_EQ( pad.GetType(), kel::SdlGamepad_c::kTypeOther );
    EXPECT_TRUE( pad.IsConfigurableController() );
    SDL_Joystick* joystick = Joystick( 0 );
    ASSERT_NE( joystick, nullptr );

    // At rest: small stick values within the dead zone, triggers released.
    const Sint16 rest[6] = { 1638, -1638, 3000, -3000, -32768, -32768 };
    for ( int axis = 0; axis < 6; ++axis )
        SDL_JoystickSetVirtualAxis( joystick, axis, rest[axis] );
    Update();
    EXPECT_TRUE( pad.IsConnected() );
    for ( int axis = 0; axis < kel::Gamepad_c::kAxisCount; ++axis )
        EXPECT_EQ( pad.GetAxis( axis ), 0.0f ) << "axis " << axis;
    for ( int id = 0; id < kel::Gamepad_c::kButtonCount; ++id )
        EXPECT_FALSE( pad.IsButtonDown( id ) ) << "id " << id;

    // Left stick fully up, right trigger and left trigger pulled, A and d-pad left.
    SDL_JoystickSetVirtualAxis( joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768 );
    SDL_JoystickSetVirtualAxis( joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767 );
    SDL_JoystickSetVirtualAxis( joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767 );
    SDL_JoystickSetVirtualButton( joystick, SDL_CONTROLLER_BUTTON_A, 1 );
    SDL_JoystickSetVirtualButton( joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1 );
    SDL_JoystickSetVirtualButton( joystick, SDL_CONTROLLER_BUTTON_BACK, 1 );
    Update();
    EXPECT_FLOAT_EQ( pad.GetAxis( 1 ), 1.0f );
    EXPECT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonStickUp ) );
    EXPECT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonAxis1Positive ) );
    EXPECT_FLOAT_EQ( pad.GetAnalogueButton( kel::Gamepad_c::kButtonAxis1Positive ), 1.0f );
    EXPECT_NEAR( pad.GetAxis( 5 ), -1.0f, 1e-3f );
    EXPECT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonRightTrigger ) );
    EXPECT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonAxis5Negative ) );
    EXPECT_NEAR( pad.GetAnalogueButton( kel::Gamepad_c::kButtonAxis5Negative ), 1.0f, 1e-3f );
    // The left trigger is not negated.
    EXPECT_NEAR( pad.GetAxis( 4 ), 1.0f, 1e-3f );
    EXPECT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonLeftTrigger ) );
    EXPECT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonAxis4Positive ) );
    EXPECT_TRUE( pad.IsButtonPressed( kel::Gamepad_c::kButtonA ) );
    EXPECT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonDpadLeft ) );
    EXPECT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonBack ) );
    EXPECT_TRUE( pad.IsAnyPressed() );

    // Fully down.
    SDL_JoystickSetVirtualAxis( joystick, SDL_CONTROLLER_AXIS_LEFTY, 32767 );
    Update();
    EXPECT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonStickDown ) );
    EXPECT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonAxis1Negative ) );
    EXPECT_FALSE( pad.IsButtonDown( kel::Gamepad_c::kButtonStickUp ) );
}

TEST_F( SdlGamepadTest, RawJoystickClampsCountsAndReadsHats )
{
    Attach( "Big Stick", false, 12, 200, 6 );
    Update();
    kel::SdlGamepad_c& pad = Pad( 0 );
    EXPECT_FALSE( pad.IsMappedController() );
    EXPECT_EQ( pad.GetButtonCount(), 148 );
    EXPECT_EQ( pad.GetAxisCount(), 8 );
    EXPECT_EQ( pad.GetHatCount(), 4 );
    SDL_Joystick* joystick = Joystick( 0 );
    ASSERT_NE( joystick, nullptr );

    struct Case_s
    {
        Uint8 hat;
        int direction; // the one id of the four that is down; -1 for none
    };
    const Case_s cases[] = {
        { SDL_HAT_LEFT, 0 }, { SDL_HAT_RIGHT, 1 },     { SDL_HAT_UP, 2 },
        { SDL_HAT_DOWN, 3 }, { SDL_HAT_CENTERED, -1 },
    };
    for ( const Case_s& c : cases )
    {
        SDL_JoystickSetVirtualHat( joystick, 2, c.hat );
        Update();
        for ( int direction = 0; direction < 4; ++direction )
            EXPECT_EQ( pad.IsButtonDown( kel::Gamepad_c::kButtonHat0 + 8 + direction ),
                       direction == c.direction )
                << "hat " << int( c.hat ) << " direction " << direction;
    }

    SDL_JoystickSetVirtualButton( joystick, 3, 1 );
    SDL_JoystickSetVirtualButton( joystick, 199, 1 ); // beyond the 148 read
    SDL_JoystickSetVirtualAxis( joystick, 1, 32767 );
    SDL_JoystickSetVirtualAxis( joystick, 7, -32768 );
    SDL_JoystickSetVirtualAxis( joystick, 10, 32767 ); // beyond the 8 read
    Update();
    EXPECT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonRaw0 + 3 ) );
    // Raw axes are not negated.
    EXPECT_NEAR( pad.GetAxis( 1 ), 1.0f, 1e-3f );
    EXPECT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonAxis1Positive ) );
    EXPECT_FLOAT_EQ( pad.GetAnalogueButton( kel::Gamepad_c::kButtonAxis7Negative ), 1.0f );
    EXPECT_FALSE( pad.IsButtonDown( kel::Gamepad_c::kButtonStickUp ) ); // directions only for controllers
}

// The ids down in a pad's last update.
std::vector<int> DownIds( const kel::Gamepad_c& pad )
{
    std::vector<int> ids;
    for ( int id = 0; id < kel::Gamepad_c::kButtonCount; ++id )
        if ( pad.IsButtonDown( id ) )
            ids.push_back( id );
    return ids;
}

enum PadInputKind_e
{
    kPadButton,
    kPadHat, // hat 0
    kPadAxis,
};

// An input of the controller in slot 0 or the raw joystick in slot 1 (AttachControllerAndStick).
struct PadInput_s
{
    int slot;
    PadInputKind_e kind;
    int value;         // SDL's button, hat direction or axis
    int id;            // the engine's id of it
    Sint16 rest = 0;   // an axis let go
    Sint16 pushed = 0; // an axis pushed
    int half = -1;     // the axis half that a controller's axis pushed also holds down
};
const PadInput_s kPadInputs[] = {
    { 0, kPadButton, SDL_CONTROLLER_BUTTON_B, kel::Gamepad_c::kButtonB },
    { 0, kPadButton, SDL_CONTROLLER_BUTTON_DPAD_UP, kel::Gamepad_c::kButtonDpadUp },
    { 0, kPadAxis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kel::Gamepad_c::kButtonRightTrigger, -32768, 32767,
      kel::Gamepad_c::kButtonAxis5Negative },
    { 0, kPadAxis, SDL_CONTROLLER_AXIS_LEFTY, kel::Gamepad_c::kButtonStickUp, 0, -32768,
      kel::Gamepad_c::kButtonAxis1Positive },
    { 1, kPadButton, 5, kel::Gamepad_c::kButtonRaw0 + 5 },
    { 1, kPadHat, SDL_HAT_DOWN, kel::Gamepad_c::kButtonHat0 + 3 },
    { 1, kPadAxis, 0, kel::Gamepad_c::kButtonAxis0Negative, 0, -32768 },
};

// The ids a press of the input holds down.
std::vector<int> IdsOf( const PadInput_s& input )
{
    if ( input.half < 0 )
        return { input.id };
    return { input.id, input.half };
}

// Whether a press of the input makes its pad report any pressed (the stick directions do not,
// their axis halves do).
bool CountsAsAny( const PadInput_s& input )
{
    return input.id < kel::Gamepad_c::kButtonStickLeft || input.id > kel::Gamepad_c::kButtonStickUp ||
           input.half >= 0;
}

// The input goes down or up on its virtual device, which SDL then reads.
void SetPadInput( SDL_Joystick* joystick, const PadInput_s& input, bool down )
{
    switch ( input.kind )
    {
    case kPadButton:
        SDL_JoystickSetVirtualButton( joystick, input.value, down ? 1 : 0 );
        break;
    case kPadHat:
        SDL_JoystickSetVirtualHat( joystick, 0, Uint8( down ? input.value : SDL_HAT_CENTERED ) );
        break;
    case kPadAxis:
        SDL_JoystickSetVirtualAxis( joystick, input.value, down ? input.pushed : input.rest );
        break;
    }
    SDL_GameControllerUpdate();
}

TEST_F( SdlGamepadTest, AButtonTappedBetweenTwoUpdatesIsOnePressOfItsOwnPad )
{
    ASSERT_NO_FATAL_FAILURE( AttachControllerAndStick() );
    // Each device sends its press and its release before the next update of the slots.
    for ( const PadInput_s& tap : kPadInputs )
    {
        SDL_Joystick* joystick = Joystick( tap.slot );
        ASSERT_NE( joystick, nullptr );
        for ( const bool down : { true, false } )
            SetPadInput( joystick, tap, down );
        Update();
        kel::SdlGamepad_c& pad = Pad( tap.slot );
        EXPECT_EQ( DownIds( pad ), IdsOf( tap ) ) << "id " << tap.id;
        for ( const int id : IdsOf( tap ) )
            EXPECT_TRUE( pad.IsButtonPressed( id ) ) << "id " << id;
        EXPECT_EQ( pad.IsAnyPressed(), CountsAsAny( tap ) ) << "id " << tap.id;
        EXPECT_TRUE( DownIds( Pad( 1 - tap.slot ) ).empty() ) << "id " << tap.id << " on the other pad";
        Update();
        EXPECT_TRUE( DownIds( pad ).empty() ) << "id " << tap.id;
        EXPECT_TRUE( pad.IsButtonReleased( tap.id ) ) << "id " << tap.id;
        EXPECT_FALSE( pad.IsAnyPressed() );
    }
}

TEST_F( SdlGamepadTest, EveryPressSinceTheLastUpdateIsAPressWhateverThatUpdateHeld )
{
    ASSERT_NO_FATAL_FAILURE( AttachControllerAndStick() );
    for ( const PadInput_s& input : kPadInputs )
    {
        SDL_Joystick* joystick = Joystick( input.slot );
        ASSERT_NE( joystick, nullptr );
        const kel::SdlGamepad_c& pad = Pad( input.slot );
        kel_test::RunPressSequences(
            "id " + std::to_string( input.id ),
            [&]( char change ) { SetPadInput( joystick, input, change == 'D' ); }, [this] { Update(); },
            [&]
            {
                if ( CountsAsAny( input ) )
                    EXPECT_EQ( pad.IsAnyPressed(), pad.IsButtonPressed( input.id ) ) << "id " << input.id;
                if ( input.half >= 0 )
                    EXPECT_EQ( pad.IsButtonPressed( input.half ), pad.IsButtonPressed( input.id ) )
                        << "id " << input.half;
                return kel_test::PressState_s{ pad.IsButtonDown( input.id ), pad.IsButtonPressed( input.id ),
                                               pad.IsButtonReleased( input.id ) };
            } );
    }
}

// What an update of the controller reports for a trigger or stick direction, after its axis took
// the values before it, in order (as the pad reads them: a trigger 0..32767, a stick
// -32768..32767).
struct AxisStep_s
{
    std::vector<Sint16> values;
    bool down;
    bool pressed;
};

struct AxisRun_s
{
    const char* name;
    SDL_GameControllerAxis axis;
    int id;
    std::vector<AxisStep_s> steps;
};

// Held at one value over 10 updates, dipping to another and back three times between each two,
// then let go: one press.
std::vector<AxisStep_s> NoisyHold( Sint16 held, Sint16 dip )
{
    std::vector<AxisStep_s> steps = { { { held, dip, held, dip, held, dip, held }, true, true } };
    for ( int update = 1; update < 10; ++update )
        steps.push_back( { { dip, held, dip, held, dip, held }, true, false } );
    steps.push_back( { { 0 }, false, false } );
    return steps;
}

// Pulled just past the press point (pressed), let go to the release point (held), just below it
// (released), back to the press point (atPress), past it, then below the release point and past
// the press point again between two updates, then let go.
std::vector<AxisStep_s> LetGoToTheReleasePoint( Sint16 pressed, Sint16 atPress, Sint16 held, Sint16 released )
{
    return { { { pressed }, true, true },    { { held }, true, false },
             { { released }, false, false }, { { atPress }, false, false },
             { { pressed }, true, true },    { { released, pressed }, true, true },
             { { 0 }, false, false } };
}

const Sint16 kStick041 = -13435; // 0.41 of the stick's travel left
const Sint16 kStick039 = -12780;

const AxisRun_s kAxisRuns[] = {
    { "right trigger held just past half, noisy", SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
      kel::Gamepad_c::kButtonRightTrigger, NoisyHold( 16385, 16382 ) },
    { "stick held left at 0.41, dipping to 0.39", SDL_CONTROLLER_AXIS_LEFTX, kel::Gamepad_c::kButtonStickLeft,
      NoisyHold( kStick041, kStick039 ) },
    { "trigger at half, then just past it",
      SDL_CONTROLLER_AXIS_TRIGGERLEFT,
      kel::Gamepad_c::kButtonLeftTrigger,
      { { { 16384 }, false, false }, { { 16385 }, true, true }, { { 0 }, false, false } } },
    { "stick at 0.4 up, then just past it",
      SDL_CONTROLLER_AXIS_LEFTY,
      kel::Gamepad_c::kButtonStickUp,
      { { { -13107 }, false, false }, { { -13108 }, true, true }, { { 0 }, false, false } } },
    // Held down to 30 % of the travel; below it, up until the next pull past half.
    { "trigger let go to its release point", SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
      kel::Gamepad_c::kButtonRightTrigger, LetGoToTheReleasePoint( 16385, 16384, 9831, 9830 ) },
    { "stick let go to 0.3", SDL_CONTROLLER_AXIS_LEFTX, kel::Gamepad_c::kButtonStickRight,
      LetGoToTheReleasePoint( 13108, 13107, 9831, 9830 ) },
};

// The virtual device's value that the controller reads as a trigger's travel (SDL spreads the
// trigger's 0..32767 over the device's whole range) or a stick's value.
Sint16 VirtualAxisValue( SDL_GameControllerAxis axis, Sint16 value )
{
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    return trigger ? Sint16( int( std::ceil( value * 65535.0 / 32767.0 ) ) - 32768 ) : value;
}

TEST_F( SdlGamepadTest, ATriggerOrStickDirectionIsDownPastItsPressPointUntilBelowItsReleasePoint )
{
    Attach( "Test Pad", true );
    Update();
    SDL_Joystick* joystick = Joystick( 0 );
    SDL_GameController* controller = SDL_GameControllerFromInstanceID( Pad( 0 ).GetInstanceId() );
    ASSERT_NE( controller, nullptr );
    for ( const SDL_GameControllerAxis trigger :
          { SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT } )
        SDL_JoystickSetVirtualAxis( joystick, trigger, -32768 );
    Update();
    const kel::Gamepad_c& pad = Pad( 0 );
    ASSERT_TRUE( pad.IsConnected() );
    for ( const AxisRun_s& run : kAxisRuns )
    {
        int index = 0;
        for ( const AxisStep_s& step : run.steps )
        {
            const auto context = ::testing::Message() << run.name << ", update " << index++;
            for ( const Sint16 value : step.values )
            {
                SDL_JoystickSetVirtualAxis( joystick, run.axis, VirtualAxisValue( run.axis, value ) );
                SDL_GameControllerUpdate();
                ASSERT_EQ( SDL_GameControllerGetAxis( controller, run.axis ), value ) << context;
            }
            Update();
            EXPECT_EQ( pad.IsButtonDown( run.id ), step.down ) << context;
            EXPECT_EQ( pad.IsButtonPressed( run.id ), step.pressed ) << context;
        }
    }
}

// An axis half of the controller in slot 0 or of a raw joystick of 8 axes in slot 1, and the
// sign of the device values that push it.
struct AxisHalfInput_s
{
    const char* name;
    int slot;
    int axis;
    int id;
    int sign;
};

const AxisHalfInput_s kAxisHalfInputs[] = {
    { "left stick x, negative", 0, SDL_CONTROLLER_AXIS_LEFTX, kel::Gamepad_c::kButtonAxis0Negative, -1 },
    { "left stick y (up), positive", 0, SDL_CONTROLLER_AXIS_LEFTY, kel::Gamepad_c::kButtonAxis1Positive, -1 },
    { "right stick y (down), negative", 0, SDL_CONTROLLER_AXIS_RIGHTY, kel::Gamepad_c::kButtonAxis3Negative,
      1 },
    { "left trigger, positive", 0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kel::Gamepad_c::kButtonAxis4Positive, 1 },
    { "right trigger, negative", 0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kel::Gamepad_c::kButtonAxis5Negative,
      1 },
    { "raw axis 2, negative", 1, 2, kel::Gamepad_c::kButtonAxis2Negative, -1 },
    { "raw axis 5, positive", 1, 5, kel::Gamepad_c::kButtonAxis5Positive, 1 },
};

// Held at one value, then at another in the next update and so on over 10 updates, then let go:
// one press.
std::vector<AxisStep_s> HoldTakingTurns( Sint16 held, Sint16 other )
{
    std::vector<AxisStep_s> steps = { { { held }, true, true } };
    for ( int update = 1; update < 10; ++update )
        steps.push_back( { { update % 2 ? other : held }, true, false } );
    steps.push_back( { { 0 }, false, false } );
    return steps;
}

// Runs of an axis half, its axis's values given as how far they push the half (0..32767).
const struct
{
    const char* name;
    std::vector<AxisStep_s> steps;
} kAxisHalfRuns[] = {
    { "held at 0.41 and 0.39 in turn", HoldTakingTurns( 13435, 12780 ) },
    { "held at 0.41, dipping to 0.39 between updates", NoisyHold( 13435, 12780 ) },
    { "let go to 0.3", LetGoToTheReleasePoint( 13108, 13107, 9831, 9830 ) },
};

TEST_F( SdlGamepadTest, AnAxisHalfIsDownPastItsPressPointUntilBelowItsReleasePoint )
{
    Attach( "Test Pad", true );
    Attach( "Eight Axes", false, 8, 4 );
    Update();
    SDL_GameController* controller = SDL_GameControllerFromInstanceID( Pad( 0 ).GetInstanceId() );
    ASSERT_NE( controller, nullptr );
    ASSERT_FALSE( Pad( 1 ).IsMappedController() );
    for ( const SDL_GameControllerAxis trigger :
          { SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT } )
        SDL_JoystickSetVirtualAxis( Joystick( 0 ), trigger, -32768 );
    Update();
    ASSERT_TRUE( Pad( 0 ).IsConnected() );
    ASSERT_TRUE( Pad( 1 ).IsConnected() );
    for ( const AxisHalfInput_s& input : kAxisHalfInputs )
    {
        SDL_Joystick* joystick = Joystick( input.slot );
        const kel::Gamepad_c& pad = Pad( input.slot );
        const auto axis = SDL_GameControllerAxis( input.axis );
        for ( const auto& run : kAxisHalfRuns )
        {
            int index = 0;
            for ( const AxisStep_s& step : run.steps )
            {
                const auto context = ::testing::Message()
                                     << input.name << ", " << run.name << ", update " << index++;
                for ( const Sint16 push : step.values )
                {
                    const Sint16 value = Sint16( input.sign * push );
                    SDL_JoystickSetVirtualAxis( joystick, input.axis,
                                                input.slot == 0 ? VirtualAxisValue( axis, value ) : value );
                    SDL_GameControllerUpdate();
                    ASSERT_EQ( input.slot == 0 ? SDL_GameControllerGetAxis( controller, axis )
                                               : SDL_JoystickGetAxis( joystick, input.axis ),
                               value )
                        << context;
                }
                Update();
                EXPECT_EQ( pad.IsButtonDown( input.id ), step.down ) << context;
                EXPECT_EQ( pad.IsButtonPressed( input.id ), step.pressed ) << context;
                EXPECT_EQ( pad.IsAnyPressed(), step.pressed ) << context;
            }
        }
    }
}

TEST_F( SdlGamepadTest, AHatDirectionHeldWhileAnotherJoinsIsNotPressedAgain )
{
    Attach( "Big Stick", false, 2, 8, 1 );
    Update();
    SDL_Joystick* joystick = Joystick( 0 );
    ASSERT_NE( joystick, nullptr );
    const kel::Gamepad_c& pad = Pad( 0 );
    const int up = kel::Gamepad_c::kButtonHat0 + 2;
    const int left = kel::Gamepad_c::kButtonHat0;
    SDL_JoystickSetVirtualHat( joystick, 0, SDL_HAT_UP );
    SDL_GameControllerUpdate();
    Update();
    ASSERT_TRUE( pad.IsButtonPressed( up ) );
    SDL_JoystickSetVirtualHat( joystick, 0, SDL_HAT_LEFTUP );
    SDL_GameControllerUpdate();
    Update();
    EXPECT_TRUE( pad.IsButtonDown( up ) );
    EXPECT_FALSE( pad.IsButtonPressed( up ) );
    EXPECT_TRUE( pad.IsButtonPressed( left ) );
}

TEST_F( SdlGamepadTest, ATriggerOrStickDirectionMovedFurtherWhileDownIsNotPressedAgain )
{
    Attach( "Test Pad", true );
    Update();
    SDL_Joystick* joystick = Joystick( 0 );
    ASSERT_NE( joystick, nullptr );
    const kel::Gamepad_c& pad = Pad( 0 );
    const struct
    {
        int axis;
        int id;
        Sint16 down;    // beyond the threshold
        Sint16 further; // further still
    } cases[] = {
        { SDL_CONTROLLER_AXIS_TRIGGERLEFT, kel::Gamepad_c::kButtonLeftTrigger, 10000, 32767 },
        { SDL_CONTROLLER_AXIS_LEFTX, kel::Gamepad_c::kButtonStickLeft, -20000, -32768 },
    };
    for ( const auto& c : cases )
    {
        SDL_JoystickSetVirtualAxis( joystick, c.axis, c.down );
        SDL_GameControllerUpdate();
        Update();
        ASSERT_TRUE( pad.IsButtonPressed( c.id ) ) << "id " << c.id;
        // It wavers while held.
        for ( const Sint16 value : { c.further, c.down, c.further } )
        {
            SDL_JoystickSetVirtualAxis( joystick, c.axis, value );
            SDL_GameControllerUpdate();
        }
        Update();
        EXPECT_TRUE( pad.IsButtonDown( c.id ) ) << "id " << c.id;
        EXPECT_FALSE( pad.IsButtonPressed( c.id ) ) << "id " << c.id;
    }
}

// The players' controllers on the SDL pads, as the game reads them each frame.
class SdlPadControllerTest : public SdlGamepadTest
{
protected:
    SdlPadControllerTest()
    {
        framework::controller_manager = framework::PS_ControllerManager();
        framework::PS_Controller::Init();
    }
    ~SdlPadControllerTest() override { framework::controller_manager = framework::PS_ControllerManager(); }

    void Frame()
    {
        Update();
        framework::PS_Controller::Update();
    }
};

TEST_F( SdlPadControllerTest, ARightTriggerTapBetweenFramesFires )
{
    Attach( "Test Pad", true );
    Frame();
    Frame();
    ASSERT_TRUE( Pad( 0 ).IsConnected() );
    SDL_Joystick* joystick = Joystick( 0 );
    ASSERT_NE( joystick, nullptr );
    for ( const Sint16 value : { 32767, -32768 } )
    {
        SDL_JoystickSetVirtualAxis( joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, value );
        SDL_GameControllerUpdate();
    }
    Frame();
    const framework::ButtonState& fire =
        framework::PS_Controller::GetController( 0 ).getButton( framework::kActionShipFire );
    EXPECT_TRUE( fire.down );
    EXPECT_TRUE( fire.pressed );
    Frame();
    EXPECT_FALSE( fire.down );
    EXPECT_TRUE( fire.released );
}

TEST_F( SdlGamepadTest, UnpluggedPadClosesAndReopensWhenPluggedBackIn )
{
    Attach( "Test Pad", true );
    Update();
    Update();
    kel::SdlGamepad_c& pad = Pad( 0 );
    ASSERT_TRUE( pad.IsConnected() );
    SDL_JoystickSetVirtualButton( Joystick( 0 ), SDL_CONTROLLER_BUTTON_A, 1 );
    Update();
    ASSERT_TRUE( pad.IsButtonDown( kel::Gamepad_c::kButtonA ) );

    Detach( pad );
    Update();
    EXPECT_FALSE( pad.IsConnected() );
    EXPECT_EQ( pad.GetInstanceId(), -1 );
    EXPECT_FALSE( pad.IsMappedController() );
    EXPECT_FALSE( pad.IsButtonDown( kel::Gamepad_c::kButtonA ) );
    EXPECT_FALSE( pad.IsButtonReleased( kel::Gamepad_c::kButtonA ) );

    Attach( "Test Pad", true );
    Update();
    EXPECT_FALSE( pad.IsConnected() );
    EXPECT_NE( pad.GetInstanceId(), -1 );
    Update();
    EXPECT_TRUE( pad.IsConnected() );
}

TEST_F( SdlGamepadTest, SlotsNeverShareAPadAfterAnUnplug )
{
    Attach( "Pad A", true );
    Attach( "Pad B", true );
    Update();
    const int first = Pad( 0 ).GetInstanceId();
    const int second = Pad( 1 ).GetInstanceId();
    ASSERT_NE( first, -1 );
    ASSERT_NE( second, -1 );
    ASSERT_NE( first, second );
    EXPECT_EQ( Pad( 2 ).GetInstanceId(), -1 );

    // B moves to device index 0, but stays in slot 1 alone.
    Detach( Pad( 0 ) );
    Update();
    Update();
    EXPECT_EQ( Pad( 0 ).GetInstanceId(), -1 );
    EXPECT_FALSE( Pad( 0 ).IsConnected() );
    EXPECT_EQ( Pad( 1 ).GetInstanceId(), second );
    EXPECT_TRUE( Pad( 1 ).IsConnected() );

    // A new pad takes the free slot.
    Attach( "Pad C", true );
    Update();
    const int third = Pad( 0 ).GetInstanceId();
    EXPECT_NE( third, -1 );
    EXPECT_NE( third, second );
    EXPECT_EQ( Pad( 2 ).GetInstanceId(), -1 );
}

TEST_F( SdlGamepadTest, X360NameMakesAFixedLayoutPad )
{
    Attach( "x360 controller", true );
    Attach( "Other Pad", true );
    Update();
    EXPECT_EQ( Pad( 0 ).GetType(), kel::SdlGamepad_c::kTypeXinput );
    EXPECT_FALSE( Pad( 0 ).IsConfigurableController() );
    EXPECT_EQ( Pad( 1 ).GetType(), kel::SdlGamepad_c::kTypeOther );

    Detach( Pad( 0 ) );
    Update();
    EXPECT_EQ( Pad( 0 ).GetType(), kel::SdlGamepad_c::kTypeOther );
}

struct RumbleCall_s
{
    Uint16 low;
    Uint16 high;
};
std::vector<RumbleCall_s> s_rumbles;

int RecordRumble( void*, Uint16 low, Uint16 high )
{
    s_rumbles.push_back( { low, high } );
    return 0;
}

TEST_F( SdlGamepadTest, RumbleDrivesTheDeviceAndStops )
{
    s_rumbles.clear();
    Attach( "Plain Pad", true );
    Attach( "Rumble Pad", true, 6, 15, 0, RecordRumble );
    Update();
    EXPECT_FALSE( Pad( 0 ).IsRumbleSupported() );
    Pad( 0 ).Rumble( 1.0f, 0.5f );
    EXPECT_TRUE( s_rumbles.empty() );

    kel::SdlGamepad_c& pad = Pad( 1 );
    ASSERT_TRUE( pad.IsRumbleSupported() );
    Update();
    pad.Rumble( 0.5f, 2.0f * kFrame );
    ASSERT_EQ( s_rumbles.size(), 1u );
    EXPECT_NEAR( s_rumbles[0].low, 0x7FFF, 1 );
    EXPECT_EQ( s_rumbles[0].low, s_rumbles[0].high );
    // Out-of-range strengths are clamped.
    pad.Rumble( 7.0f, kFrame );
    pad.Rumble( -1.0f, kFrame );
    ASSERT_EQ( s_rumbles.size(), 3u );
    EXPECT_EQ( s_rumbles[1].low, 0xFFFF );
    EXPECT_EQ( s_rumbles[2].low, 0 );

    pad.Rumble( 1.0f, 1.0f );
    pad.StopRumbling();
    ASSERT_EQ( s_rumbles.size(), 5u );
    EXPECT_EQ( s_rumbles[4].low, 0 );
    EXPECT_EQ( pad.GetRumbleTimeLeft(), 0.0f );

    // A request for one frame ends at the next update.
    pad.Rumble( 1.0f, kFrame );
    Update();
    EXPECT_EQ( s_rumbles.back().low, 0 );
    EXPECT_EQ( s_rumbles.back().high, 0 );

    // Unplugged: nothing more reaches the device.
    Detach( pad );
    Update();
    EXPECT_FALSE( pad.IsRumbleSupported() );
    const size_t calls = s_rumbles.size();
    pad.Rumble( 1.0f, 1.0f );
    pad.StopRumbling();
    EXPECT_EQ( s_rumbles.size(), calls );
}

} // namespace
