/*
 * Drives one SDL window together with its cursor, splash picture and event queue. Create starts
 * SDL's video, makes the window hidden, registers it, applies the saved place and only then shows
 * it; the destructor releases all of this again. Each Update drains the whole queue, and what it
 * finds ends in the base class's geometry and cursor position or in the engine's quit flag. The
 * full-screen state decides whether visibility changes and position saving are carried out.
 */
#include "graphics/sdl/SdlWindow.h"

#include "core/engine/Engine.h"
#include "graphics/sdl/SdlGlDisplay.h"
#include "graphics/sdl/SdlImages.h"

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
        const size_t length = comma ? size_t( comma - asked ) : SDL_strlen( asked );
        // Comparing lengths first keeps a prefix from matching. For "x11,dummy" and the driver
        // "dummy", the first entry has length 3 against 5 and is passed over; the second agrees in
        // length and, ignoring case, in letters.
        if ( length == SDL_strlen( driver ) && SDL_strncasecmp( asked, driver, length ) == 0 )
            return true;
        asked = comma ? comma + 1 : nullptr;
    }
    return false;
}

// SDL falls back to these drivers when there is no display: the window would be invisible.
bool IsHeadlessDriver( const char* driver )
{
    // A null name, which SDL gives when no video driver is running, does not count as headless.
    return driver && ( SDL_strcasecmp( driver, "offscreen" ) == 0 || SDL_strcasecmp( driver, "dummy" ) == 0 );
}

const char* EngineName()
{
    return Engine_c::Get() ? Engine_c::Get()->GetName().c_str() : "";
}

void SetQuitFlag()
{
    if ( Engine_c* engine = Engine_c::Get() )
        engine->Quit();
}

const int kSplashWidth = 480;
const int kSplashHeight = 320;

} // namespace

SdlWindow_c::SdlWindow_c( const char* folder, SDL_Window* window ) : GfxWindow_c( folder ), m_window( window )
{
}

SdlWindow_c* SdlWindow_c::Create( bool visible, const char* folder, String_c& error )
{
    // SDL counts these starts, so each later failure path here must quit the subsystem once; after
    // success the destructor does it.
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
        SDL_QuitSubSystem( SDL_INIT_VIDEO );
        return nullptr;
    }
    // Without a profile mask SDL asks for a legacy context, which drivers give as their
    // compatibility profile.
    SDL_GL_ResetAttributes();
    // SDL chooses the pixel format when it makes the window, so these attributes must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute( SDL_GL_DOUBLEBUFFER, 1 );
    SDL_GL_SetAttribute( SDL_GL_RED_SIZE, 8 );
    SDL_GL_SetAttribute( SDL_GL_GREEN_SIZE, 8 );
    SDL_GL_SetAttribute( SDL_GL_BLUE_SIZE, 8 );
    SDL_GL_SetAttribute( SDL_GL_ALPHA_SIZE, 8 );
    SDL_GL_SetAttribute( SDL_GL_DEPTH_SIZE, 24 );
    SDL_Window* window = SDL_CreateWindow( EngineName(), 20, 20, 1280, 720,
                                           SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN );
    if ( !window )
    {
        error = SDL_GetError();
        SDL_QuitSubSystem( SDL_INIT_VIDEO );
        return nullptr;
    }
    SdlWindow_c* result = new SdlWindow_c( folder, window );
    if ( Engine_c* engine = Engine_c::Get() )
        engine->SetNativeWindowHandle( window );
    result->RegisterSystem( true );
    // Gives the base class the real placement before the position file is applied, so it has valid
    // geometry even if the file changes nothing.
    result->ReadGeometry();
    result->LoadPositionSetting();
    result->SetVisible( visible );
    return result;
}

SdlWindow_c::~SdlWindow_c()
{
    // The cursor and splash must go while the video subsystem that made them is still running.
    Shutdown();
    Engine_c* engine = Engine_c::Get();
    // Another window may have become the native one since; its handle is then left in place.
    if ( engine && engine->GetNativeWindowHandle() == m_window )
        engine->SetNativeWindowHandle( nullptr );
    SDL_DestroyWindow( m_window );
    SDL_QuitSubSystem( SDL_INIT_VIDEO );
}

// Can run more than once, since both pointers are null after being released; the destructor runs
// it again.
void SdlWindow_c::Shutdown()
{
    CloseSplashDialog();
    if ( m_cursor )
    {
        SDL_SetCursor( SDL_GetDefaultCursor() );
        SDL_FreeCursor( m_cursor );
        m_cursor = nullptr;
    }
}

void SdlWindow_c::Update( [[maybe_unused]] float seconds )
{
    UpdateCursorInactivity();
    // The queue is shared by all the program's SDL windows, so window and mouse events are matched
    // by id; those of the splash window are dropped.
    const Uint32 id = SDL_GetWindowID( m_window );
    SDL_Event event;
    while ( SDL_PollEvent( &event ) )
    {
        switch ( event.type )
        {
        case SDL_QUIT:
            SetQuitFlag();
            break;
        case SDL_WINDOWEVENT:
            if ( event.window.windowID == id )
                HandleWindowEvent( event.window.event );
            break;
        case SDL_MOUSEMOTION:
            if ( event.motion.windowID == id )
                SetCursorPosition( float( event.motion.x ), float( event.motion.y ) );
            break;
        default:
            break;
        }
    }
}

void SdlWindow_c::HandleWindowEvent( int event )
{
    switch ( event )
    {
    // SDL sends this one for size changes made by the program as well as by the user. Position and
    // size are read together because OnResize takes both.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MOVED:
        ReadGeometry();
        break;
    case SDL_WINDOWEVENT_ENTER:
        ApplyCursorVisibility();
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // Outside the window the pointer is shown whatever the cursor settings say; the enter
        // event applies them again.
        SDL_ShowCursor( SDL_ENABLE );
        break;
    // SDL adds a quit event of its own only when the last window closes, so with a splash still
    // open this is the event that ends the program.
    case SDL_WINDOWEVENT_CLOSE:
        SetQuitFlag();
        break;
    default:
        break;
    }
}

void SdlWindow_c::ReadGeometry()
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition( m_window, &x, &y );
    SDL_GetWindowSize( m_window, &width, &height );
    OnResize( x, y, width, height );
}

void SdlWindow_c::SetVisible( bool visible )
{
    // A call made in full screen is dropped, not remembered for later.
    if ( m_fullScreen )
        return;
    if ( visible )
    {
        SDL_ShowWindow( m_window );
        SDL_RaiseWindow( m_window );
    }
    else
        SDL_HideWindow( m_window );
}

void SdlWindow_c::SetMaximised()
{
    SDL_MaximizeWindow( m_window );
}

bool SdlWindow_c::GetMaximised() const
{
    return ( SDL_GetWindowFlags( m_window ) & SDL_WINDOW_MAXIMIZED ) != 0;
}

void SdlWindow_c::SetPosition( int x, int y, int width, int height )
{
    SDL_SetWindowSize( m_window, width, height );
    SDL_SetWindowPosition( m_window, x, y );
    // Reports the requested values at once. If the window manager grants others, the resulting
    // size or move event replaces them through ReadGeometry.
    OnResize( x, y, width, height );
}

void SdlWindow_c::SetResizeParams( const WindowResizeParams_s& params )
{
    GfxWindow_c::SetResizeParams( params );
    SDL_SetWindowMinimumSize( m_window, params.minWidth, params.minHeight );
}

int SdlWindow_c::GetDesktopWidth() const
{
    SDL_Rect bounds = {};
    // The usable bounds leave out system areas such as a task bar. A failed display lookup gives a
    // negative index, which makes this call fail too, and the result is 0.
    return SDL_GetDisplayUsableBounds( SDL_GetWindowDisplayIndex( m_window ), &bounds ) == 0 ? bounds.w : 0;
}

int SdlWindow_c::GetDesktopHeight() const
{
    SDL_Rect bounds = {};
    return SDL_GetDisplayUsableBounds( SDL_GetWindowDisplayIndex( m_window ), &bounds ) == 0 ? bounds.h : 0;
}

void SdlWindow_c::LoadPositionSetting()
{
    LoadWindowRegFromFile( GetPositionFilePath().c_str() );
}

void SdlWindow_c::SavePositionSetting()
{
    if ( m_fullScreen )
        return;
    // Events still waiting in the queue may not have reached the base class, so the current
    // placement is fetched before saving.
    ReadGeometry();
    SaveWindowRegToFile( GetPositionFilePath().c_str() );
}

void SdlWindow_c::ShowCursor( bool visible )
{
    GfxWindow_c::ShowCursor( visible );
    ApplyCursorVisibility();
}

void SdlWindow_c::ApplyCursorVisibility()
{
    SDL_ShowCursor( m_cursorVisible && !IsCursorHiddenForInactivity() ? SDL_ENABLE : SDL_DISABLE );
}

void SdlWindow_c::SetCursorIcon( const char* path, int hotSpotX, int hotSpotY )
{
    SDL_Surface* picture = LoadTiffSurface( path );
    SDL_Cursor* cursor = picture ? SDL_CreateColorCursor( picture, hotSpotX, hotSpotY ) : nullptr;
    // The cursor has its own copy of the picture, and SDL_FreeSurface accepts null, so one call
    // serves both outcomes.
    SDL_FreeSurface( picture );
    // The replacement is made active before the old cursor is freed, so SDL is not left using a
    // freed one.
    SDL_SetCursor( cursor ? cursor : SDL_GetDefaultCursor() );
    if ( m_cursor )
        SDL_FreeCursor( m_cursor );
    m_cursor = cursor;
}

bool SdlWindow_c::IsCursorVisible() const
{
    // A query changes nothing. It gives SDL's present state, which can be visible after the
    // pointer left the window even with the cursor switched off.
    return SDL_ShowCursor( SDL_QUERY ) == SDL_ENABLE;
}

void SdlWindow_c::ClampCursorToWindow( bool on )
{
    SDL_SetWindowGrab( m_window, on ? SDL_TRUE : SDL_FALSE );
}

void SdlWindow_c::ShowErrorBox( const char* text, const char* caption )
{
    GfxWindow_c::ShowErrorBox( text, caption );
    SDL_ShowSimpleMessageBox( SDL_MESSAGEBOX_ERROR, caption ? caption : EngineName(), text, m_window );
}

void SdlWindow_c::ShowSplashDialog( [[maybe_unused]] unsigned number, [[maybe_unused]] bool flag )
{
    CloseSplashDialog();
    // The picture is painted in software: an accelerated window surface would draw through a
    // renderer of its own, which can take the OpenGL context current on this thread.
    SDL_SetHint( SDL_HINT_FRAMEBUFFER_ACCELERATION, "0" );
    m_splash = SDL_CreateWindow( EngineName(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kSplashWidth,
                                 kSplashHeight, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN );
    SDL_Surface* surface = m_splash ? SDL_GetWindowSurface( m_splash ) : nullptr;
    // A window without a surface stays in m_splash, so CloseSplashDialog still destroys it.
    if ( !surface )
        return;
    SDL_FillRect( surface, nullptr, SDL_MapRGB( surface->format, 0, 0, 0 ) );
    if ( SDL_Surface* picture = LoadBmpSurface( "resources/Splash.bmp" ) )
    {
        // Tiles from the top left: a 200 x 200 picture goes at x 0, 200 and 400 and y 0 and 200,
        // and the blit clips what overhangs. The side checks prevent an endless loop, as a zero
        // side would never advance.
        for ( int y = 0; y < kSplashHeight && picture->h > 0; y += picture->h )
        {
            for ( int x = 0; x < kSplashWidth && picture->w > 0; x += picture->w )
            {
                // Built anew for each tile because SDL_BlitSurface writes the clipped rectangle
                // back into it.
                SDL_Rect place = { x, y, picture->w, picture->h };
                SDL_BlitSurface( picture, nullptr, surface, &place );
            }
        }
        SDL_FreeSurface( picture );
    }
    SDL_UpdateWindowSurface( m_splash );
}

void SdlWindow_c::CloseSplashDialog()
{
    if ( !m_splash )
        return;
    SDL_DestroyWindow( m_splash );
    m_splash = nullptr;
}

GfxDisplay_c* SdlWindow_c::AttachOpenGl()
{
    // The caller must still call Create on the display, and must delete it before this window,
    // which it refers to.
    return new SdlGlDisplay_c( *this );
}

float SdlWindow_c::CalculateMonitorAspectRatio()
{
    SDL_DisplayMode mode = {};
    // The height is checked before it divides; 1920 x 1080 gives about 1.78.
    if ( SDL_GetDesktopDisplayMode( SDL_GetWindowDisplayIndex( m_window ), &mode ) != 0 || mode.h <= 0 )
        return 1.0f;
    return float( mode.w ) / float( mode.h );
}

void SdlWindow_c::UpdateCursorInactivity()
{
    const bool wasHidden = IsCursorHiddenForInactivity();
    GfxWindow_c::UpdateCursorInactivity();
    // Acting only on a change matters: applying the state each frame would hide the pointer again
    // after the leave event had shown it.
    if ( IsCursorHiddenForInactivity() != wasHidden )
        ApplyCursorVisibility();
}

bool SdlWindow_c::IsMinimised() const
{
    return ( SDL_GetWindowFlags( m_window ) & SDL_WINDOW_MINIMIZED ) != 0;
}

void SdlWindow_c::SetFullScreen( bool on )
{
    // Stored only on entry; a second call with true would otherwise overwrite the windowed place
    // with the full-screen one.
    if ( on && !m_fullScreen )
    {
        SDL_GetWindowPosition( m_window, &m_windowed.x, &m_windowed.y );
        SDL_GetWindowSize( m_window, &m_windowed.w, &m_windowed.h );
    }
    // On failure the flag keeps its old value and the handler is not called.
    if ( SDL_SetWindowFullscreen( m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0 ) != 0 )
        return;
    // Without a window manager nothing gives the window its old place back.
    if ( !on && m_fullScreen )
    {
        SDL_SetWindowSize( m_window, m_windowed.w, m_windowed.h );
        SDL_SetWindowPosition( m_window, m_windowed.x, m_windowed.y );
    }
    m_fullScreen = on;
    // Runs after the flag is updated, so a handler that asks IsFullScreenMode gets the new state.
    // It is also told when the state was already the requested one.
    if ( WindowChangeHandler_c* handler = GetChangeHandler() )
        handler->OnFullscreenChanged( on );
}

} // namespace kel
