#pragma once
// Two-finger pinch: starts on a frame where exactly two touches are live and at least one
// of them began; from then on follows those two until either ends.

#include "core/maths/Vector2.h"
#include "input/GestureRecogniser.h"

namespace kel
{

class PinchGestureRecogniser_c : public GestureRecogniser_c
{
public:
    typedef sce::Vectormath::Scalar::Aos::Vector2 Vector2_t;

    void ProcessInput() override;
    // Forgets positions and the active state; the two ids stay.
    void ResetGesture() override;

    // How the vector between the touches changed this frame; false when no pinch is under way.
    bool GetPinchDelta( Vector2_t& delta ) const;
    // How the distance between the touches changed this frame; false when no pinch is under way.
    bool GetPinchLengthDelta( float& delta ) const;

private:
    int m_firstId = 0;
    int m_secondId = 0;
    Vector2_t m_first = {};
    Vector2_t m_second = {};
    Vector2_t m_firstPrevious = {};
    Vector2_t m_secondPrevious = {};
    bool m_active = false;
};

} // namespace kel
