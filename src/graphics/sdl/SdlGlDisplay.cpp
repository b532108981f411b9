/*
 * Ties an OpenGL context to an SDL window and passes swapping and full-screen requests on to SDL
 * or the window. Create has to succeed before there is a context to make current.
 */
#include "graphics/sdl/SdlGlDisplay.h"

#include "graphics/sdl/SdlWindow.h"

#include <SDL2/SDL.h>

namespace kel
{

SdlGlDisplay_c::~SdlGlDisplay_c()
{
    Shutdown();
}

bool SdlGlDisplay_c::Create( [[maybe_unused]] const GfxDisplayDesc_c& desc )
{
    SDL_Window* window = m_window.GetSdlWindow();
    m_context = SDL_GL_CreateContext( window );
    if ( !m_context )
        return false;
    if ( SDL_GL_MakeCurrent( window, m_context ) != 0 )
    {
        // Clears m_context too, so MakeCurrent and the destructor find nothing to use.
        Shutdown();
        return false;
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize( window, &width, &height );
    SetSize( width, height );
    UpdateModeList();
    return true;
}

void SdlGlDisplay_c::Shutdown()
{
    // Makes a repeated call harmless, as when the destructor follows an explicit Shutdown.
    if ( !m_context )
        return;
    SDL_GL_DeleteContext( m_context );
    m_context = nullptr;
}

void SdlGlDisplay_c::SwapBuffers()
{
    SDL_GL_SwapWindow( m_window.GetSdlWindow() );
}

void SdlGlDisplay_c::SetSwapInterval( int interval )
{
    SDL_GL_SetSwapInterval( interval );
}

void SdlGlDisplay_c::UpdateModeList()
{
    m_modes.Clear();
    m_currentMode = 0;
    const int screen = SDL_GetWindowDisplayIndex( m_window.GetSdlWindow() );
    SDL_DisplayMode desktop = {};
    const bool haveDesktop = SDL_GetDesktopDisplayMode( screen, &desktop ) == 0;
    // SDL returns a negative count on failure, which skips the loop and leaves the list empty.
    const int count = SDL_GetNumDisplayModes( screen );
    for ( int i = 0; i < count; ++i )
    {
        SDL_DisplayMode mode = {};
        if ( SDL_GetDisplayMode( screen, i, &mode ) != 0 )
            continue;
        m_modes.PushBack( VideoMode_s{ mode.w, mode.h, mode.refresh_rate, 0, 0 } );
    }
    // Without a desktop mode no default is set here, and the index stays at the 0 given above
    // until SanitiseModeList runs.
    if ( haveDesktop )
        SetDefaultMode( desktop.w, desktop.h, desktop.refresh_rate );
    SanitiseModeList();
}

bool SdlGlDisplay_c::IsFullScreen() const
{
    return m_window.IsFullScreenMode();
}

void SdlGlDisplay_c::SetFullScreen( bool on )
{
    m_window.SetFullScreen( on );
}

void SdlGlDisplay_c::MakeCurrent()
{
    if ( m_context )
        SDL_GL_MakeCurrent( m_window.GetSdlWindow(), m_context );
}

} // namespace kel
