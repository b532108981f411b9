#pragma once
// The mouse on SDL: position and buttons from SDL's mouse state (through a replaceable state
// source), and from SDL's events, which watches see as they come, the wheel steps added up
// between updates and the buttons that went down since the last one.

#include "input/Mouse.h"

#include <SDL2/SDL_stdinc.h>

union SDL_Event;

namespace kel
{

class SdlMouse_c : public Mouse_c
{
public:
    // SDL's button mask and the position in the window; SDL_GetMouseState unless a test
    // replaces it.
    using StateSource_t = Uint32 ( * )( int* x, int* y );
    static StateSource_t s_GetState;

    // Starts watching SDL's events for the wheel and the buttons.
    SdlMouse_c();
    ~SdlMouse_c() override;

    void OnMouseWheel( int axis, int steps ) override;
    bool UpdateDevice() override;

private:
    s32 m_wheelSteps[kAxisCount] = {}; // added up since the last update
};

// The wheel watch: hands a wheel event's x and y steps to the mouse. Always 0.
int SDL_MOUSE_Wheel_Filter( void* mouse, SDL_Event* event );
// The button watch: hands the mouse the left, middle or right button of a button-down event.
// Always 0.
int SDL_MOUSE_Button_Filter( void* mouse, SDL_Event* event );

} // namespace kel
