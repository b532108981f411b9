/*
 * Applies one frame of mouse movement to the view's scale or offset, with the right button taking
 * precedence over the left.
 */
#include "render/glutils/Navi.h"

#include "input/state/Mouse.h"

namespace glutils
{

namespace
{

// Down at the last two frames' ends.
bool IsHeld( const framework::Mouse& mouse, int button )
{
    // Movement in the frame of the press is ignored, as the drag has not started yet.
    return mouse.heldFrames( button ) >= 2;
}

} // namespace

void Navi::navigate( float panX, float panY, float zoomSpeed )
{
    const framework::Mouse& mouse = framework::GetMouse();
    if ( mouse.isLocked() )
        return;
    if ( IsHeld( mouse, framework::Mouse::kRight ) )
    {
        // The step grows with the scale: at scale 2, a movement of 10 and a speed of 0.01 give
        // 1.8.
        m_scale -= float( mouse.deltaY() ) * zoomSpeed * m_scale;
        // The negated test also catches a NaN scale.
        if ( !( m_scale >= m_scaleMinimum ) )
            m_scale = m_scaleMinimum;
        if ( m_scale > m_scaleMaximum )
            m_scale = m_scaleMaximum;
        if ( !( m_scale >= kMinimumScale ) )
            m_scale = kMinimumScale;
        return;
    }
    if ( IsHeld( mouse, framework::Mouse::kLeft ) )
    {
        m_offset.x -= float( mouse.deltaX() ) * panX;
        m_offset.y += float( mouse.deltaY() ) * panY;
    }
}

} // namespace glutils
