// Mouse buttons as touches: kel::VirtualTouchpad_c.

#include "input/VirtualTouchpad.h"

#include "input/InputSystem.h"
#include "input/Mouse.h"

namespace kel
{

void VirtualTouchpad_c::Update( float seconds )
{
    // Touches are dropped before the mouse is looked up, so a frame without an input system or
    // mouse ends with none rather than with stale ones.
    ResetTouchPoints();
    InputSystem_c* input = InputSystem_c::Get();
    const Mouse_c* mouse = input ? input->GetMouse() : nullptr;
    if ( !mouse )
        return;
    const float x = float( mouse->GetPosition( Mouse_c::kAxisX ) );
    const float y = float( mouse->GetPosition( Mouse_c::kAxisY ) );
    // Right is handled before left: if both go down in one frame with m_nextId at 4, right gets 4
    // and left 5.
    if ( mouse->IsButtonPressed( Mouse_c::kButtonRight ) )
        m_rightTouchId = m_nextId++;
    if ( mouse->IsButtonDown( Mouse_c::kButtonRight ) )
        RegisterTouch( m_rightTouchId, x, y );
    if ( mouse->IsButtonPressed( Mouse_c::kButtonLeft ) )
        m_leftTouchId = m_nextId++;
    if ( mouse->IsButtonDown( Mouse_c::kButtonLeft ) )
        RegisterTouch( m_leftTouchId, x, y );
    Touchpad_c::Update( seconds );
}

} // namespace kel
