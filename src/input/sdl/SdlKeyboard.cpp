/*
 * Feeds the engine keyboard from SDL in two ways that share s_KeyMappings. The event watch reports
 * each fresh key-down as it arrives, while UpdateDevice polls the state array for what is held
 * now. The constructor fills the reverse table that ToAscii reads.
 */
#include "input/sdl/SdlKeyboard.h"

#include "input/sdl/SdlKeyMappings.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keyboard.h>

#include <algorithm>

namespace kel
{

SdlKeyboard_c::StateSource_t SdlKeyboard_c::s_GetState = SDL_GetKeyboardState;

int SDL_KEYBOARD_Key_Filter( void* keyboard, SDL_Event* event )
{
    if ( event->type == SDL_KEYDOWN && !event->key.repeat )
        static_cast<SdlKeyboard_c*>( keyboard )
            ->OnKeyDown( SdlKeyboard_c::TranslateKeyCode( event->key.keysym.scancode ) );
    return 0;
}

SdlKeyboard_c::SdlKeyboard_c()
{
    BuildReverseKeyMappings();
    SDL_AddEventWatch( SDL_KEYBOARD_Key_Filter, this );
}

SdlKeyboard_c::~SdlKeyboard_c()
{
    SDL_DelEventWatch( SDL_KEYBOARD_Key_Filter, this );
}

int SdlKeyboard_c::ToAscii( int key ) const
{
    if ( key < 0 || key >= kKeyCount )
        return 0;
    const SDL_Keycode code = SDL_GetKeyFromScancode( SDL_Scancode( s_ReverseKeyMappings[key] ) );
    // SDL sets bit 30 in the codes of keys without a character, so F1 fails this test and gives 0.
    return code >= 0 && code < 256 ? code : 0;
}

bool SdlKeyboard_c::UpdateDevice()
{
    int count = 0;
    const Uint8* state = s_GetState( &count );
    // SDL's array may be longer than the table, so the shorter length bounds both reads.
    const int last = std::min( count, kSdlScancodeCount );
    for ( int scancode = 0; scancode < last; ++scancode )
    {
        if ( state[scancode] )
            SetKeyDown( s_KeyMappings[scancode] );
    }
    return true;
}

int SdlKeyboard_c::TranslateKeyCode( int scancode )
{
    return scancode >= 0 && scancode < kSdlScancodeCount ? s_KeyMappings[scancode] : 0;
}

} // namespace kel
