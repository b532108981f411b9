#pragma once
// The input the application shell reads, from SDL's keyboard and mouse state: an engine
// system updated every frame, after the window has drained SDL's events. Without SDL's
// video part (a headless run) nothing is ever down and the mouse is never updated. Keys
// are the engine's key codes; only the keys the shell reads are mapped.

#include "Core/Common/Types.h"
#include "Core/Engine/EngineSystem.h"

namespace kel
{

class Keyboard_c
{
public:
    static constexpr int kKeyCount = 256;
    static constexpr u8 kKeyQ = 0x10; // first letter key of the top letter row
    static constexpr u8 kKeyF = 0x21;

    bool IsDown( u8 key ) const { return m_down[key]; }
    // Went down since the previous update.
    bool WasPressed( u8 key ) const { return m_pressed[key]; }
    bool IsLeftAltDown() const { return m_leftAlt; }

    // New states: edges from the previous ones.
    void SetKey( u8 key, bool down );
    void SetLeftAlt( bool down ) { m_leftAlt = down; }

private:
    bool m_down[kKeyCount] = {};    // per key code
    bool m_pressed[kKeyCount] = {}; // per key code: went down at the last update
    bool m_leftAlt = false;         // left Alt modifier down
};

struct MouseState_s
{
    bool updated = false; // changed at the last update
    bool left = false;    // buttons down
    bool right = false;
    bool middle = false;
    int x = 0; // window pixels
    int y = 0;
};

class SdlInputSystem_c : public TEngineSystem_c<SdlInputSystem_c>
{
public:
    // Makes the system and registers it with the engine for per-frame updates.
    static SdlInputSystem_c* Create();

    void Update( float seconds ) override;

    const Keyboard_c& GetKeyboard() const { return m_keyboard; }
    // Null until SDL's video part is running.
    const MouseState_s* GetMouse() const { return m_haveMouse ? &m_mouse : nullptr; }

private:
    SdlInputSystem_c() = default;

    Keyboard_c m_keyboard;
    MouseState_s m_mouse;
    bool m_haveMouse = false; // SDL's video part was running at an update
};

} // namespace kel
