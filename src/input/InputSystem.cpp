// The per-frame update and device slots of kel::InputSystem_c.

#include "input/InputSystem.h"

#include "input/Gamepad.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/Touchpad.h"
#include "input/VirtualKeyboard.h"

namespace kel
{

// Both objects exist from here to the destructor, so their getters can return references without a
// null test.
InputSystem_c::InputSystem_c()
    : m_touchElements( new TouchElementCollection_c ), m_inputString( new InputString_c )
{
}

InputSystem_c::~InputSystem_c()
{
    // Passing null releases whatever the slot holds. The autotest devices are left alone, as they
    // are not owned.
    SetKeyboard( nullptr );
    SetMouse( nullptr );
    SetTouchpad( nullptr );
    SetVirtualKeyboard( nullptr );
    delete m_touchElements;
    delete m_inputString;
    for ( int i = 0; i < kGamepadCount; ++i )
        SetGamepad( i, nullptr );
}

void InputSystem_c::Update( float seconds )
{
    if ( m_keyboard )
        m_keyboard->Update( seconds );
    if ( m_mouse )
        m_mouse->Update();
    for ( Gamepad_c* gamepad : m_gamepads )
        if ( gamepad )
            gamepad->Update();
    // While an autotest touchpad is set, the owned one is not updated and keeps its state.
    if ( Touchpad_c* touchpad = GetActiveTouchpad() )
        touchpad->Update( seconds );
    if ( m_virtualKeyboard )
        m_virtualKeyboard->Update();
    m_touchElements->UpdateTouchElements( seconds );
}

Gamepad_c* InputSystem_c::GetGamepad( int index ) const
{
    if ( index == 0 && m_autotestGamepad )
        return m_autotestGamepad;
    return index >= 0 && index < kGamepadCount ? m_gamepads[index] : nullptr;
}

void InputSystem_c::SetKeyboard( Keyboard_c* keyboard )
{
    // Setting the device already held must not release it, because Release() deletes the object
    // and the slot would then point at freed memory.
    if ( m_keyboard && m_keyboard != keyboard )
        m_keyboard->Release();
    m_keyboard = keyboard;
}

void InputSystem_c::SetMouse( Mouse_c* mouse )
{
    if ( m_mouse && m_mouse != mouse )
        m_mouse->Release();
    m_mouse = mouse;
}

void InputSystem_c::SetGamepad( int index, Gamepad_c* gamepad )
{
    if ( index < 0 || index >= kGamepadCount )
    {
        // Ownership passes with the call even when the index is refused, so the caller must not
        // use the gamepad afterwards.
        if ( gamepad )
            gamepad->Release();
        return;
    }
    if ( m_gamepads[index] && m_gamepads[index] != gamepad )
        m_gamepads[index]->Release();
    m_gamepads[index] = gamepad;
}

void InputSystem_c::SetTouchpad( Touchpad_c* touchpad )
{
    if ( m_touchpad && m_touchpad != touchpad )
        m_touchpad->Release();
    m_touchpad = touchpad;
}

void InputSystem_c::SetVirtualKeyboard( VirtualKeyboard_c* virtualKeyboard )
{
    if ( m_virtualKeyboard && m_virtualKeyboard != virtualKeyboard )
        m_virtualKeyboard->Release();
    m_virtualKeyboard = virtualKeyboard;
}

} // namespace kel
