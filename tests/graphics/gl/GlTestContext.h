#pragma once
// A hidden SDL window with a current OpenGL compatibility context and GLEW's entry points, for
// tests that talk to the driver directly. Tests end before their set-up when no X display is
// reachable (DisplayTestContext).

#include "DisplayRequired.h"
#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

class GlTestContext : public DisplayTestContext
{
protected:
    void SetUp() override
    {
        SDL_GL_SetAttribute( SDL_GL_DOUBLEBUFFER, 1 );
        SDL_GL_SetAttribute( SDL_GL_DEPTH_SIZE, 24 );
        m_window = SDL_CreateWindow( "test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN );
        ASSERT_NE( m_window, nullptr ) << SDL_GetError();
        m_context = SDL_GL_CreateContext( m_window );
        ASSERT_NE( m_context, nullptr ) << SDL_GetError();
        ASSERT_EQ( glewInit(), GLEW_OK );
    }

    void TearDown() override
    {
        if ( m_context )
            SDL_GL_DeleteContext( m_context );
        if ( m_window )
            SDL_DestroyWindow( m_window );
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};
