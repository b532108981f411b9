/*
 * Runs a single remap as a small state machine driven by Update. It first waits until no fresh
 * press is seen, then scans the permitted devices in the order keyboard, mouse, gamepad, and the
 * first usable press ends the remap. The maps are changed through the action input's Simple remap
 * functions, which also debounce the actions involved.
 */
#include "input/actions/GameActionInputRemapper.h"

#include "input/Gamepad.h"
#include "input/InputSystem.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/actions/GameActionInput.h"

namespace kel
{

namespace
{

// Mouse buttons that make a fresh press: left, right, middle.
constexpr s32 kClickButtonCount = 3;

bool IsStickDirection( s32 button )
{
    // Relies on the stick directions having consecutive codes, with kButtonStickLeft the lowest
    // and kButtonStickUp the highest.
    return button >= Gamepad_c::kButtonStickLeft && button <= Gamepad_c::kButtonStickUp;
}

// The lowest mouse button below count pressed this frame, or -1.
s32 FirstPressedButton( const Mouse_c* mouse, s32 count )
{
    for ( s32 button = 0; mouse && button < count; ++button )
    {
        if ( mouse->IsButtonPressed( button ) )
            return button;
    }
    return -1;
}

} // namespace

s32 GetFirstPressedKey( const Keyboard_c* keyboard )
{
    for ( s32 key = 0; keyboard && key < kKeyCount; ++key )
    {
        if ( keyboard->IsKeyPressed( key ) )
            return key;
    }
    // Code 0 doubles as the answer for no key, so callers cannot tell a press of key 0 from no
    // press.
    return 0;
}

bool GameActionInputRemapper_c::UsesKeyboard() const
{
    return m_device == kDeviceKeyboardAndMouse || m_device == kDeviceKeyboard || m_device == kDeviceAll;
}

bool GameActionInputRemapper_c::UsesMouse() const
{
    return m_device == kDeviceKeyboardAndMouse || m_device == kDeviceMouse || m_device == kDeviceAll;
}

bool GameActionInputRemapper_c::UsesGamepad() const
{
    return m_device == kDeviceGamepad || m_device == kDeviceAll;
}

bool GameActionInputRemapper_c::HasFreshPress( GameActionInput_c& input ) const
{
    const InputSystem_c* system = InputSystem_c::Get();
    const Keyboard_c* keyboard = system ? system->GetKeyboard() : nullptr;
    const Mouse_c* mouse = system ? system->GetMouse() : nullptr;
    const Gamepad_c* pad = UsesGamepad() ? input.GetGamepad() : nullptr;
    if ( pad && pad->IsAnyPressed() )
        return true;
    if ( UsesKeyboard() && GetFirstPressedKey( keyboard ) != 0 )
        return true;
    // Buttons beyond the first three do not hold up the start, although Update accepts them as
    // assignments.
    return UsesMouse() && FirstPressedButton( mouse, kClickButtonCount ) >= 0;
}

bool GameActionInputRemapper_c::Update( GameActionInput_c& input )
{
    // Without this wait, the press that started the remap could be assigned at once. The first
    // clean frame goes straight on to the scan below, and the wait is not entered again.
    if ( m_waitingForCleanFrame )
    {
        m_waitingForCleanFrame = HasFreshPress( input );
        if ( m_waitingForCleanFrame )
            return false;
    }

    const InputSystem_c* system = InputSystem_c::Get();
    const Keyboard_c* keyboard = system ? system->GetKeyboard() : nullptr;
    const Mouse_c* mouse = system ? system->GetMouse() : nullptr;
    const Gamepad_c* pad = UsesGamepad() ? input.GetGamepad() : nullptr;
    const bool anyDevice = ( UsesKeyboard() && keyboard ) || ( UsesMouse() && mouse ) || pad;
    // With no device to read, no press could ever end the remap, so it finishes here with the
    // mapped device still none.
    if ( !anyDevice )
        return true;

    if ( UsesKeyboard() )
    {
        const s32 key = GetFirstPressedKey( keyboard );
        // Escape is tested before the assignment, so it leaves the maps alone. The mapped device
        // is set as for a real remap and does not tell the two apart.
        if ( key == kKeyEscape )
        {
            m_mappedDevice = kDeviceKeyboard;
            return true;
        }
        if ( key != 0 )
        {
            input.SimpleKeyboardRemap( key, m_action, true );
            m_mappedDevice = kDeviceKeyboard;
            return true;
        }
    }
    if ( UsesMouse() )
    {
        const s32 button = FirstPressedButton( mouse, Mouse_c::kButtonCount );
        if ( button >= 0 )
        {
            input.SimpleMouseRemap( button, m_action, true );
            m_mappedDevice = kDeviceMouse;
            return true;
        }
    }
    if ( pad )
    {
        s32 chosen = -1;
        for ( s32 button = 0; button < Gamepad_c::kButtonCount; ++button )
        {
            if ( IsStickDirection( button ) || !pad->IsButtonPressed( button ) )
                continue;
            // Presses of different strength (a stick half crossing beside a face button) wait.
            if ( chosen >= 0 && pad->GetAnalogueButton( chosen ) != pad->GetAnalogueButton( button ) )
                return false;
            // Among presses of equal strength the highest button number wins: 3 and 9 both at 1.0
            // give 9.
            chosen = button;
        }
        if ( chosen >= 0 )
        {
            input.SimpleGamepadRemap( chosen, m_action );
            m_mappedDevice = kDeviceGamepad;
            return true;
        }
    }
    return false;
}

} // namespace kel
