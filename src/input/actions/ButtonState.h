#pragma once
// One button record: the frame's input and what the once-a-frame step makes of it.

#include "core/common/Types.h"

namespace framework
{

struct ButtonState
{
    // Once a frame, after down has been set: counters, toggle, edges, then was down.
    // pressedAnew: the input went down (after being up) since the last step, so a down step is
    // a new press even when the last step was down too; it was let go in between, which no
    // step reports as released.
    void step( bool pressedAnew = false );

    kel::u8 down = 0;        // this frame's input, 0 or 1
    kel::u8 pressure = 0;    // 0..255; only playback fills it
    kel::u8 wasDown = 0;     // down at the previous step
    kel::s32 downFrames = 0; // consecutive steps down, 0 while up
    kel::s32 upFrames = 0;   // consecutive steps up, 0 while down
    kel::u8 repeat = 0;      // down at this step and the previous one, and not pressed anew
    kel::u8 pressed = 0;     // down at this step, not at the previous one or pressed anew
    kel::u8 released = 0;    // up at this step, down at the previous one
    kel::u8 toggle = 0;      // flips one step after every press
};

} // namespace framework
