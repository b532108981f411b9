// The per-frame step of kel::Mouse_c.

#include "input/Mouse.h"

#include <cstring>

namespace kel
{

Mouse_c::Mouse_c()
{
    // The button, position and wheel arrays have no initialisers in the class, so this call gives
    // them their first values.
    ResetState();
}

void Mouse_c::ResetState()
{
    std::memset( m_current, 0, sizeof( m_current ) );
    std::memset( m_previous, 0, sizeof( m_previous ) );
    std::memset( m_pressed, 0, sizeof( m_pressed ) );
    std::memset( m_released, 0, sizeof( m_released ) );
    for ( int axis = 0; axis < kAxisCount; ++axis )
    {
        m_position[axis] = 0;
        m_previousPosition[axis] = 0;
        m_movement[axis] = 0.0f;
        m_wheel[axis] = 0;
    }
    m_wentDown.Clear();
}

void Mouse_c::Release()
{
    // The virtual call must come before the delete, while the derived backend still exists. The
    // object must come from new, and nothing may use it afterwards.
    ReleaseResources();
    delete this;
}

void Mouse_c::SetButtonDown( int button, bool down )
{
    if ( button >= 0 && button < kButtonCount )
        m_current[button] = down ? 1 : 0;
}

void Mouse_c::SetPosition( int x, int y, int z )
{
    m_position[kAxisX] = x;
    m_position[kAxisY] = y;
    m_position[kAxisZ] = z;
}

void Mouse_c::SetWheel( int axis, int steps )
{
    if ( IsAxis( axis ) )
        m_wheel[axis] = steps;
}

void Mouse_c::Update()
{
    // Both copies must come before the clears, or last frame's state is lost. After the clears the
    // backend need only report buttons that are down.
    std::memcpy( m_previousPosition, m_position, sizeof( m_previousPosition ) );
    std::memcpy( m_previous, m_current, sizeof( m_previous ) );
    std::memset( m_position, 0, sizeof( m_position ) );
    std::memset( m_current, 0, sizeof( m_current ) );
    m_valid = UpdateDevice();
    // For a button down last update, then released and pressed again, the latch gives pressed 1
    // and released 0. FormEdges also empties the latch, so a failed update keeps its presses
    // waiting.
    if ( m_valid )
        m_wentDown.FormEdges( m_current, m_previous, m_pressed, m_released );
    else
    {
        // A failed device call reports no edges rather than repeating the last frame's.
        std::memset( m_pressed, 0, sizeof( m_pressed ) );
        std::memset( m_released, 0, sizeof( m_released ) );
    }
}

} // namespace kel
