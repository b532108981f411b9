// Touch points of kel::Touchpad_c: registration, the per-frame phases and the area queries.

#include "input/Touchpad.h"

#include "input/InputSystem.h"
#include "input/TouchElementCollection.h"

#include <cmath>

namespace kel
{

void Touchpad_c::SetViewport( float x, float y, float width, float height, float baseWidth, float baseHeight )
{
    const float scaleX = baseWidth / width;
    const float scaleY = baseHeight / height;
    // Checked before any member is written, so a refused call leaves the whole mapping as it was.
    if ( !std::isfinite( scaleX ) || !std::isfinite( scaleY ) )
        return;
    m_baseWidth = baseWidth;
    m_baseHeight = baseHeight;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    // For x 100, width 800 and base width 400 the scale is 0.5 and the offset -50, so raw 100 maps
    // to 0 and raw 900 to 400.
    m_offsetX = -x * scaleX;
    m_offsetY = -y * scaleY;
}

void Touchpad_c::SetBaseTouchPadResolution( float width, float height )
{
    // Zero divided by itself is not a number, so this catches a zero size; an infinite one fails
    // likewise.
    if ( !std::isfinite( width / width ) || !std::isfinite( height / height ) )
        return;
    m_baseWidth = width;
    m_baseHeight = height;
    m_scaleX = 1.0f;
    m_scaleY = 1.0f;
    m_offsetX = 0.0f;
    m_offsetY = 0.0f;
}

void Touchpad_c::RegisterTouch( int id, float x, float y )
{
    // Positions are stored already mapped, so a later change of mapping does not convert touches
    // on record.
    const Point_t position = { m_scaleX * x + m_offsetX, m_scaleY * y + m_offsetY };
    // An ended touch is still found until its record is dropped. Registering its id in that time
    // carries it on as held, with its old start position.
    const int index = FindTouch( id );
    TouchPoint_s* touch = index >= 0 ? &m_touches[index] : nullptr;
    if ( !touch )
    {
        if ( m_touchCount == kMaxTouches )
            return;
        // The slot may still hold a dropped touch, so it is reset before use.
        touch = &m_touches[m_touchCount++];
        *touch = TouchPoint_s();
        touch->id = id;
        touch->startPosition = position;
        touch->previousPosition = position;
        // Decided once, at the start: a touch that later slides into or out of a dead zone keeps
        // this value.
        touch->inDeadZone = IsPointInDeadZone( position );
    }
    touch->position = position;
    touch->touched = true;
}

void Touchpad_c::Update( float seconds )
{
    for ( int i = 0; i < m_touchCount; )
    {
        TouchPoint_s& touch = m_touches[i];
        // Must be taken before the previous position is overwritten below.
        touch.delta = { touch.position.x - touch.previousPosition.x,
                        touch.position.y - touch.previousPosition.y };
        touch.previousPosition = touch.position;
        // A touch has to be registered again before every update to stay held. Missing one update
        // ends it; missing the next as well drops it, so readers can see the ended phase for one
        // frame.
        if ( touch.touched )
        {
            if ( touch.phase == kTouchPhaseNew )
                touch.phase = kTouchPhaseBegan;
            else
            {
                touch.phase = kTouchPhaseHeld;
                touch.duration += seconds;
            }
            touch.touched = false;
        }
        else if ( touch.phase == kTouchPhaseEnded )
        {
            // The last record fills the gap, and the index is not advanced because that record has
            // not had its step yet. Indexes can therefore change between updates, while ids do
            // not.
            if ( i != m_touchCount - 1 )
                touch = m_touches[m_touchCount - 1];
            --m_touchCount;
            continue;
        }
        else
            touch.phase = kTouchPhaseEnded;
        ++i;
    }
    // Runs after the loop so that elements see this frame's phases.
    if ( InputSystem_c* input = InputSystem_c::Get() )
        ProcessTouches( input->GetTouchElementCollection() );
}

void Touchpad_c::ProcessTouches( TouchElementCollection_c& collection ) const
{
    for ( int e = 0; e < collection.GetNumberOfTouchElements(); ++e )
    {
        TouchElement_c* element = collection.GetTouchElement( e );
        if ( !element )
            continue;
        for ( int i = 0; i < m_touchCount; ++i )
        {
            const TouchPoint_s& touch = m_touches[i];
            // A touch that has just begun is passed in where it landed, so a finger that moved
            // before its first update still presses the element under its start.
            if ( IsLive( touch ) )
                element->ProcessTouch( touch.phase == kTouchPhaseBegan ? touch.startPosition
                                                                       : touch.position );
        }
    }
}

bool Touchpad_c::IsAreaTouched( const Rectangle_c& area ) const
{
    // A touch registered since the last update already counts here, since only ended and dead-zone
    // touches are left out.
    for ( int i = 0; i < m_touchCount; ++i )
        if ( IsLive( m_touches[i] ) && area.IsPointInside( m_touches[i].position ) )
            return true;
    return false;
}

bool Touchpad_c::IsAreaTouched( const Point_t& minimum, const Point_t& maximum ) const
{
    for ( int i = 0; i < m_touchCount; ++i )
    {
        const Point_t& p = m_touches[i].position;
        if ( IsLive( m_touches[i] ) && minimum.x <= p.x && p.x <= maximum.x && minimum.y <= p.y &&
             p.y <= maximum.y )
            return true;
    }
    return false;
}

bool Touchpad_c::IsElementTouched( const TouchElement_c& element ) const
{
    return IsAreaTouched( element.GetRectangle() );
}

bool Touchpad_c::IsPointInDeadZone( const Point_t& point ) const
{
    for ( const Rectangle_c& zone : m_deadZones )
        if ( zone.IsPointInside( point ) )
            return true;
    return false;
}

int Touchpad_c::GetActiveTouchCount() const
{
    int count = 0;
    for ( int i = 0; i < m_touchCount; ++i )
        count += IsLive( m_touches[i] ) ? 1 : 0;
    return count;
}

int Touchpad_c::FindTouch( int id ) const
{
    // Ended touches are matched too. The -1 for an unknown id fails the range check in GetTouch,
    // which is how GetTouchById comes to return null.
    for ( int i = 0; i < m_touchCount; ++i )
        if ( m_touches[i].id == id )
            return i;
    return -1;
}

const TouchPoint_s* Touchpad_c::GetTouch( int index ) const
{
    // The pointer refers to a slot that an update may refill with another touch, so fetch it again
    // each frame.
    return index >= 0 && index < m_touchCount ? &m_touches[index] : nullptr;
}

} // namespace kel
