#pragma once
// The framework mouse: button states and the position, fed by the main loop from the
// engine's mouse, with the per-button frame counters, pressed and released edges and the
// movement delta that idle advances once a frame. A locked mouse ignores button changes.
// A recorded mouse can be played over the live one for the rest of a frame. Main thread only.

#include "input/actions/ButtonState.h"

namespace framework
{

class Mouse
{
public:
    enum Button_e
    {
        kLeft = 0,
        kMiddle = 1,
        kRight = 2,
        kButtonCount = 3,
    };

    // state 1 means down; pressed: the button went down (after being up) since the last idle, a
    // new press even when it was down at the last idle too. Nothing for a button outside the
    // three or while locked.
    void mouseFunc( int button, int state, bool pressed = false );
    void motionFunc( int x, int y );
    // Ends the mouse's frame: edges and counters from the states fed since the last idle.
    void idle();

    // Until the next idle, position and buttons answer from what is played; its edges, counters
    // and movement follow on from the mouse played in the frame before, else from the live one.
    // Played again in the same frame, it replaces what was played.
    void play( int x, int y, const bool down[kButtonCount] );

    bool isDown( int button ) const { return valid( button ) && buttons()[button].down; }
    bool wasPressed( int button ) const { return valid( button ) && buttons()[button].pressed; }
    bool wasReleased( int button ) const { return valid( button ) && buttons()[button].released; }
    // Frames the button has been down (0 while up).
    int heldFrames( int button ) const { return valid( button ) ? buttons()[button].downFrames : 0; }
    int x() const { return m_playing ? m_played.x : m_x; }
    int y() const { return m_playing ? m_played.y : m_y; }
    // Movement between the last two idles, or of the played mouse.
    int deltaX() const { return m_playing ? m_played.x - m_playedFrom.x : m_deltaX; }
    int deltaY() const { return m_playing ? m_played.y - m_playedFrom.y : m_deltaY; }
    void setLocked( bool locked ) { m_locked = locked; }
    bool isLocked() const { return m_locked; }
    // While set, the scripts' raw mouse functions ignore presses and held buttons.
    void setScriptBlocked( bool blocked ) { m_scriptBlocked = blocked; }
    bool isScriptBlocked() const { return m_scriptBlocked; }
    // Set by the scripts; nothing reads it.
    void setSpeed( float speed ) { m_speed = speed; }
    float speed() const { return m_speed; }

    // How window pixels map into the render target: the size the window stands for, and the
    // offsets of the target's drawing area as fractions of its size.
    void setReferenceSize( int width, int height )
    {
        m_referenceWidth = width;
        m_referenceHeight = height;
    }
    void setReferenceOffset( float x, float y )
    {
        m_referenceOffsetX = x;
        m_referenceOffsetY = y;
    }
    int referenceWidth() const { return m_referenceWidth; }
    int referenceHeight() const { return m_referenceHeight; }
    float referenceOffsetX() const { return m_referenceOffsetX; }
    float referenceOffsetY() const { return m_referenceOffsetY; }

private:
    // A mouse's position and buttons as the readers see them in one frame.
    struct Frame_s
    {
        ButtonState buttons[kButtonCount];
        int x = 0;
        int y = 0;
    };

    static bool valid( int button ) { return button >= 0 && button < kButtonCount; }
    const ButtonState* buttons() const { return m_playing ? m_played.buttons : m_buttons; }

    // Down as last fed, the rest as of the last idle.
    ButtonState m_buttons[kButtonCount];
    bool m_pressed[kButtonCount] = {}; // fed as pressed since the last idle
    int m_x = 0;                       // window pixels
    int m_y = 0;
    int m_lastX = 0; // position at the last idle
    int m_lastY = 0;
    int m_deltaX = 0;
    int m_deltaY = 0;
    bool m_locked = false; // ignore button changes
    bool m_scriptBlocked = false;
    float m_speed = 1.0f;
    int m_referenceWidth = 1; // pixels
    int m_referenceHeight = 1;
    float m_referenceOffsetX = 0.0f;
    float m_referenceOffsetY = 0.0f;
    bool m_playing = false;         // played since the last idle
    bool m_playedLastFrame = false; // played in the frame before the last idle
    Frame_s m_played;               // what is played in this frame
    Frame_s m_playedFrom;           // the frame before it, which the played one steps from
};

Mouse& GetMouse();

} // namespace framework
