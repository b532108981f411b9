#pragma once
// A gesture read from the touchpad once per frame.

namespace kel
{

class GestureRecogniser_c
{
public:
    GestureRecogniser_c() = default;
    GestureRecogniser_c( const GestureRecogniser_c& ) = delete;
    GestureRecogniser_c& operator=( const GestureRecogniser_c& ) = delete;
    virtual ~GestureRecogniser_c() = default;

    virtual void ProcessInput() = 0;
    virtual void ResetGesture() = 0;

    int GetGestureState() const { return m_gestureState; }

protected:
    int m_gestureState = 0; // 0 when no gesture is under way
};

} // namespace kel
