#pragma once
// Input synthesized through XTest on the X display SDL is on, the waits that tell when SDL has
// it, and the base of the fixtures that use them. Include this last: Xlib's macros clash with
// names in other headers.

#include "DisplayRequired.h"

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

// Waits until the window is shown at (x, y) of the screen, then puts the pointer at (pointerX,
// pointerY) in it and waits until the window has the pointer and the keyboard (without a window
// manager the pointer over it gives it the keyboard); false when SDL does not see either within
// two seconds. SDL drops a click that comes just after the window took the focus unless
// SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH is set.
inline bool PlaceAndFocus( XTestInput_c& input, SDL_Window* window, int x, int y, int pointerX, int pointerY )
{
    const bool placed = PumpUntil(
        [=]
        {
            int atX = 0;
            int atY = 0;
            SDL_GetWindowPosition( window, &atX, &atY );
            return ( SDL_GetWindowFlags( window ) & SDL_WINDOW_SHOWN ) && atX == x && atY == y;
        } );
    if ( !placed )
        return false;
    input.Move( x + pointerX, y + pointerY );
    SDL_RaiseWindow( window );
    SDL_SetWindowInputFocus( window );
    return PumpUntil( [=] { return SDL_GetMouseFocus() == window && SDL_GetKeyboardFocus() == window; } );
}

// Ends the test without an X display (DisplayRequired.h) or without XTest; a derived SetUp goes
// on only when this one has neither skipped nor failed. SDL takes a click that comes just after
// its window took the focus.
class XTestContext : public DisplayTestContext
{
protected:
    void SetUp() override
    {
        if ( !m_x.HasDisplay() )
            LANTERN_NO_DISPLAY( "no X display" );
        if ( !m_x.HasXTest() )
            GTEST_SKIP() << "no XTest";
        SDL_SetHint( SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1" );
    }
    bool Ready() const { return !IsSkipped() && !HasFailure(); }

    XTestInput_c m_x;
};
