#pragma once
// The game's 42 actions: their numbers, their script names and which of them the players'
// action inputs declare. Actions 0 to 13 are never declared, so they never go down.

#include "input/actions/GameActionInput.h"

namespace framework
{

enum GameAction_e
{
    kActionDpadUp = 0,
    kActionDpadDown = 1,
    kActionDpadLeft = 2,
    kActionDpadRight = 3,
    kActionTriangle = 4,
    kActionCircle = 5,
    kActionCross = 6,
    kActionSquare = 7,
    kActionL1 = 8,
    kActionR1 = 9,
    kActionL2 = 10,
    kActionR2 = 11,
    kActionL3 = 12,
    kActionR3 = 13,
    kActionSelect = 14,
    kActionStart = 15,
    kActionMenuUp = 16,
    kActionMenuDown = 17,
    kActionMenuLeft = 18,
    kActionMenuRight = 19,
    kActionMenuSelect = 20,
    kActionMenuCancel = 21,
    kActionMenuMouseSelect = 22,
    kActionMenuWheelUp = 23,
    kActionMenuWheelDown = 24,
    kActionMenuRankings1 = 25,
    kActionMenuRankings2 = 26,
    kActionShipMoveUdNeg = 27,
    kActionShipMoveUdPos = 28,
    kActionShipMoveLrNeg = 29,
    kActionShipMoveLrPos = 30,
    kActionShipAimUdNeg = 31,
    kActionShipAimUdPos = 32,
    kActionShipAimLrNeg = 33,
    kActionShipAimLrPos = 34,
    kActionShipFire = 35,
    kActionShipGrab = 36,
    kActionPauseUnpause = 37,
    kActionCheatStageClear = 38,
    kActionCheatStagePerfect = 39,
    kActionCheatStageTreasure = 40,
    kActionCheatStageStory = 41,
    kActionCount = 42,
};

// The script names of an action: every action has a name, actions 0 to 3 also an alias.
struct GameActionNames_s
{
    const char* name;
    const char* alias; // null when none
};
extern const GameActionNames_s g_gameActionNames[kActionCount];

// A player's action input with the game's digital and analogue actions declared.
class LanternActionInput_c : public kel::GameActionInput_c
{
public:
    LanternActionInput_c();
};

} // namespace framework
