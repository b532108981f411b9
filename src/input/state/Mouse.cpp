/*
 * Runs a live mouse and a played one side by side. Feeding and idle keep advancing the live mouse
 * even while a played one answers the readers, and idle ends the playing.
 */
#include "input/state/Mouse.h"

#include <algorithm>
#include <iterator>

namespace framework
{

void Mouse::mouseFunc( int button, int state, bool pressed )
{
    if ( !valid( button ) || m_locked )
        return;
    m_buttons[button].down = state == 1;
    // Gathered until idle, so a press released again within the frame still reaches step.
    m_pressed[button] = m_pressed[button] || pressed;
}

void Mouse::motionFunc( int x, int y )
{
    m_x = x;
    m_y = y;
}

void Mouse::play( int x, int y, const bool down[kButtonCount] )
{
    if ( !m_playing )
    {
        if ( !m_playedLastFrame )
        {
            std::copy( std::begin( m_buttons ), std::end( m_buttons ), std::begin( m_played.buttons ) );
            m_played.x = m_x;
            m_played.y = m_y;
        }
        m_playedFrom = m_played;
        m_playing = true;
    }
    // Each play restarts from the saved earlier frame, so playing twice in a frame steps the
    // counters only once.
    m_played = m_playedFrom;
    for ( int button = 0; button < kButtonCount; ++button )
    {
        m_played.buttons[button].down = down[button] ? 1 : 0;
        m_played.buttons[button].step();
    }
    m_played.x = x;
    m_played.y = y;
}

void Mouse::idle()
{
    m_playedLastFrame = m_playing;
    m_playing = false;
    for ( int button = 0; button < kButtonCount; ++button )
    {
        m_buttons[button].step( m_pressed[button] );
        m_pressed[button] = false;
    }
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
