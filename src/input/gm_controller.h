#pragma once
// The script types through which the game's scripts read the players' input: "Controller"
// (GM_Controller), one object per player controller asked by action name, and
// "ControllerUnion" (GM_Controller_Union), which answers for either player; plus the functions
// of Z for couch co-op, input names and the saved mappings. A Controller may hold a playback
// copy of its records that, in the frame it was filled in, answers the playback-aware methods
// (Down, IsDown, Pressed, Press, WentDown, Pressure, Axis) instead of the live controller.
// Main thread only.

#include "core/support/StrongHandledObject.h"
#include "input/actions/ButtonState.h"
#include "input/actions/GameActions.h"
#include "script/support/StrongWrapper.h"

namespace framework
{
class PS_Controller;
}

class GM_Controller : public common::StrongHandledObject<GM_Controller, true, false>
{
public:
    explicit GM_Controller( int player ) : player( player ) {}

    // The player controller: controller 1 for player 1, controller 0 for every other value.
    framework::PS_Controller& live() const;
    // The script time now: the clock of the machine's first run group, which advances once a
    // frame.
    static int Now( gmMachine& machine );
    // The playback copy was filled at the script time now.
    bool inPlayback( gmMachine& machine ) const { return playbackTime == Now( machine ); }

    int player;            // the argument of Z.NewController
    int playbackTime = -1; // script time of the last fill of the copy
    framework::ButtonState playback[framework::kActionCount];
    float playbackAxes[2] = {}; // left up-down, left left-right
};

class GM_Controller_Union : public common::StrongHandledObject<GM_Controller_Union, true, false>
{
};

template <> const char* StrongWrapper<GM_Controller>::s_name;
template <> int StrongWrapper<GM_Controller>::gmfNew( gmThread* thread );
template <> const char* StrongWrapper<GM_Controller_Union>::s_name;

// Registers both types with their constructors Z.NewController( player ) and
// Z.NewControllerUnion(), and the functions of Z. Calls need the types "WString" and
// "BinaryStreamer" and the vector4 and array libraries on the machine.
void gm_controller_init( gmMachine& machine );
