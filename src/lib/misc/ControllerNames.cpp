/*
 * Turns a controller input's name into its number by a linear search of one constant table, in
 * which the first matching entry gives the answer.
 */
#include "lib/misc/ControllerNames.h"

#include <cstring>

namespace
{

// Several names may share an index: UP and DPAD_UP both give 0, and so does LEFT_UD, because the
// last four entries count from 0 again.
struct Name_s
{
    const char* name;
    int index;
};

// clang-format off
const Name_s s_names[] = {
    { "DPAD_UP", 0 }, { "UP", 0 }, { "DPAD_DOWN", 1 }, { "DOWN", 1 },
    { "DPAD_LEFT", 2 }, { "LEFT", 2 }, { "DPAD_RIGHT", 3 }, { "RIGHT", 3 },
    { "TRIANGLE", 4 }, { "CIRCLE", 5 }, { "CROSS", 6 }, { "SQUARE", 7 },
    { "L1", 8 }, { "R1", 9 }, { "L2", 10 }, { "R2", 11 }, { "L3", 12 }, { "R3", 13 },
    { "SELECT", 14 }, { "START", 15 },
    { "MENU_UP", 16 }, { "MENU_DOWN", 17 }, { "MENU_LEFT", 18 }, { "MENU_RIGHT", 19 },
    { "MENU_SELECT", 20 }, { "MENU_CANCEL", 21 }, { "MENU_MOUSE_SELECT", 22 },
    { "MENU_WHEEL_UP", 23 }, { "MENU_WHEEL_DOWN", 24 }, { "MENU_RANKINGS1", 25 }, { "MENU_RANKINGS2", 26 },
    { "SHIP_MOVE_UD_NEG", 27 }, { "SHIP_MOVE_UD_POS", 28 }, { "SHIP_MOVE_LR_NEG", 29 }, { "SHIP_MOVE_LR_POS", 30 },
    { "SHIP_AIM_UD_NEG", 31 }, { "SHIP_AIM_UD_POS", 32 }, { "SHIP_AIM_LR_NEG", 33 }, { "SHIP_AIM_LR_POS", 34 },
    { "SHIP_FIRE", 35 }, { "SHIP_GRAB", 36 }, { "PAUSE_UNPAUSE", 37 },
    { "CHEAT_STAGE_CLEAR", 38 }, { "CHEAT_STAGE_PERFECT", 39 }, { "CHEAT_STAGE_TREASURE", 40 },
    { "CHEAT_STAGE_STORY", 41 },
    { "LEFT_UD", 0 }, { "LEFT_LR", 1 }, { "RIGHT_UD", 2 }, { "RIGHT_LR", 3 },
};
// clang-format on

constexpr std::size_t kSignificant = 15;

} // namespace

// An unknown name also gives 0, the index of DPAD_UP. The name must not be null.
int index_from_string( const char* name )
{
    // At most 15 characters are compared, so SHIP_MOVE_UD_NEG and SHIP_MOVE_UD_POS are told apart
    // by their 14th and 15th, NE against PO.
    for ( const Name_s& entry : s_names )
        if ( std::strncmp( name, entry.name, kSignificant ) == 0 )
            return entry.index;
    return 0;
}
