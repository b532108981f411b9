#pragma once
// The input system on SDL2: keyboard and mouse from the state SDL keeps for the game window,
// the wheel and typed text from SDL's events, four gamepad slots over SDL's game controllers
// and joysticks, and the virtual touchpad on the mouse. The game window is itself an SDL
// window whose update drains SDL's events, so no window is wrapped here. Each update pumps
// SDL's events and updates the game controllers before the devices are updated.

#include "input/InputSystem.h"

union SDL_Event;

namespace kel
{

class SdlGamepad_c;

class SdlInputSystem_c : public InputSystem_c
{
public:
    // Makes the system with all its devices and registers it with the engine for per-frame
    // updates.
    static SdlInputSystem_c* Create();
    ~SdlInputSystem_c() override;

    void Update( float seconds ) override;
    // Closes the gamepads' devices and SDL's game-controller and haptic parts; once.
    void Shutdown() override;

    // Dropping and remaking a wrapped native window around full-screen switches: the game
    // window is SDL's own, so there is nothing to do.
    void ResetSDLWindow( [[maybe_unused]] bool drop ) {}

private:
    SdlInputSystem_c() = default;
    void Initialise();

    SdlGamepad_c* m_gamepads[kGamepadCount] = {}; // the owned slots, as SDL gamepads
    bool m_sdlStarted = false;                    // SDL's parts initialised and not yet shut down
};

// The typed-text watch: hands a text-input event's text to the system's typed text.
// Always 0.
int SDL_TEXT_Input_Filter( void* system, SDL_Event* event );

} // namespace kel
