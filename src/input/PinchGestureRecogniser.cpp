/*
 * Follows two fingers on the active touchpad and measures how the line between them changes from
 * frame to frame. ProcessInput picks the pair, remembers it by touch id and stores each finger's
 * present and previous position; the two queries only compare those stored values. It relies on
 * the phases and deltas that the touchpad's update works out, so it belongs after that update.
 */
#include "input/PinchGestureRecogniser.h"

#include "input/InputSystem.h"
#include "input/Touchpad.h"

#include <cmath>

namespace kel
{

namespace
{
typedef PinchGestureRecogniser_c::Vector2_t Vector2_t;

Vector2_t Difference( const Vector2_t& a, const Vector2_t& b )
{
    return { a.x - b.x, a.y - b.y };
}

float Length( const Vector2_t& v )
{
    return std::sqrt( v.x * v.x + v.y * v.y );
}
} // namespace

void PinchGestureRecogniser_c::ProcessInput()
{
    const InputSystem_c* input = InputSystem_c::Get();
    const Touchpad_c* touchpad = input ? input->GetActiveTouchpad() : nullptr;
    if ( !touchpad )
        return;
    if ( !m_active )
    {
        if ( touchpad->GetTouchCount() == 0 )
        {
            ResetGesture();
            return;
        }
        // Live touches take the two places in order; one that began beyond them makes too many.
        int places[2] = {};
        // Two live touches leave this at 2. A third that has just begun sets it to 3, which fails
        // the test below.
        int taken = 0;
        bool began = false;
        for ( int i = 0; i < touchpad->GetTouchCount(); ++i )
        {
            const TouchPoint_s& touch = *touchpad->GetTouch( i );
            if ( touch.phase == kTouchPhaseEnded )
                continue;
            began = began || touch.phase == kTouchPhaseBegan;
            if ( taken < 2 )
                places[taken++] = touch.id;
            else if ( touch.phase == kTouchPhaseBegan )
                taken = 3;
        }
        if ( !began || taken != 2 )
        {
            ResetGesture();
            return;
        }
        m_firstId = places[0];
        m_secondId = places[1];
        m_active = true;
    }
    // Looked up by id each time, because the touchpad moves records between indexes when it drops
    // one.
    const TouchPoint_s* first = touchpad->GetTouchById( m_firstId );
    const TouchPoint_s* second = touchpad->GetTouchById( m_secondId );
    if ( !first || !second )
    {
        ResetGesture();
        return;
    }
    // Position minus delta is where the touch was one touchpad update earlier.
    m_firstPrevious = Difference( first->position, first->delta );
    m_secondPrevious = Difference( second->position, second->delta );
    m_first = first->position;
    m_second = second->position;
}

void PinchGestureRecogniser_c::ResetGesture()
{
    m_gestureState = 0;
    m_first = {};
    m_second = {};
    m_firstPrevious = {};
    m_secondPrevious = {};
    m_active = false;
}

bool PinchGestureRecogniser_c::GetPinchDelta( Vector2_t& delta ) const
{
    if ( !m_active )
        return false;
    // If the line between the touches goes from (30, 40) to (60, 80), the result is (30, 40). Both
    // fingers moving alike cancel out to zero.
    delta = Difference( Difference( m_second, m_first ), Difference( m_secondPrevious, m_firstPrevious ) );
    return true;
}

bool PinchGestureRecogniser_c::GetPinchLengthDelta( float& delta ) const
{
    if ( !m_active )
        return false;
    // With the same numbers the lengths are 50 and 100, so the result is 50. Turning the pair
    // without spreading it gives about 0 here, though GetPinchDelta still reports a change.
    delta =
        Length( Difference( m_second, m_first ) ) - Length( Difference( m_secondPrevious, m_firstPrevious ) );
    return true;
}

} // namespace kel
