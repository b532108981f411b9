// The per-frame step and analogue reads of kel::Gamepad_c.

#include "input/Gamepad.h"

#include <cstring>

namespace kel
{

namespace
{
// Per axis-half id from 164: the axis and the sign of its half.
struct AxisHalf_s
{
    int axis;
    float direction;
};
// Indexed by button id minus 164, so the rows must keep the order of Button_e: even axes list the
// negative half first, odd axes the positive half. Id 167 is row 3, the negative half of axis 1.
const AxisHalf_s kAxisHalves[Gamepad_c::kButtonCount - Gamepad_c::kButtonHalfFirst] = {
    { 0, -1.0f }, { 0, 1.0f },  { 1, 1.0f },  { 1, -1.0f }, { 2, -1.0f }, { 2, 1.0f },
    { 3, 1.0f },  { 3, -1.0f }, { 4, -1.0f }, { 4, 1.0f },  { 5, 1.0f },  { 5, -1.0f },
    { 6, -1.0f }, { 6, 1.0f },  { 7, 1.0f },  { 7, -1.0f },
};

bool CountsAsAny( int button )
{
    return button < Gamepad_c::kButtonStickLeft || button > Gamepad_c::kButtonStickUp;
}
} // namespace

Gamepad_c::Gamepad_c()
{
    // The axis and button arrays have no initialisers of their own, and the first Update copies
    // them into the previous values.
    ClearState();
}

bool Gamepad_c::GetAxisHalf( int button, int& axis, float& direction )
{
    if ( button < kButtonHalfFirst || button >= kButtonCount )
        return false;
    axis = kAxisHalves[button - kButtonHalfFirst].axis;
    direction = kAxisHalves[button - kButtonHalfFirst].direction;
    return true;
}

void Gamepad_c::Rumble( float strength, float seconds )
{
    m_rumbleStrength = strength;
    m_rumbleTime = seconds;
}

void Gamepad_c::StopRumbling()
{
    m_rumbleStrength = 0.0f;
    m_rumbleTime = 0.0f;
}

// Leaves the rumble request alone, so callers that want the pad silent as well must also call
// StopRumbling.
void Gamepad_c::ClearState()
{
    for ( int axis = 0; axis < kAxisCount; ++axis )
    {
        m_axes[axis] = 0.0f;
        m_previousAxes[axis] = 0.0f;
    }
    std::memset( m_current, 0, sizeof( m_current ) );
    std::memset( m_pressed, 0, sizeof( m_pressed ) );
    std::memset( m_released, 0, sizeof( m_released ) );
    std::memset( m_previous, 0, sizeof( m_previous ) );
    m_connected = false;
    m_anyPressed = false;
    m_anyDown = false;
    m_wentDown.Clear();
}

void Gamepad_c::ResetState()
{
    ClearState();
    // StopRumbling is virtual, so this reaches a backend's override and not just the stored
    // request.
    StopRumbling();
}

void Gamepad_c::Release()
{
    // Must come before the delete, because a virtual call from the base destructor would no longer
    // reach the backend's override. The object has to come from new and must not be used after
    // Release.
    ReleaseResources();
    delete this;
}

void Gamepad_c::SetAxis( int axis, float value )
{
    if ( IsAxis( axis ) )
        m_axes[axis] = value;
}

void Gamepad_c::SetButtonDown( int button, bool down )
{
    if ( button >= 0 && button < kButtonCount )
        m_current[button] = down ? 1 : 0;
}

void Gamepad_c::Update()
{
    // The old state is saved before it is blanked. The backend then writes into zeroed arrays, so
    // a button or axis it does not report reads as up or centred.
    std::memcpy( m_previousAxes, m_axes, sizeof( m_previousAxes ) );
    std::memcpy( m_previous, m_current, sizeof( m_previous ) );
    std::memset( m_current, 0, sizeof( m_current ) );
    for ( float& axis : m_axes )
        axis = 0.0f;
    m_connected = false;
    m_anyPressed = false;
    m_anyDown = false;

    UpdateDevice();
    if ( !m_connected )
    {
        // This wipes the previous buttons and pending latches too, so buttons held when the pad
        // dropped out are not passed to FormEdges as having been down.
        ClearState();
        StopRumbling();
    }
    // Runs after the device has reported and before the any-pressed and any-down flags are
    // gathered, since those read its results.
    m_wentDown.FormEdges( m_current, m_previous, m_pressed, m_released );
    if ( m_rumbleTime > 0.0f )
    {
        // Time is counted per call and not measured: a request of 0.5 seconds lasts about 30
        // updates, whatever the frame rate.
        m_rumbleTime -= kRumbleStep;
        if ( m_rumbleTime <= 0.0f )
        {
            m_rumbleTime = 0.0f;
            StopRumbling();
        }
    }
    for ( int button = 0; button < kButtonCount; ++button )
    {
        if ( CountsAsAny( button ) )
        {
            m_anyPressed = m_anyPressed || m_pressed[button];
            m_anyDown = m_anyDown || m_current[button];
        }
    }
}

float Gamepad_c::GetAnalogueButton( int button ) const
{
    int axis = 0;
    float direction = 0.0f;
    if ( GetAxisHalf( button, axis, direction ) )
    {
        // Multiplying by the direction makes the wanted half positive, and the other half is cut
        // to 0. With axis 1 at -0.6, id 167 gives 0.6 and id 166 gives 0.
        const float value = m_axes[axis] * direction;
        return value > 0.0f ? value : 0.0f;
    }
    return IsButtonDown( button ) ? 1.0f : 0.0f;
}

} // namespace kel
