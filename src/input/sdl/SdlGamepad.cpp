/*
 * Runs one gamepad slot on an SDL device, opened as a mapped game controller where SDL knows a
 * mapping and as a raw joystick otherwise. Input takes two paths: an event watch latches presses
 * as SDL queues them, and UpdateDevice polls what is held now, so a tap shorter than an update
 * isn't lost. Both paths share the held flags of triggers, stick directions and axis halves, so a
 * crossing is latched once by whichever sees it first. UpdateDevice has to be called repeatedly:
 * it also opens a device for an empty slot and lets go of one that was detached.
 */
#include "input/sdl/SdlGamepad.h"

#include "input/InputSystem.h"
#include "input/sdl/SdlXinput.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_haptic.h>
#include <SDL2/SDL_joystick.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kel
{

namespace
{

// Axis indices below this count are cast straight to SDL_GameControllerAxis, so the two ranges
// must agree.
static_assert( SdlGamepad_c::kControllerAxisCount == SDL_CONTROLLER_AXIS_MAX );

// SDL writes a GUID as 32 hex digits, plus the terminating null.
constexpr int kGuidTextSize = 33;
constexpr Uint32 kLongestRumbleMs = 10000;

// An SDL axis value as -1..1, 0 within the dead zone.
float ScaleAxis( Sint16 value, float deadZone )
{
    // The range isn't stretched after the dead zone is cut: with a dead zone of 0.25, a value of
    // 8192 (exactly 0.25) gives 0, while 16384 gives 0.5.
    const float scaled = float( value ) / 32768.0f;
    return std::fabs( scaled ) > deadZone ? scaled : 0.0f;
}

// Engine button id per SDL game-controller button.
struct ControllerButton_s
{
    int id;
    SDL_GameControllerButton button;
};

// Both the event path and the polling path go through this table, so an SDL button without a row,
// such as the guide button, is ignored by both.
constexpr ControllerButton_s kControllerButtons[] = {
    { Gamepad_c::kButtonA, SDL_CONTROLLER_BUTTON_A },
    { Gamepad_c::kButtonB, SDL_CONTROLLER_BUTTON_B },
    { Gamepad_c::kButtonX, SDL_CONTROLLER_BUTTON_X },
    { Gamepad_c::kButtonY, SDL_CONTROLLER_BUTTON_Y },
    { Gamepad_c::kButtonDpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT },
    { Gamepad_c::kButtonDpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT },
    { Gamepad_c::kButtonDpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP },
    { Gamepad_c::kButtonDpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN },
    { Gamepad_c::kButtonStart, SDL_CONTROLLER_BUTTON_START },
    { Gamepad_c::kButtonBack, SDL_CONTROLLER_BUTTON_BACK },
    { Gamepad_c::kButtonLeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER },
    { Gamepad_c::kButtonRightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER },
    { Gamepad_c::kButtonLeftStickClick, SDL_CONTROLLER_BUTTON_LEFTSTICK },
    { Gamepad_c::kButtonRightStickClick, SDL_CONTROLLER_BUTTON_RIGHTSTICK },
};

// A trigger or a left-stick direction as a button: its id, the SDL axis it is read from, and the
// side of the axis it lies on (0 for a trigger).
struct AxisButton_s
{
    int id;
    SDL_GameControllerAxis axis;
    int side;
};

// Sides refer to values after ControllerAxis has flipped the Y axis. SDL reports stick up as
// negative, yet up has side 1 here.
constexpr AxisButton_s kAxisButtons[] = {
    { Gamepad_c::kButtonLeftTrigger, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0 },
    { Gamepad_c::kButtonRightTrigger, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0 },
    { Gamepad_c::kButtonStickLeft, SDL_CONTROLLER_AXIS_LEFTX, -1 },
    { Gamepad_c::kButtonStickRight, SDL_CONTROLLER_AXIS_LEFTX, 1 },
    { Gamepad_c::kButtonStickDown, SDL_CONTROLLER_AXIS_LEFTY, -1 },
    { Gamepad_c::kButtonStickUp, SDL_CONTROLLER_AXIS_LEFTY, 1 },
};
// Row i keeps its held state in m_axisButtonsDown[i], so the table and that array must have the
// same length.
static_assert( std::size( kAxisButtons ) == SdlGamepad_c::kAxisButtonCount );

// A game-controller axis value as the pad reads it: sticks up positive, the right trigger
// with them.
float ControllerAxis( int axis, Sint16 value, float deadZone )
{
    const float scaled = ScaleAxis( value, deadZone );
    // A left Y of -32768 (fully up) becomes 1. A fully pulled right trigger comes out near -1,
    // while the left one stays positive.
    const bool negate = axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY ||
                        axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    return negate ? -scaled : scaled;
}

// Whether a stick direction or axis half is down at along, its axis's value on its side: one that
// is up goes down past the press point, one that is held stays down until along falls below the
// release point.
bool IsPastStickPoint( float along, bool held )
{
    // Using a separate point for a held input keeps a stick that trembles around the press point
    // from latching a string of presses.
    return held ? along >= SdlGamepad_c::kStickButtonRelease : along > Gamepad_c::THUMBSTICK_BUTTON_THRESHOLD;
}

// Whether a trigger or stick direction is down at the value of its axis, as IsPastStickPoint with
// the trigger's own points.
bool IsAxisButtonDown( const AxisButton_s& button, Sint16 value, bool held, float deadZone )
{
    // Triggers are compared as raw SDL values, so neither the dead zone nor the sign flip of the
    // right trigger affects them.
    if ( button.side == 0 )
        return held ? value >= SdlGamepad_c::kTriggerButtonRelease
                    : value > SdlGamepad_c::kTriggerButtonThreshold;
    // Multiplying by the side makes a push towards the button positive: a left X of -0.5 becomes
    // 0.5 for stick left and -0.5 for stick right.
    return IsPastStickPoint( ControllerAxis( button.axis, value, deadZone ) * float( button.side ), held );
}

// Moves an input read from an axis to down, latching it on the pad when it went down.
void Follow( Gamepad_c& pad, int id, bool& held, bool down )
{
    // Just the change from up to down latches. A release merely clears the flag, which arms the
    // next press.
    if ( down && !held )
        pad.OnButtonDown( id );
    held = down;
}

// Falls back to the default while no input system exists, so the event watch can use it at any
// time in the pad's life.
float DeadZone()
{
    const InputSystem_c* system = InputSystem_c::Get();
    return system ? system->GetDeadZone() : InputSystem_c::kDefaultDeadZone;
}

// A hat's direction bits in the order of its four ids: left, right, up, down.
constexpr Uint8 kHatDirections[4] = { SDL_HAT_LEFT, SDL_HAT_RIGHT, SDL_HAT_UP, SDL_HAT_DOWN };

// Axis-half id, its axis and the side it lies on.
struct AxisHalf_s
{
    int id;
    int axis;
    bool positive;
};

// The axis halves that have a digital byte, in the order of SdlGamepad_c's held states.
constexpr AxisHalf_s kDigitalHalves[] = {
    { Gamepad_c::kButtonAxis0Negative, 0, false }, { Gamepad_c::kButtonAxis0Positive, 0, true },
    { Gamepad_c::kButtonAxis1Positive, 1, true },  { Gamepad_c::kButtonAxis1Negative, 1, false },
    { Gamepad_c::kButtonAxis2Negative, 2, false }, { Gamepad_c::kButtonAxis2Positive, 2, true },
    { Gamepad_c::kButtonAxis3Positive, 3, true },  { Gamepad_c::kButtonAxis3Negative, 3, false },
    { Gamepad_c::kButtonAxis4Negative, 4, false }, { Gamepad_c::kButtonAxis4Positive, 4, true },
    { Gamepad_c::kButtonAxis5Positive, 5, true },  { Gamepad_c::kButtonAxis5Negative, 5, false },
};
// Row i belongs to m_axisHalvesDown[i]; a row more than the array holds would be read and written
// past its end.
static_assert( std::size( kDigitalHalves ) == SdlGamepad_c::kAxisHalfCount );

// A strength as 0..1 and a length as whole milliseconds (at least 1), whatever was asked.
float RumbleStrength( float strength )
{
    // NaN fails the comparison and gives 0.
    return strength > 0.0f ? std::min( strength, 1.0f ) : 0.0f;
}

Uint32 RumbleMilliseconds( float seconds )
{
    const float ms = seconds * 1000.0f;
    // Written as a negation so that NaN, zero and negative lengths all give 1. Otherwise 0.25 s
    // gives 250, and 60 s is capped at 10000 before the cast, which keeps huge values from
    // overflowing it.
    if ( !( ms > 1.0f ) )
        return 1;
    return ms < float( kLongestRumbleMs ) ? Uint32( std::ceil( ms ) ) : kLongestRumbleMs;
}

} // namespace

// SDL keeps this pointer until the destructor removes the watch, so the pad must stay at the same
// address for its whole life.
SdlGamepad_c::SdlGamepad_c()
{
    SDL_AddEventWatch( ButtonFilter, this );
}

SdlGamepad_c::~SdlGamepad_c()
{
    // The watch goes first, so no event reaches the pad while its handles are being closed.
    SDL_DelEventWatch( ButtonFilter, this );
    ReleaseResources();
}

// SDL ignores the result of an event watch; returning 0 doesn't drop the event.
int SdlGamepad_c::ButtonFilter( void* gamepad, SDL_Event* event )
{
    static_cast<SdlGamepad_c*>( gamepad )->LatchPresses( *event );
    return 0;
}

void SdlGamepad_c::LatchPresses( const SDL_Event& event )
{
    if ( event.type == SDL_CONTROLLERBUTTONDOWN )
    {
        // Events carry the instance id of their device, not its index, so presses on another
        // slot's pad are filtered out here.
        if ( !m_controller || event.cbutton.which != GetInstanceId() )
            return;
        for ( const ControllerButton_s& entry : kControllerButtons )
        {
            if ( entry.button == event.cbutton.button )
                OnButtonDown( entry.id );
        }
    }
    // A controller's own joystick events are read through its mapping, above.
    else if ( event.type == SDL_JOYBUTTONDOWN )
    {
        if ( !m_controller && event.jbutton.which == GetInstanceId() && event.jbutton.button < m_buttonCount )
            OnButtonDown( kButtonRaw0 + event.jbutton.button );
    }
    else if ( event.type == SDL_JOYHATMOTION )
    {
        if ( m_controller || event.jhat.which != GetInstanceId() || event.jhat.hat >= m_hatCount )
            return;
        // Only the directions that were not held already went down.
        u8& held = m_hatValues[event.jhat.hat];
        // Direction d of hat h has the id kButtonHat0 + 4 * h + d. Going from left (8) to left and
        // up (9) leaves 9 & ~8 = 1, so just up is latched.
        for ( int direction = 0; direction < 4; ++direction )
        {
            if ( event.jhat.value & kHatDirections[direction] & ~held )
                OnButtonDown( kButtonHat0 + 4 * event.jhat.hat + direction );
        }
        // A centred hat stores 0, so pushing the same direction again counts as a new press.
        held = event.jhat.value;
    }
    else if ( event.type == SDL_CONTROLLERAXISMOTION )
    {
        if ( !m_controller || event.caxis.which != GetInstanceId() ||
             event.caxis.axis >= kControllerAxisCount )
            return;
        FollowAxis( event.caxis.axis, event.caxis.value, DeadZone() );
    }
    else if ( event.type == SDL_JOYAXISMOTION )
    {
        if ( !m_controller && event.jaxis.which == GetInstanceId() && event.jaxis.axis < m_axisCount )
            FollowAxisHalves( event.jaxis.axis, ScaleAxis( event.jaxis.value, DeadZone() ) );
    }
}

// The raw value goes to the axis buttons, whose triggers need it unscaled, and the converted one
// to the axis halves. Two rows can share an axis, as stick left and right do, so the loop doesn't
// stop at a match.
void SdlGamepad_c::FollowAxis( int axis, s16 value, float deadZone )
{
    for ( int index = 0; index < kAxisButtonCount; ++index )
    {
        const AxisButton_s& entry = kAxisButtons[index];
        if ( entry.axis != axis )
            continue;
        bool& held = m_axisButtonsDown[index];
        Follow( *this, entry.id, held, IsAxisButtonDown( entry, value, held, deadZone ) );
    }
    FollowAxisHalves( axis, ControllerAxis( axis, value, deadZone ) );
}

void SdlGamepad_c::FollowAxisHalves( int axis, float value )
{
    for ( int index = 0; index < kAxisHalfCount; ++index )
    {
        const AxisHalf_s& half = kDigitalHalves[index];
        if ( half.axis != axis )
            continue;
        bool& held = m_axisHalvesDown[index];
        // Each half sees its own direction as positive: -0.8 is 0.8 for the negative half and -0.8
        // for the positive one, which is thereby released.
        Follow( *this, half.id, held, IsPastStickPoint( half.positive ? value : -value, held ) );
    }
}

// A mapped controller also fills m_joystick, so this serves both kinds of device. SDL's real ids
// are never negative, so -1 matches no device event.
int SdlGamepad_c::GetInstanceId() const
{
    return m_joystick ? SDL_JoystickInstanceID( m_joystick ) : -1;
}

void SdlGamepad_c::Rumble( float strength, float seconds )
{
    // The base class is told before the support check, so it hears of the request on devices
    // without rumble too.
    Gamepad_c::Rumble( strength, seconds );
    if ( !IsRumbleSupported() )
        return;
    const float level = RumbleStrength( strength );
    const Uint32 length = RumbleMilliseconds( seconds );
    if ( m_haptic )
        SDL_HapticRumblePlay( m_haptic, level, length );
    else
    {
        // Both motors get the same strength; a level of 0.5 becomes 32767.
        const Uint16 motor = Uint16( level * 0xFFFF );
        SDL_JoystickRumble( m_joystick, motor, motor, length );
    }
}

void SdlGamepad_c::StopRumbling()
{
    Gamepad_c::StopRumbling();
    if ( !IsRumbleSupported() )
        return;
    if ( m_haptic )
        SDL_HapticRumbleStop( m_haptic );
    else
        SDL_JoystickRumble( m_joystick, 0, 0, 0 );
}

void SdlGamepad_c::ReleaseResources()
{
    // The haptic device was opened from the joystick, so it is closed before it.
    if ( m_haptic )
    {
        SDL_HapticClose( m_haptic );
        m_haptic = nullptr;
    }
    SetRumbleSupported( false );
    // The controller owns the joystick taken from it, so just one of the two is closed; closing
    // both would release the same device twice.
    if ( m_controller )
        SDL_GameControllerClose( m_controller );
    else if ( m_joystick )
        SDL_JoystickClose( m_joystick );
    // A null m_joystick is what makes the next UpdateDevice look for a device again.
    m_controller = nullptr;
    m_joystick = nullptr;
    m_type = kTypeOther;
}

// One call does one thing: open a device, drop a detached one, or read it. A newly opened device
// is therefore marked connected and read from the following call on.
void SdlGamepad_c::UpdateDevice()
{
    if ( !m_joystick )
    {
        Open();
        return;
    }
    const bool attached =
        m_controller ? SDL_GameControllerGetAttached( m_controller ) : SDL_JoystickGetAttached( m_joystick );
    if ( !attached )
    {
        ReleaseResources();
        SetConnected( false );
        return;
    }
    SetConnected( true );
    const float deadZone = DeadZone();
    if ( m_controller )
        ReadController( deadZone );
    else
        ReadJoystick( deadZone );
    // Comes last because both readers bring the axis-half flags up to date first.
    SetAxisHalves();
}

void SdlGamepad_c::ReadController( float deadZone )
{
    for ( int axis = 0; axis < kControllerAxisCount; ++axis )
    {
        const Sint16 value = SDL_GameControllerGetAxis( m_controller, SDL_GameControllerAxis( axis ) );
        SetAxis( axis, ControllerAxis( axis, value, deadZone ) );
        FollowAxis( axis, value, deadZone );
    }
    for ( const ControllerButton_s& entry : kControllerButtons )
        SetButtonDown( entry.id, SDL_GameControllerGetButton( m_controller, entry.button ) != 0 );
    // Written after the axis loop, which has just updated these flags; the earlier order would
    // publish the previous state.
    for ( int index = 0; index < kAxisButtonCount; ++index )
        SetButtonDown( kAxisButtons[index].id, m_axisButtonsDown[index] );
}

void SdlGamepad_c::ReadJoystick( float deadZone )
{
    for ( int button = 0; button < m_buttonCount; ++button )
        SetButtonDown( kButtonRaw0 + button, SDL_JoystickGetButton( m_joystick, button ) != 0 );
    for ( int hat = 0; hat < m_hatCount; ++hat )
    {
        // The poll leaves m_hatValues alone, as that array tracks what the hat events have already
        // latched.
        const Uint8 value = SDL_JoystickGetHat( m_joystick, hat );
        for ( int direction = 0; direction < 4; ++direction )
            SetButtonDown( kButtonHat0 + 4 * hat + direction, ( value & kHatDirections[direction] ) != 0 );
    }
    // Raw axes keep SDL's sign and drive the axis halves, not the trigger and stick-direction ids,
    // since their layout is unknown without a mapping.
    for ( int axis = 0; axis < m_axisCount; ++axis )
    {
        const float value = ScaleAxis( SDL_JoystickGetAxis( m_joystick, axis ), deadZone );
        SetAxis( axis, value );
        FollowAxisHalves( axis, value );
    }
}

void SdlGamepad_c::SetAxisHalves()
{
    // Halves of axes the device lacks are written as up, because their flags were cleared on
    // opening and nothing sets them.
    for ( int index = 0; index < kAxisHalfCount; ++index )
        SetButtonDown( kDigitalHalves[index].id, m_axisHalvesDown[index] );
}

void SdlGamepad_c::Open()
{
    const int count = SDL_NumJoysticks();
    for ( int index = 0; index < count; ++index )
    {
        // A device another slot holds is already open.
        if ( !SDL_JoystickFromInstanceID( SDL_JoystickGetDeviceInstanceID( index ) ) )
        {
            OpenDevice( index );
            return;
        }
    }
}

// On failure m_joystick stays null, so UpdateDevice tries again on its next call.
void SdlGamepad_c::OpenDevice( int index )
{
    if ( SDL_IsGameController( index ) )
    {
        m_controller = SDL_GameControllerOpen( index );
        if ( !m_controller )
            return;
        m_joystick = SDL_GameControllerGetJoystick( m_controller );
        char guid[kGuidTextSize] = {};
        SDL_JoystickGetGUIDString( SDL_JoystickGetDeviceGUID( index ), guid, sizeof( guid ) );
        m_type =
            IsXinputController( guid, SDL_GameControllerName( m_controller ) ) ? kTypeXinput : kTypeOther;
    }
    else
    {
        m_joystick = SDL_JoystickOpen( index );
        if ( !m_joystick )
            return;
    }
    // SDL returns a negative count on error, which becomes 0. The upper limits keep indices within
    // the pad's arrays and id ranges.
    m_axisCount = std::clamp( SDL_JoystickNumAxes( m_joystick ), 0, int( kAxisCount ) );
    m_ballCount = std::max( SDL_JoystickNumBalls( m_joystick ), 0 );
    m_hatCount = std::clamp( SDL_JoystickNumHats( m_joystick ), 0, int( kHatCount ) );
    m_buttonCount = std::clamp( SDL_JoystickNumButtons( m_joystick ), 0, int( kRawButtonCount ) );
    // Seeding with the current position keeps a direction already held at opening from being
    // latched by the next hat event. The axis flags start cleared instead, so an axis already past
    // its point latches on the first read.
    for ( int hat = 0; hat < m_hatCount; ++hat )
        m_hatValues[hat] = SDL_JoystickGetHat( m_joystick, hat );
    std::fill( std::begin( m_axisButtonsDown ), std::end( m_axisButtonsDown ), false );
    std::fill( std::begin( m_axisHalvesDown ), std::end( m_axisHalvesDown ), false );
    // The haptic device is preferred, and SDL_JoystickRumble is used just when none opens. If its
    // rumble setup fails, rumble stays off for this device.
    m_haptic = SDL_HapticOpenFromJoystick( m_joystick );
    if ( m_haptic )
        SetRumbleSupported( SDL_HapticRumbleInit( m_haptic ) == 0 );
    else
        SetRumbleSupported( SDL_JoystickHasRumble( m_joystick ) == SDL_TRUE );
}

} // namespace kel
