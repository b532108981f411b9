/*
 * Samples SDL's keyboard and mouse once per update and keeps held keys, newly pressed keys and a
 * mouse snapshot. It reads state rather than events, so SDL's queue must be drained earlier in the
 * frame for the values to be fresh.
 */
#include "Input/Sdl/SdlInputSystem.h"

#include <SDL2/SDL.h>

namespace kel
{

namespace
{
struct KeyMapping_s
{
    SDL_Scancode scancode; // SDL's key
    u8 key;                // the engine's key code
};

const KeyMapping_s kKeyMappings[] = {
    { SDL_SCANCODE_Q, Keyboard_c::kKeyQ },
    { SDL_SCANCODE_F, Keyboard_c::kKeyF },
};
} // namespace

void Keyboard_c::SetKey( u8 key, bool down )
{
    // The edge is worked out before m_down is overwritten, as it needs the previous state. A key
    // held for three updates gives pressed true, false, false.
    m_pressed[key] = down && !m_down[key];
    m_down[key] = down;
}

SdlInputSystem_c* SdlInputSystem_c::Create()
{
    SdlInputSystem_c* input = new SdlInputSystem_c;
    input->RegisterSystem( true );
    return input;
}

void SdlInputSystem_c::Update( [[maybe_unused]] float seconds )
{
    if ( SDL_WasInit( SDL_INIT_VIDEO ) == 0 )
        return;
    const Uint8* keys = SDL_GetKeyboardState( nullptr );
    for ( const KeyMapping_s& mapping : kKeyMappings )
        m_keyboard.SetKey( mapping.key, keys[mapping.scancode] != 0 );
    m_keyboard.SetLeftAlt( keys[SDL_SCANCODE_LALT] != 0 );

    MouseState_s mouse;
    const Uint32 buttons = SDL_GetMouseState( &mouse.x, &mouse.y );
    mouse.left = ( buttons & SDL_BUTTON( SDL_BUTTON_LEFT ) ) != 0;
    mouse.middle = ( buttons & SDL_BUTTON( SDL_BUTTON_MIDDLE ) ) != 0;
    mouse.right = ( buttons & SDL_BUTTON( SDL_BUTTON_RIGHT ) ) != 0;
    // The first snapshot counts as updated whatever it holds, because there is no earlier one to
    // compare with.
    mouse.updated = !m_haveMouse || mouse.x != m_mouse.x || mouse.y != m_mouse.y ||
                    mouse.left != m_mouse.left || mouse.middle != m_mouse.middle ||
                    mouse.right != m_mouse.right;
    m_mouse = mouse;
    m_haveMouse = true;
}

} // namespace kel
