#pragma once
// The engine's input system: one engine system owning the keyboard, the mouse, four
// gamepad slots, the touchpad, the virtual keyboard, the touch element collection and
// the typed text. Each frame, after the window system and before audio, it updates every
// device; readers take the devices' state arrays after that. The devices are the
// backend's: it derives the concrete system and fills the slots, which start empty.

#include "core/engine/EngineSystem.h"
#include "input/InputString.h"
#include "input/TouchElementCollection.h"

namespace kel
{

class Gamepad_c;
class Keyboard_c;
class Mouse_c;
class Touchpad_c;
class VirtualKeyboard_c;

class InputSystem_c : public TEngineSystem_c<InputSystem_c>
{
public:
    static constexpr int kGamepadCount = 4;
    static constexpr float kDefaultDeadZone = 0.1f;

    InputSystem_c();
    // Updates, in order: keyboard, mouse, gamepad slots 0..3, the touchpad (the autotest
    // one when set), the virtual keyboard, the touch elements.
    void Update( float seconds ) override;
    // Releases and deletes every owned device.
    ~InputSystem_c() override;

    Keyboard_c* GetKeyboard() const { return m_keyboard; }
    Mouse_c* GetMouse() const { return m_mouse; }
    // Slot 0..3; for 0 the autotest gamepad when one is set. Null for an empty slot or an
    // index outside 0..3.
    Gamepad_c* GetGamepad( int index ) const;
    Touchpad_c* GetTouchpad() const { return m_touchpad; }
    Touchpad_c* GetAutotestTouchpad() const { return m_autotestTouchpad; }
    // The touchpad that is updated: the autotest one when set, else the owned one, or null.
    Touchpad_c* GetActiveTouchpad() const { return m_autotestTouchpad ? m_autotestTouchpad : m_touchpad; }
    VirtualKeyboard_c* GetVirtualKeyboard() const { return m_virtualKeyboard; }
    TouchElementCollection_c& GetTouchElementCollection() { return *m_touchElements; }
    InputString_c& GetInputString() { return *m_inputString; }

    // Gamepad backends read every axis whose magnitude is not above it as 0.
    float GetDeadZone() const { return m_deadZone; }
    void SetDeadZone( float deadZone ) { m_deadZone = deadZone; }

    // Devices that stand in for slot 0 and for the touchpad; not owned, null to clear.
    void SetAutotestGamepad( Gamepad_c* gamepad ) { m_autotestGamepad = gamepad; }
    void SetAutotestTouchpad( Touchpad_c* touchpad ) { m_autotestTouchpad = touchpad; }

    // Owned slots, for the backend: each takes the device and releases the one it held.
    // A gamepad index outside 0..3 is refused and the gamepad released.
    void SetKeyboard( Keyboard_c* keyboard );
    void SetMouse( Mouse_c* mouse );
    void SetGamepad( int index, Gamepad_c* gamepad );
    void SetTouchpad( Touchpad_c* touchpad );
    void SetVirtualKeyboard( VirtualKeyboard_c* virtualKeyboard );

private:
    TouchElementCollection_c* m_touchElements;      // owned
    Keyboard_c* m_keyboard = nullptr;               // owned
    Mouse_c* m_mouse = nullptr;                     // owned
    Gamepad_c* m_gamepads[kGamepadCount] = {};      // owned
    Touchpad_c* m_touchpad = nullptr;               // owned
    VirtualKeyboard_c* m_virtualKeyboard = nullptr; // owned; no backend sets it
    Gamepad_c* m_autotestGamepad = nullptr;         // not owned
    Touchpad_c* m_autotestTouchpad = nullptr;       // not owned
    InputString_c* m_inputString;                   // owned
    float m_deadZone = kDefaultDeadZone;
};

} // namespace kel
