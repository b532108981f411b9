#pragma once
// The touchpad made from the mouse: every frame it drops its touches and registers one
// touch for each of the left and right buttons that is down, at the mouse position. A
// press takes the next touch id; a held button therefore shows as a touch that has just
// begun on every frame.

#include "input/Touchpad.h"

namespace kel
{

class VirtualTouchpad_c : public Touchpad_c
{
public:
    void Update( float seconds ) override;

private:
    int m_leftTouchId = 0;
    int m_rightTouchId = 0;
    int m_nextId = 0;
};

} // namespace kel
