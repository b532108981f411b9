#include "input/actions/ButtonState.h"

namespace framework
{

void ButtonState::step()
{
    if ( down )
    {
        ++downFrames;
        upFrames = 0;
    }
    else
    {
        downFrames = 0;
        ++upFrames;
    }
    if ( pressed )
        toggle = !toggle;
    repeat = down && wasDown;
    pressed = down && !wasDown;
    released = !down && wasDown;
    wasDown = down;
}

} // namespace framework
