#pragma once
// The desktop window on SDL2. It starts hidden at the saved position; its per-frame update is
// the program's one SDL event pump: window moves and resizes reach the change handler, mouse
// moves the cursor position, and a quit or close event sets the engine's quit flag (the input
// system reads the keyboard and mouse state SDL keeps). The OpenGL context belongs to the
// display that AttachOpenGl makes. SDL cannot hold the content to an aspect ratio, so of the
// resize parameters only the minimum size takes effect.

#include "graphics/GfxWindow.h"

#include <SDL2/SDL_rect.h>

struct SDL_Cursor;
struct SDL_Window;

namespace kel
{

class SdlWindow_c : public GfxWindow_c
{
public:
    // Makes the window (OpenGL-capable, double-buffered, RGBA 8, depth 24), registers it with
    // the engine for per-frame updates and as its native window, places it by the
    // window-position file in folder and shows it when visible. Null, with the reason in error,
    // when SDL has no display or the window cannot be made. SDL's invisible offscreen and dummy
    // drivers count as no display unless SDL_VIDEODRIVER names them.
    static SdlWindow_c* Create( bool visible, const char* folder, String_c& error );
    ~SdlWindow_c() override;

    void Update( float seconds ) override;
    void Shutdown() override;

    void SetVisible( bool visible ) override;
    void SetMaximised() override;
    bool GetMaximised() const override;
    void SetPosition( int x, int y, int width, int height ) override;
    void SetResizeParams( const WindowResizeParams_s& params ) override;
    int GetDesktopWidth() const override;
    int GetDesktopHeight() const override;
    void LoadPositionSetting() override;
    // Stores the window's real position and size; nothing while full screen, so the file keeps
    // the windowed placement.
    void SavePositionSetting() override;
    void ErasePositionSetting() override {}
    void ShowCursor( bool visible ) override;
    // A TIFF picture of the file system; a picture that does not load gives the system cursor.
    void SetCursorIcon( const char* path, int hotSpotX, int hotSpotY ) override;
    bool IsCursorVisible() const override;
    void ClampCursorToWindow( bool on ) override;
    void ShowErrorBox( const char* text, const char* caption ) override;
    // A borderless 480 × 320 window in the middle of the screen, tiled with
    // "resources/Splash.bmp" (black when that does not load).
    void ShowSplashDialog( unsigned number, bool flag ) override;
    void* GetSplashDialogHandle() const override { return m_splash; }
    void CloseSplashDialog() override;
    GfxDisplay_c* AttachOpenGl() override;
    // Of the window's display's desktop mode; 1 when unknown.
    float CalculateMonitorAspectRatio() override;
    void UpdateCursorInactivity() override;
    bool IsMinimised() const override;

    // SDL's desktop full screen; leaving it restores the window's place. The change handler is
    // told.
    void SetFullScreen( bool on );
    void ToggleFullScreen() { SetFullScreen( !m_fullScreen ); }
    bool IsFullScreenMode() const { return m_fullScreen; }

    SDL_Window* GetSdlWindow() const { return m_window; }

private:
    SdlWindow_c( const char* folder, SDL_Window* window );

    // Takes the window's screen position and content size from SDL.
    void ReadGeometry();
    // Shows the system cursor unless it is switched off or hidden for inactivity.
    void ApplyCursorVisibility();
    void HandleWindowEvent( int event );

    SDL_Window* m_window;           // owned
    SDL_Window* m_splash = nullptr; // owned; null when no splash is shown
    SDL_Cursor* m_cursor = nullptr; // owned; null for the system cursor
    bool m_fullScreen = false;      // as last set
    SDL_Rect m_windowed = {};       // screen place and content size before full screen
};

} // namespace kel
