#pragma once
// The platform-neutral keyboard. Per engine key code (Key_e) it keeps the current,
// previous, pressed-this-frame and released-this-frame bytes, a repeat countdown and the
// modifier summary. A backend derives from it and sets the current bytes in UpdateDevice;
// Update forms everything else. Key codes outside 0..255 read as up and are never written.

#include "core/common/Types.h"
#include "input/Key.h"
#include "input/PressLatch.h"

namespace kel
{

struct KeyModifiers_s
{
    bool shift = false; // either shift key
    bool leftShift = false;
    bool rightShift = false;
    bool control = false; // either control key
    bool leftControl = false;
    bool rightControl = false;
    bool alt = false; // either alt key
    bool leftAlt = false;
    bool rightAlt = false;
};

class Keyboard_c
{
public:
    static constexpr float kDefaultRepeatDelay = 0.5f;    // seconds before the first repeat
    static constexpr float kDefaultRepeatInterval = 0.1f; // seconds between repeats

    Keyboard_c();
    Keyboard_c( const Keyboard_c& ) = delete;
    Keyboard_c& operator=( const Keyboard_c& ) = delete;

    // Key code to character and back; the base knows no characters and answers 0.
    virtual int ToAscii( [[maybe_unused]] int key ) const { return 0; }
    virtual int FromAscii( [[maybe_unused]] int character ) const { return 0; }
    // The per-frame step (seconds since the last): previous takes current, the backend
    // gives fresh state, edges, repeats and modifiers follow. A failed device call keeps
    // the previous frame's state and reports no edges.
    virtual void Update( float seconds );
    virtual ~Keyboard_c() = default;
    virtual void ReleaseResources() {}
    // Sets the current bytes of the keys that are down; false when the device failed.
    virtual bool UpdateDevice() { return true; }
    virtual void Acquire( [[maybe_unused]] bool acquire ) {}

    // Clears the state, the repeat countdowns and the modifiers (not the repeat settings).
    void ResetState();
    // For the backend's event handling: the key went down (after being up) since the last
    // update. The next update whose device call succeeds reports it down and pressed, even
    // when it was down at the last update or is up again by then (PressLatch.h).
    void OnKeyDown( int key ) { m_wentDown.Latch( key ); }
    // ReleaseResources, then deletes the object.
    void Release();

    bool IsKeyDown( int key ) const { return Read( m_current, key ); }
    bool WasKeyDown( int key ) const { return Read( m_previous, key ); } // at the previous update
    bool IsKeyPressed( int key ) const { return Read( m_pressed, key ); }
    bool IsKeyReleased( int key ) const { return Read( m_released, key ); }
    // Held long enough that its repeat countdown ran out at the last update.
    bool IsKeyRepeated( int key ) const { return Read( m_repeated, key ); }
    const KeyModifiers_s& GetModifiers() const { return m_modifiers; }

    // The state arrays, kKeyCount bytes each, 0 or 1.
    const u8* GetCurrentKeys() const { return m_current; }
    const u8* GetPreviousKeys() const { return m_previous; }
    const u8* GetPressedKeys() const { return m_pressed; }
    const u8* GetReleasedKeys() const { return m_released; }

    bool IsRepeatEnabled() const { return m_repeatEnabled; }
    void SetRepeatEnabled( bool enabled ) { m_repeatEnabled = enabled; }
    float GetRepeatDelay() const { return m_repeatDelay; }
    float GetRepeatInterval() const { return m_repeatInterval; }

protected:
    // For UpdateDevice: marks a key down (or up) in the current state.
    void SetKeyDown( int key, bool down = true );

private:
    static bool Read( const u8* keys, int key ) { return key >= 0 && key < kKeyCount && keys[key] != 0; }
    void StepRepeats( float seconds );

    u8 m_current[kKeyCount];
    u8 m_previous[kKeyCount];
    u8 m_pressed[kKeyCount];
    u8 m_released[kKeyCount];
    u8 m_repeated[kKeyCount];        // repeat countdown ran out at the last update
    float m_repeatTimers[kKeyCount]; // seconds left per key
    KeyModifiers_s m_modifiers;
    PressLatch_c<kKeyCount> m_wentDown; // keys that went down since the last update
    bool m_repeatEnabled = true;
    float m_repeatDelay = kDefaultRepeatDelay;
    float m_repeatInterval = kDefaultRepeatInterval;
};

} // namespace kel
