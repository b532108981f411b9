/*
 * Defines the six saved mapping blocks and picks one by device and player. The getters return
 * references, so callers read and overwrite the shared block itself, and a later reader sees the
 * change.
 */
#include "input/actions/SavedMappings.h"

namespace framework
{

MappingBlock_t gPlayer0GamepadMapping;
MappingBlock_t gPlayer0KeyboardMapping;
MappingBlock_t gPlayer0MouseMapping;
MappingBlock_t gPlayer1GamepadMapping;
MappingBlock_t gPlayer1KeyboardMapping;
MappingBlock_t gPlayer1MouseMapping;

MappingBlock_t& GetSavedGamepadMapping( int player )
{
    return player == 1 ? gPlayer1GamepadMapping : gPlayer0GamepadMapping;
}

MappingBlock_t& GetSavedKeyboardMapping( int player )
{
    return player == 1 ? gPlayer1KeyboardMapping : gPlayer0KeyboardMapping;
}

MappingBlock_t& GetSavedMouseMapping( int player )
{
    return player == 1 ? gPlayer1MouseMapping : gPlayer0MouseMapping;
}

} // namespace framework
