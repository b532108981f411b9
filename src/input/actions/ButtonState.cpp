/*
 * Derives a button's edges, counters and toggle from down and what the previous step left behind.
 */
#include "input/actions/ButtonState.h"

namespace framework
{

void ButtonState::step( bool pressedAnew )
{
    const bool press = down && ( !wasDown || pressedAnew );
    if ( down )
    {
        downFrames = press ? 1 : downFrames + 1;
        upFrames = 0;
    }
    else
    {
        downFrames = 0;
        ++upFrames;
    }
    // Must precede the assignment of pressed, which still holds the previous step's press here.
    if ( pressed )
        toggle = !toggle;
    repeat = down && !press;
    pressed = press;
    released = !down && wasDown;
    wasDown = down;
}

} // namespace framework
