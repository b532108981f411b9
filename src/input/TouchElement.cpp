// The state step of kel::TouchElement_c.

#include "input/TouchElement.h"

#include "input/InputInterfaceSystem.h"
#include "input/InputLayer.h"

namespace kel
{

TouchElement_c::TouchElement_c( const Rectangle_c& rectangle, bool draggable, int layer )
    : m_rectangle( rectangle ), m_draggable( draggable ), m_layer( layer )
{
}

void TouchElement_c::ProcessTouch( const Point_t& point )
{
    if ( !m_rectangle.IsPointInside( point ) )
        return;
    m_touched = true;
    // The first touch of a press has no earlier point to compare with, so it serves as its own
    // previous one. Otherwise a draggable element would jump by the distance from the kNoTouch
    // position.
    const bool fresh = m_state == kTouchElementNone || m_state == kTouchElementIdle ||
                       m_state == kTouchElementReleasedInside;
    m_previousTouch = fresh ? point : m_lastTouch;
    m_lastTouch = point;
}

void TouchElement_c::Move( const Point_t& offset )
{
    const Point_t& centre = m_rectangle.GetPosition();
    m_rectangle.SetPosition( { centre.x + offset.x, centre.y + offset.y } );
}

void TouchElement_c::BecomeIdle()
{
    m_state = kTouchElementIdle;
    m_lastTouch = kNoTouch;
    m_previousTouch = kNoTouch;
    m_time = 0.0f;
}

void TouchElement_c::Update( float seconds )
{
    const InputInterfaceSystem_c* layers = InputInterfaceSystem_c::Get();
    // While the current layer is below the element's own, the element is forced idle, which also
    // abandons a press or drag in progress without a released state.
    if ( layers && layers->GetCurrentLayer() < m_layer && m_layer != kInputLayerAll )
    {
        BecomeIdle();
        return;
    }
    m_previousState = m_state;
    if ( m_touched )
    {
        switch ( m_state )
        {
        case kTouchElementPressed:
            m_state = kTouchElementHeld;
            // The time runs on from the press through held and dragging; only a new press or
            // becoming idle sets it back to 0.
            m_time += seconds;
            break;
        case kTouchElementHeld:
        {
            // Measured from the press position, so slow movement adds up over frames. An offset of
            // (10, 12) gives 244 and stays held; (12, 12) gives 288 and starts the drag.
            const float dx = m_lastTouch.x - m_pressPosition.x;
            const float dy = m_lastTouch.y - m_pressPosition.y;
            if ( dx * dx + dy * dy > kDragStartDistanceSquared )
                m_state = kTouchElementDragging;
            m_time += seconds;
            break;
        }
        case kTouchElementDragging:
            m_time += seconds;
            break;
        // Idle, never updated and both released states all start a new press here.
        default:
            m_state = kTouchElementPressed;
            m_pressPosition = m_lastTouch;
            m_time = 0.0f;
            break;
        }
    }
    else if ( m_state == kTouchElementPressed || m_state == kTouchElementHeld ||
              m_state == kTouchElementDragging )
        m_state = m_rectangle.IsPointInside( m_lastTouch ) ? kTouchElementReleasedInside
                                                           : kTouchElementReleasedOutside;
    else
        BecomeIdle();

    // A draggable element moves with the touch from the first change of position, without waiting
    // for the 16 units. A disabled element still goes through its states but is not moved.
    if ( m_enabled && m_touched && m_draggable && m_state != kTouchElementNone &&
         m_state != kTouchElementIdle && m_state != kTouchElementReleasedInside )
    {
        const Point_t movement = { m_lastTouch.x - m_previousTouch.x, m_lastTouch.y - m_previousTouch.y };
        Move( movement );
        if ( movement.x != 0.0f || movement.y != 0.0f )
            m_state = kTouchElementDragging;
    }
    // Each update needs a new ProcessTouch call to count as touched; without one, a pressed
    // element is released.
    m_touched = false;
}

} // namespace kel
