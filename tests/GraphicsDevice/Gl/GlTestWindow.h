#pragma once
// A hidden window on SDL's X11 driver whose OpenGL display makes a compatibility context, for
// tests that start the real OpenGL device on it.

#include "GraphicsDevice/GfxDisplay.h"
#include "GraphicsDevice/GfxWindow.h"

#include <SDL2/SDL.h>

// The context on the test window; records the swap interval asked for.
class TestDisplay_c : public kel::GfxDisplay_c
{
public:
    explicit TestDisplay_c( SDL_Window* window ) : m_window( window ) {}
    ~TestDisplay_c() override { Shutdown(); }

    bool Create( const kel::GfxDisplayDesc_c& ) override
    {
        m_context = SDL_GL_CreateContext( m_window );
        if ( !m_context || SDL_GL_MakeCurrent( m_window, m_context ) != 0 )
            return false;
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize( m_window, &width, &height );
        SetSize( width, height );
        return true;
    }
    void Shutdown() override
    {
        if ( m_context )
            SDL_GL_DeleteContext( m_context );
        m_context = nullptr;
    }
    void SwapBuffers() override { SDL_GL_SwapWindow( m_window ); }
    void SetSwapInterval( int interval ) override { m_swapInterval = interval; }

    int m_swapInterval = 0; // as last set

private:
    SDL_Window* m_window;
    SDL_GLContext m_context = nullptr;
};

// A hidden window on SDL's X11 driver offering that display.
class TestWindow_c : public kel::GfxWindow_c
{
public:
    TestWindow_c() : kel::GfxWindow_c( "" )
    {
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY );
        SDL_GL_SetAttribute( SDL_GL_DOUBLEBUFFER, 1 );
        SDL_GL_SetAttribute( SDL_GL_DEPTH_SIZE, 24 );
        SDL_GL_SetAttribute( SDL_GL_STENCIL_SIZE, 8 );
        m_window = SDL_CreateWindow( "test", 0, 0, 96, 54, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN );
    }
    ~TestWindow_c() override
    {
        if ( m_window )
            SDL_DestroyWindow( m_window );
    }

    int GetWidth() const override
    {
        int width = 0;
        SDL_GL_GetDrawableSize( m_window, &width, nullptr );
        return width;
    }
    int GetHeight() const override
    {
        int height = 0;
        SDL_GL_GetDrawableSize( m_window, nullptr, &height );
        return height;
    }
    bool IsMinimised() const override { return false; }
    void SetVisible( bool ) override {}
    kel::GfxDisplay_c* AttachOpenGl() override { return new TestDisplay_c( m_window ); }

    SDL_Window* m_window;
};
