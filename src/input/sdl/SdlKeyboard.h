#pragma once
// The keyboard on SDL: each update reads SDL's key state array (through a replaceable state
// source) and marks the engine key of every scancode that is down; an SDL event watch
// latches the keys that went down since the last update.

#include "input/Keyboard.h"

#include <SDL2/SDL_stdinc.h>

union SDL_Event;

namespace kel
{

class SdlKeyboard_c : public Keyboard_c
{
public:
    // SDL's key state array and its length; SDL_GetKeyboardState unless a test replaces it.
    using StateSource_t = const Uint8* (*)( int* count );
    static StateSource_t s_GetState;

    // Builds the reverse key table and starts watching SDL's events for keys going down.
    SdlKeyboard_c();
    ~SdlKeyboard_c() override;

    // The character SDL's key map gives the key, when below 256; else 0.
    int ToAscii( int key ) const override;
    bool UpdateDevice() override;

    // The engine key of a scancode; 0 for one outside the table.
    static int TranslateKeyCode( int scancode );
};

// The key watch: hands the keyboard the engine key of a key-down event, not of its repeats.
// Always 0.
int SDL_KEYBOARD_Key_Filter( void* keyboard, SDL_Event* event );

} // namespace kel
