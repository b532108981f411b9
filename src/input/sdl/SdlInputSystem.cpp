/*
 * Starts SDL's game-controller and haptic parts, creates the devices and registers for updates.
 * Pumping SDL's events runs the watches, so presses, wheel steps and typed text are gathered
 * before the base class updates the devices that consume them. Shutdown works off m_sdlStarted,
 * which Initialise sets.
 */
#include "input/sdl/SdlInputSystem.h"

#include "input/VirtualTouchpad.h"
#include "input/sdl/SdlGamepad.h"
#include "input/sdl/SdlKeyboard.h"
#include "input/sdl/SdlMouse.h"

#include <SDL2/SDL.h>

namespace kel
{

int SDL_TEXT_Input_Filter( void* system, SDL_Event* event )
{
    if ( event->type == SDL_TEXTINPUT )
        static_cast<SdlInputSystem_c*>( system )->GetInputString().AddChar( event->text.text );
    return 0;
}

SdlInputSystem_c* SdlInputSystem_c::Create()
{
    SdlInputSystem_c* system = new SdlInputSystem_c;
    system->Initialise();
    return system;
}

SdlInputSystem_c::~SdlInputSystem_c()
{
    Shutdown();
}

void SdlInputSystem_c::Initialise()
{
    SDL_InitSubSystem( SDL_INIT_GAMECONTROLLER );
    SDL_InitSubSystem( SDL_INIT_HAPTIC );
    m_sdlStarted = true;
    if ( SDL_IsScreenSaverEnabled() )
        SDL_DisableScreenSaver();
    SetKeyboard( new SdlKeyboard_c );
    SetMouse( new SdlMouse_c );
    SetTouchpad( new VirtualTouchpad_c );
    for ( int slot = 0; slot < kGamepadCount; ++slot )
    {
        m_gamepads[slot] = new SdlGamepad_c;
        SetGamepad( slot, m_gamepads[slot] );
    }
    SDL_AddEventWatch( SDL_TEXT_Input_Filter, this );
    RegisterSystem( true );
}

void SdlInputSystem_c::Update( float seconds )
{
    SDL_PumpEvents();
    SDL_GameControllerUpdate();
    InputSystem_c::Update( seconds );
}

void SdlInputSystem_c::Shutdown()
{
    // The destructor calls this too, so after an explicit Shutdown the second call must return
    // here.
    if ( !m_sdlStarted )
        return;
    m_sdlStarted = false;
    SDL_DelEventWatch( SDL_TEXT_Input_Filter, this );
    // SDL closes what is still open when its part stops, so the slots let go first.
    for ( SdlGamepad_c* gamepad : m_gamepads )
        gamepad->ReleaseResources();
    // SDL counts the starts of each part, so these two quits pair with the two inits in
    // Initialise.
    SDL_QuitSubSystem( SDL_INIT_HAPTIC );
    SDL_QuitSubSystem( SDL_INIT_GAMECONTROLLER );
}

} // namespace kel
