/*
 * Holds the names of the game's actions and declares which of them the game's action input tracks.
 * The constructor walks the declaration table and adds each action as digital or analogue. An
 * action without a row there does not exist for the input, so inputs mapped to it have no effect.
 */
#include "input/actions/GameActions.h"

namespace framework
{

// Rows are positional, one for each action number, so their order has to follow the action
// constants. The second name is null for all but the four directions, and readers must allow for
// that. The array size is fixed by kActionCount: a forgotten row still compiles, but shifts the
// names after it and leaves the last entry without any.
const GameActionNames_s g_gameActionNames[kActionCount] = {
    { "DPAD_UP", "UP" },
    { "DPAD_DOWN", "DOWN" },
    { "DPAD_LEFT", "LEFT" },
    { "DPAD_RIGHT", "RIGHT" },
    { "TRIANGLE", nullptr },
    { "CIRCLE", nullptr },
    { "CROSS", nullptr },
    { "SQUARE", nullptr },
    { "L1", nullptr },
    { "R1", nullptr },
    { "L2", nullptr },
    { "R2", nullptr },
    { "L3", nullptr },
    { "R3", nullptr },
    { "SELECT", nullptr },
    { "START", nullptr },
    { "MENU_UP", nullptr },
    { "MENU_DOWN", nullptr },
    { "MENU_LEFT", nullptr },
    { "MENU_RIGHT", nullptr },
    { "MENU_SELECT", nullptr },
    { "MENU_CANCEL", nullptr },
    { "MENU_MOUSE_SELECT", nullptr },
    { "MENU_WHEEL_UP", nullptr },
    { "MENU_WHEEL_DOWN", nullptr },
    { "MENU_RANKINGS1", nullptr },
    { "MENU_RANKINGS2", nullptr },
    { "SHIP_MOVE_UD_NEG", nullptr },
    { "SHIP_MOVE_UD_POS", nullptr },
    { "SHIP_MOVE_LR_NEG", nullptr },
    { "SHIP_MOVE_LR_POS", nullptr },
    { "SHIP_AIM_UD_NEG", nullptr },
    { "SHIP_AIM_UD_POS", nullptr },
    { "SHIP_AIM_LR_NEG", nullptr },
    { "SHIP_AIM_LR_POS", nullptr },
    { "SHIP_FIRE", nullptr },
    { "SHIP_GRAB", nullptr },
    { "PAUSE_UNPAUSE", nullptr },
    { "CHEAT_STAGE_CLEAR", nullptr },
    { "CHEAT_STAGE_PERFECT", nullptr },
    { "CHEAT_STAGE_TREASURE", nullptr },
    { "CHEAT_STAGE_STORY", nullptr },
};

namespace
{

struct Declaration_s
{
    // Chooses the table that the action is added to. The ship movement actions have a row of each
    // kind, so they can be read both as values and as flags with edges. The aim actions are
    // analogue only, and their digital flags therefore read 0.
    bool analogue;
    int action;
};

// In declaration order.
const Declaration_s kDeclarations[] = {
    { false, kActionStart },
    { false, kActionSelect },
    { false, kActionMenuUp },
    { false, kActionMenuDown },
    { false, kActionMenuLeft },
    { false, kActionMenuRight },
    { false, kActionMenuSelect },
    { false, kActionMenuMouseSelect },
    { false, kActionMenuWheelUp },
    { false, kActionMenuWheelDown },
    { false, kActionMenuCancel },
    { true, kActionShipMoveLrNeg },
    { true, kActionShipMoveLrPos },
    { true, kActionShipMoveUdNeg },
    { true, kActionShipMoveUdPos },
    { false, kActionShipMoveLrNeg },
    { false, kActionShipMoveLrPos },
    { false, kActionShipMoveUdNeg },
    { false, kActionShipMoveUdPos },
    { true, kActionShipAimLrNeg },
    { true, kActionShipAimLrPos },
    { true, kActionShipAimUdNeg },
    { true, kActionShipAimUdPos },
    { false, kActionShipFire },
    { false, kActionShipGrab },
    { false, kActionCheatStageClear },
    { false, kActionCheatStagePerfect },
    { false, kActionCheatStageTreasure },
    { false, kActionCheatStageStory },
    { false, kActionMenuRankings1 },
    { false, kActionMenuRankings2 },
    { false, kActionPauseUnpause },
};

} // namespace

LanternActionInput_c::LanternActionInput_c()
{
    // The order of the rows does not affect which actions exist, and a repeated row would do
    // nothing, since adding an action that is already there leaves it as it is.
    for ( const Declaration_s& declaration : kDeclarations )
    {
        if ( declaration.analogue )
            AddAnalogueAction( declaration.action );
        else
            AddDigitalAction( declaration.action );
    }
}

} // namespace framework
