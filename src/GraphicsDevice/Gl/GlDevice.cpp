#include "GraphicsDevice/Gl/GlDevice.h"

#include "GraphicsDevice/Sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

namespace kel
{

GlDevice_c::GlDevice_c( SdlWindow_c& window ) : m_window( window )
{
    ReadDisplayModes();
}

GlDevice_c* GlDevice_c::Create( SdlWindow_c& window )
{
    GlDevice_c* device = new GlDevice_c( window );
    device->RegisterSystem( false );
    return device;
}

void GlDevice_c::ReadDisplayModes()
{
    const int display = SDL_GetWindowDisplayIndex( m_window.GetSdlWindow() );
    SDL_DisplayMode current;
    const bool haveCurrent = SDL_GetCurrentDisplayMode( display, &current ) == 0;
    const int count = SDL_GetNumDisplayModes( display );
    for ( int i = 0; i < count; ++i )
    {
        SDL_DisplayMode mode;
        if ( SDL_GetDisplayMode( display, i, &mode ) != 0 )
            continue;
        if ( haveCurrent && mode.w == current.w && mode.h == current.h &&
             mode.refresh_rate == current.refresh_rate && m_currentMode == kNoMode )
            m_currentMode = m_modes.Size();
        m_modes.PushBack( DisplayMode_s{ mode.w, mode.h, mode.refresh_rate, 0 } );
    }
}

bool GlDevice_c::BeginFrame()
{
    glViewport( 0, 0, m_window.GetWidth(), m_window.GetHeight() );
    glClearColor( 0.0f, 0.0f, 0.0f, 1.0f );
    glClear( GL_COLOR_BUFFER_BIT );
    m_frameOpen = true;
    return true;
}

void GlDevice_c::EndFrame()
{
    SDL_GL_SwapWindow( m_window.GetSdlWindow() );
    m_frameOpen = false;
}

bool GlDevice_c::IsFullScreen() const
{
    return ( SDL_GetWindowFlags( m_window.GetSdlWindow() ) & SDL_WINDOW_FULLSCREEN ) != 0;
}

void GlDevice_c::SetFullScreen( bool on )
{
    SDL_SetWindowFullscreen( m_window.GetSdlWindow(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0 );
}

void GlDevice_c::SetFullScreenMode( const DisplayMode_s& mode, int windowed )
{
    SDL_DisplayMode sdlMode = {};
    sdlMode.w = mode.width;
    sdlMode.h = mode.height;
    sdlMode.refresh_rate = mode.refreshRate;
    SDL_SetWindowDisplayMode( m_window.GetSdlWindow(), &sdlMode );
    if ( windowed == 0 )
        SDL_SetWindowFullscreen( m_window.GetSdlWindow(), SDL_WINDOW_FULLSCREEN );
}

} // namespace kel
