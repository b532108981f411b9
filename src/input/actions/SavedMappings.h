#pragma once
// The six process-wide saved mapping blocks, two players by gamepad, keyboard and mouse.
// They start empty (every slot unused), so loading a block that was never saved changes
// nothing. The scripts write them to and read them from a binary stream.

#include "input/actions/InputToActionMap.h"

namespace framework
{

typedef kel::InputToActionMap_c::SavedMappings_t MappingBlock_t;

extern MappingBlock_t gPlayer0GamepadMapping;
extern MappingBlock_t gPlayer0KeyboardMapping;
extern MappingBlock_t gPlayer0MouseMapping;
extern MappingBlock_t gPlayer1GamepadMapping;
extern MappingBlock_t gPlayer1KeyboardMapping;
extern MappingBlock_t gPlayer1MouseMapping;

// The blocks of player 1, or of player 0 for any other number.
MappingBlock_t& GetSavedGamepadMapping( int player );
MappingBlock_t& GetSavedKeyboardMapping( int player );
MappingBlock_t& GetSavedMouseMapping( int player );

} // namespace framework
