/*
 * Looks up the whole text as one key name, splitting off no modifiers.
 */
#include "input/script/KeyboardShortcut.h"

#include "input/state/KeyNames.h"

namespace nimbus_input
{

bool KeyboardShortcut::parse( const char* text )
{
    modifiers = 0;
    key = framework::StringToKeyboardKey( text );
    return true;
}

} // namespace nimbus_input
