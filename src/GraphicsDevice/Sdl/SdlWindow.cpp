/*
 * Opens an SDL window with an OpenGL context, answers size and visibility queries from SDL, and
 * drains the event queue once per update. Creation goes through video start, driver check, window
 * and context in that order; a failure at any step undoes the earlier ones and leaves a reason in
 * the error string. The finished object owns the window, the context and one count on SDL's video
 * part, which its destructor gives back.
 */
#include "GraphicsDevice/Sdl/SdlWindow.h"

#include "Core/Engine/Engine.h"

#include <SDL2/SDL.h>

namespace kel
{

namespace
{

// Whether SDL_VIDEODRIVER (a comma-separated list) names the driver.
bool IsDriverAskedFor( const char* driver )
{
    const char* asked = SDL_GetHint( SDL_HINT_VIDEODRIVER );
    while ( asked && *asked != '\0' )
    {
        const char* comma = SDL_strchr( asked, ',' );
        // An entry runs to the next comma or to the end of the text. For "x11,dummy" the first
        // length is 3, then asked moves on to "dummy" with length 5.
        const size_t length = comma ? size_t( comma - asked ) : SDL_strlen( asked );
        // The lengths must match as well, otherwise an entry that only begins with the driver's
        // name would count.
        if ( length == SDL_strlen( driver ) && SDL_strncasecmp( asked, driver, length ) == 0 )
            return true;
        asked = comma ? comma + 1 : nullptr;
    }
    return false;
}

// SDL falls back to these drivers when there is no display: the window would be invisible.
bool IsHeadlessDriver( const char* driver )
{
    return driver && ( SDL_strcasecmp( driver, "offscreen" ) == 0 || SDL_strcasecmp( driver, "dummy" ) == 0 );
}

} // namespace

SdlWindow_c::SdlWindow_c( const char* folder, SDL_Window* window, void* context )
    : GfxWindow_c( folder ), m_window( window ), m_context( context )
{
}

SdlWindow_c* SdlWindow_c::Create( bool visible, const char* folder, String_c& error )
{
    if ( SDL_InitSubSystem( SDL_INIT_VIDEO ) != 0 )
    {
        error = SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if ( IsHeadlessDriver( driver ) && !IsDriverAskedFor( driver ) )
    {
        error.clear();
        error.format( "no display (SDL fell back to its %s driver)", driver );
        // SDL counts the starts of each subsystem, so every failure after SDL_InitSubSystem has to
        // pair it with one quit.
        SDL_QuitSubSystem( SDL_INIT_VIDEO );
        return nullptr;
    }
    // OpenGL attributes take effect only for windows made afterwards, so this must stay ahead of
    // SDL_CreateWindow.
    SDL_GL_SetAttribute( SDL_GL_DOUBLEBUFFER, 1 );
    const Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | ( visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN );
    SDL_Window* window =
        SDL_CreateWindow( Engine_c::Get() ? Engine_c::Get()->GetName().c_str() : "", SDL_WINDOWPOS_CENTERED,
                          SDL_WINDOWPOS_CENTERED, GetDefaultWidth(), GetDefaultHeight(), flags );
    // A missing window also yields a null context, so the single test below covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext( window ) : nullptr;
    if ( !context )
    {
        // The message is copied before the clean-up, since later SDL calls may replace it.
        error = SDL_GetError();
        if ( window )
            SDL_DestroyWindow( window );
        SDL_QuitSubSystem( SDL_INIT_VIDEO );
        return nullptr;
    }
    SdlWindow_c* result = new SdlWindow_c( folder, window, context );
    result->RegisterSystem( true );
    return result;
}

SdlWindow_c::~SdlWindow_c()
{
    // Reverse order of creation: the context goes before the window it was made for, and the video
    // part last.
    SDL_GL_DeleteContext( m_context );
    SDL_DestroyWindow( m_window );
    SDL_QuitSubSystem( SDL_INIT_VIDEO );
}

void SdlWindow_c::Update( [[maybe_unused]] float seconds )
{
    SDL_Event event;
    // Empties the whole queue each frame; events other than quit and close are dropped here.
    // Polling also refreshes the key and mouse state that SDL reports elsewhere.
    while ( SDL_PollEvent( &event ) )
    {
        const bool close = event.type == SDL_QUIT ||
                           ( event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE );
        if ( close && Engine_c::Get() )
            Engine_c::Get()->Quit();
    }
}

int SdlWindow_c::GetWidth() const
{
    int width = 0;
    // Asks for the drawable area in pixels on each call, so a resize shows without any stored size
    // to update.
    SDL_GL_GetDrawableSize( m_window, &width, nullptr );
    return width;
}

int SdlWindow_c::GetHeight() const
{
    int height = 0;
    SDL_GL_GetDrawableSize( m_window, nullptr, &height );
    return height;
}

bool SdlWindow_c::IsMinimised() const
{
    return ( SDL_GetWindowFlags( m_window ) & SDL_WINDOW_MINIMIZED ) != 0;
}

void SdlWindow_c::SetVisible( bool visible )
{
    if ( visible )
        SDL_ShowWindow( m_window );
    else
        SDL_HideWindow( m_window );
}

void SdlWindow_c::SetResizeParams( const WindowResizeParams_s& params )
{
    GfxWindow_c::SetResizeParams( params );
    SDL_SetWindowMinimumSize( m_window, params.minWidth, params.minHeight );
}

void SdlWindow_c::ClampCursorToWindow( bool on )
{
    SDL_SetWindowGrab( m_window, on ? SDL_TRUE : SDL_FALSE );
}

} // namespace kel
