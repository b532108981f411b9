// The per-frame step of kel::Keyboard_c.

#include "input/Keyboard.h"

#include <cstring>

namespace kel
{

Keyboard_c::Keyboard_c()
{
    // The state arrays have no initializers of their own, so this gives them their first values.
    ResetState();
}

void Keyboard_c::ResetState()
{
    std::memset( m_current, 0, sizeof( m_current ) );
    std::memset( m_previous, 0, sizeof( m_previous ) );
    std::memset( m_pressed, 0, sizeof( m_pressed ) );
    std::memset( m_released, 0, sizeof( m_released ) );
    std::memset( m_repeated, 0, sizeof( m_repeated ) );
    for ( float& timer : m_repeatTimers )
        timer = 0.0f;
    m_modifiers = KeyModifiers_s();
    m_wentDown.Clear();
}

void Keyboard_c::Release()
{
    ReleaseResources();
    // The object must come from new, and nothing may touch it after this call.
    delete this;
}

void Keyboard_c::SetKeyDown( int key, bool down )
{
    if ( key >= 0 && key < kKeyCount )
        m_current[key] = down ? 1 : 0;
}

void Keyboard_c::Update( float seconds )
{
    // Copies of both arrays are kept because the step below overwrites them before the device call
    // is known to succeed.
    u8 current[kKeyCount];
    u8 previous[kKeyCount];
    std::memcpy( current, m_current, sizeof( current ) );
    std::memcpy( previous, m_previous, sizeof( previous ) );
    std::memcpy( m_previous, m_current, sizeof( m_previous ) );
    // Keys start as up, so the backend has to mark only those that are down.
    std::memset( m_current, 0, sizeof( m_current ) );

    // On failure the countdowns, modifiers and latched presses also stay as they were, so a
    // latched press waits for the next update that succeeds.
    if ( !UpdateDevice() )
    {
        std::memcpy( m_current, current, sizeof( m_current ) );
        std::memcpy( m_previous, previous, sizeof( m_previous ) );
        std::memset( m_pressed, 0, sizeof( m_pressed ) );
        std::memset( m_released, 0, sizeof( m_released ) );
        std::memset( m_repeated, 0, sizeof( m_repeated ) );
        return;
    }
    // Edges come before repeats, since StepRepeats() reads m_pressed.
    m_wentDown.FormEdges( m_current, m_previous, m_pressed, m_released );
    StepRepeats( seconds );

    KeyModifiers_s& mods = m_modifiers;
    mods.leftShift = m_current[kKeyLeftShift];
    mods.rightShift = m_current[kKeyRightShift];
    mods.shift = mods.leftShift || mods.rightShift;
    mods.leftControl = m_current[kKeyLeftControl];
    mods.rightControl = m_current[kKeyRightControl];
    mods.control = mods.leftControl || mods.rightControl;
    mods.leftAlt = m_current[kKeyLeftAlt];
    mods.rightAlt = m_current[kKeyRightAlt];
    mods.alt = mods.leftAlt || mods.rightAlt;
}

// A held key's countdown starts at the delay and restarts at the interval each time it
// runs out, which marks the key repeated for that frame.
void Keyboard_c::StepRepeats( float seconds )
{
    for ( int key = 0; key < kKeyCount; ++key )
    {
        float& timer = m_repeatTimers[key];
        m_repeated[key] = 0;
        // A press reloads the countdown without stepping it, also for a key pressed again between
        // updates. With updates 0.25 s apart and the 0.5 s delay, the first repeat comes two
        // updates after the press.
        if ( !m_current[key] || timer < 0.0f || m_pressed[key] )
        {
            timer = m_repeatDelay;
            continue;
        }
        timer -= seconds;
        if ( timer <= 0.0f )
        {
            // Time beyond zero is dropped, so a long frame gives one repeat at most.
            timer = m_repeatInterval;
            // With repeats disabled the countdown still runs; only the mark is held back.
            m_repeated[key] = m_repeatEnabled ? 1 : 0;
        }
    }
}

} // namespace kel
