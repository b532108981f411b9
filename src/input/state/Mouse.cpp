#include "input/state/Mouse.h"

namespace framework
{

void Mouse::mouseFunc( int button, int state )
{
    if ( !valid( button ) || m_locked )
        return;
    m_buttons[button].down = state == 1;
}

void Mouse::motionFunc( int x, int y )
{
    m_x = x;
    m_y = y;
}

void Mouse::idle()
{
    for ( ButtonState& button : m_buttons )
        button.step();
    m_deltaX = m_x - m_lastX;
    m_deltaY = m_y - m_lastY;
    m_lastX = m_x;
    m_lastY = m_y;
}

Mouse& GetMouse()
{
    static Mouse s_mouse;
    return s_mouse;
}

} // namespace framework
