/*
 * Fills the default keyboard, mouse and gamepad maps from constant tables. Each constructor sends
 * its table through MapAll, which makes one Map call per row. The gamepad map is built in three
 * stages: the ship rows, then the menu directions aliased from ship movement, then the remaining
 * menu rows.
 */
#include "input/actions/DefaultMappings.h"

#include "input/actions/GameActions.h"

namespace framework
{

namespace
{

struct Mapping_s
{
    int action;
    int input;
    // The remap functions in GameActionInput_c map with false here, the same as the rows that a
    // player may replace.
    bool fixed;
};

// Each table in the order of its Map calls, so that its last row ends up at the front.
const Mapping_s kKeyboardMappings[] = {
    { kActionStart, 28, false },           { kActionSelect, 57, false },
    { kActionShipMoveLrNeg, 30, false },   { kActionShipMoveLrPos, 32, false },
    { kActionShipMoveUdNeg, 17, false },   { kActionShipMoveUdPos, 31, false },
    { kActionShipAimLrNeg, 203, false },   { kActionShipAimLrPos, 205, false },
    { kActionShipAimUdNeg, 200, false },   { kActionShipAimUdPos, 208, false },
    { kActionMenuUp, 200, true },          { kActionMenuDown, 208, true },
    { kActionMenuLeft, 203, true },        { kActionMenuRight, 205, true },
    { kActionMenuSelect, 28, true },       { kActionMenuSelect, 57, true },
    { kActionMenuCancel, 14, true },       { kActionMenuCancel, 1, true },
    { kActionMenuRankings1, 42, true },    { kActionMenuRankings1, 54, true },
    { kActionMenuRankings2, 29, true },    { kActionMenuRankings2, 157, true },
    { kActionPauseUnpause, 1, true },      { kActionCheatStageClear, 2, true },
    { kActionCheatStagePerfect, 3, true }, { kActionCheatStageTreasure, 4, true },
    { kActionCheatStageStory, 5, true },
};

// One input may drive several actions: button 0 both fires and selects in menus, button 1 both
// grabs and cancels. In each pair only the ship row is not fixed.
const Mapping_s kMouseMappings[] = {
    { kActionShipGrab, 1, false },  { kActionShipFire, 0, false },   { kActionMenuMouseSelect, 0, true },
    { kActionMenuCancel, 1, true }, { kActionMenuWheelUp, 3, true }, { kActionMenuWheelDown, 4, true },
};

// No action has more than two rows here, which agrees with the two remappable buttons that
// SimpleGamepadRemap lets an action keep.
const Mapping_s kGamepadMappings[] = {
    { kActionStart, 12, false },          { kActionSelect, 13, false },
    { kActionShipMoveUdNeg, 10, false },  { kActionShipMoveUdPos, 11, false },
    { kActionShipMoveLrNeg, 8, false },   { kActionShipMoveLrPos, 9, false },
    { kActionShipMoveLrNeg, 164, false }, { kActionShipMoveLrPos, 165, false },
    { kActionShipMoveUdNeg, 166, false }, { kActionShipMoveUdPos, 167, false },
    { kActionShipAimLrNeg, 168, false },  { kActionShipAimLrPos, 169, false },
    { kActionShipAimUdNeg, 170, false },  { kActionShipAimUdPos, 171, false },
    { kActionShipFire, 15, false },       { kActionShipFire, 17, false },
    { kActionShipGrab, 14, false },       { kActionShipGrab, 16, false },
};

// After the aliases of the menu directions.
const Mapping_s kGamepadMenuMappings[] = {
    { kActionMenuSelect, 0, false },    { kActionMenuCancel, 1, false },
    { kActionMenuRankings1, 3, false }, { kActionMenuRankings2, 2, false },
    { kActionPauseUnpause, 12, false },
};

// The row count is deduced from the array, so a table can grow without a separate length to keep
// in step.
template <int N> void MapAll( kel::InputToActionMap_c& map, const Mapping_s ( &mappings )[N] )
{
    for ( const Mapping_s& mapping : mappings )
        map.Map( mapping.action, mapping.input, mapping.fixed );
}

} // namespace

// The ship action is the source and the menu action the target. With the default gamepad rows
// kActionMenuUp follows inputs 10 and 166, those of kActionShipMoveUdNeg.
void AliasMenuDirections( kel::InputToActionMap_c& map )
{
    map.AliasAction( kActionShipMoveLrNeg, kActionMenuLeft );
    map.AliasAction( kActionShipMoveLrPos, kActionMenuRight );
    map.AliasAction( kActionShipMoveUdNeg, kActionMenuUp );
    map.AliasAction( kActionShipMoveUdPos, kActionMenuDown );
}

DefaultKeyboardMapping_c::DefaultKeyboardMapping_c() : kel::InputToActionMap_c( kId )
{
    MapAll( *this, kKeyboardMappings );
}

DefaultMouseMapping_c::DefaultMouseMapping_c() : kel::InputToActionMap_c( kId )
{
    MapAll( *this, kMouseMappings );
}

// Taking the id as a parameter lets a derived map have the same contents under another id.
DefaultFixedGamepadMapping_c::DefaultFixedGamepadMapping_c( kel::u32 id ) : kel::InputToActionMap_c( id )
{
    Init();
}

void DefaultFixedGamepadMapping_c::Init()
{
    // The ship rows have to be in the map before the aliases are made, since these take their
    // inputs from the movement rows.
    MapAll( *this, kGamepadMappings );
    AliasMenuDirections( *this );
    MapAll( *this, kGamepadMenuMappings );
}

} // namespace framework
