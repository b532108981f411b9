#pragma once
// Input synthesized through XTest on the X display SDL is on, and the waits that tell when SDL
// has it. Include this last: Xlib's macros clash with names in other headers.

#include <SDL2/SDL.h>

#include <functional>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

class XTestInput_c
{
public:
    XTestInput_c() : m_display( XOpenDisplay( nullptr ) ) {}
    ~XTestInput_c()
    {
        if ( m_display )
            XCloseDisplay( m_display );
    }
    XTestInput_c( const XTestInput_c& ) = delete;
    XTestInput_c& operator=( const XTestInput_c& ) = delete;

    bool HasDisplay() const { return m_display != nullptr; }
    bool HasXTest() const
    {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        return m_display && XTestQueryExtension( m_display, &event, &error, &major, &minor );
    }

    // Each returns once the X server has taken the event. A key's press that SDL gets within 2
    // ms of its release passes for the keyboard's own repeat, so the server can be asked to take
    // the event later (milliseconds), as a hand would press it.
    void Key( KeySym symbol, bool down, unsigned long later = CurrentTime )
    {
        XTestFakeKeyEvent( m_display, XKeysymToKeycode( m_display, symbol ), down, later );
        XSync( m_display, False );
    }
    void Button( unsigned button, bool down )
    {
        XTestFakeButtonEvent( m_display, button, down, CurrentTime );
        XSync( m_display, False );
    }
    // The pointer to (x, y) on the screen.
    void Move( int x, int y )
    {
        XTestFakeMotionEvent( m_display, -1, x, y, CurrentTime );
        XSync( m_display, False );
    }

private:
    Display* m_display;
};

// Pumps SDL's events until done holds; false after two seconds.
inline bool PumpUntil( const std::function<bool()>& done )
{
    for ( int attempt = 0; attempt < 200; ++attempt )
    {
        SDL_PumpEvents();
        if ( done() )
            return true;
        SDL_Delay( 10 );
    }
    return false;
}

// Pumps SDL's events, without taking any, until one of the type is queued; false after two
// seconds.
inline bool Queued( Uint32 type )
{
    return PumpUntil( [type] { return SDL_PeepEvents( nullptr, 0, SDL_PEEKEVENT, type, type ) > 0; } );
}
