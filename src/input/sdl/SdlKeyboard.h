#pragma once
// The keyboard on SDL: each update reads SDL's key state array (through a replaceable state
// source) and marks the engine key of every scancode that is down.

#include "input/Keyboard.h"

#include <SDL2/SDL_stdinc.h>

namespace kel
{

class SdlKeyboard_c : public Keyboard_c
{
public:
    // SDL's key state array and its length; SDL_GetKeyboardState unless a test replaces it.
    using StateSource_t = const Uint8* (*)( int* count );
    static StateSource_t s_GetState;

    // Builds the reverse key table.
    SdlKeyboard_c();

    // The character SDL's key map gives the key, when below 256; else 0.
    int ToAscii( int key ) const override;
    bool UpdateDevice() override;

    // The engine key of a scancode; 0 for one outside the table.
    static int TranslateKeyCode( int scancode );
};

} // namespace kel
