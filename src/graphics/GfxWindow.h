#pragma once
// The program's one window: its content size and screen position, the cursor with hiding
// after inactivity, the handler told about size and full-screen changes, and the reader and
// writer of the window-position file. It is an engine system updated every frame; a platform
// window drains its events there, and a request to close the window sets the engine's quit
// flag. Get returns the window from its construction until the engine deletes it. Main thread
// only.

#include "core/common/String.h"
#include "core/common/Types.h"
#include "core/engine/EngineSystem.h"
#include "graphics/GfxDisplay.h"

namespace kel
{

// Told by the window about its changes; every operation does nothing unless overridden.
class WindowChangeHandler_c
{
public:
    virtual ~WindowChangeHandler_c() = default;
    // The new content size, pixels.
    virtual void OnResize( [[maybe_unused]] int width, [[maybe_unused]] int height ) {}
    // The new screen position of the window.
    virtual void OnReposition( [[maybe_unused]] int x, [[maybe_unused]] int y ) {}
    virtual void OnActivate( [[maybe_unused]] bool active ) {}
    virtual void OnFullscreenChanged( [[maybe_unused]] bool fullScreen ) {}
};

struct WindowResizeParams_s
{
    int minWidth;    // smallest content width, pixels
    int minHeight;   // smallest content height, pixels
    bool keepAspect; // hold the content to aspect
    double aspect;   // content height per width
};

class GfxWindow_c : public TEngineSystem_c<GfxWindow_c>
{
public:
    // Milliseconds of a monotonic clock that may wrap.
    using Clock_t = u32 ( * )();

    static constexpr int kPositionFileSize = 17;      // bytes of the window-position file
    static constexpr int kMaxPosition = 4095;         // largest x, y, width or height applied
    static constexpr int kMinSize = 32;               // smallest width or height applied
    static constexpr u32 kInactiveMs = 5000;          // still cursor hidden after this long
    static constexpr float kCursorMoveSquared = 4.0f; // moves up to 2 points are no activity

    // Stored for the platform; nothing reads them.
    static void SetDefaultSize( int width, int height );

    virtual void SetVisible( bool visible ) = 0;
    virtual void SetMaximised() {}
    virtual bool GetMaximised() const { return false; }
    // Places the window at screen position (x, y) with a content size of width × height.
    virtual void SetPosition( int x, int y, int width, int height ) = 0;
    virtual void SetResizeParams( const WindowResizeParams_s& params ) { m_resizeParams = params; }
    // The desktop's usable size, pixels; 0 when unknown.
    virtual int GetDesktopWidth() const = 0;
    virtual int GetDesktopHeight() const = 0;
    // The window-position file in the folder given at creation.
    virtual void LoadPositionSetting() = 0;
    virtual void SavePositionSetting() = 0;
    virtual void ErasePositionSetting() = 0;
    // Whether the cursor shows while it is over the window.
    virtual void ShowCursor( bool visible ) { m_cursorVisible = visible; }
    // The cursor picture of the image file, with its hot spot in pixels.
    virtual void SetCursorIcon( [[maybe_unused]] const char* path, [[maybe_unused]] int hotSpotX,
                                [[maybe_unused]] int hotSpotY )
    {
    }
    virtual bool IsCursorVisible() const { return true; }
    virtual void ClampCursorToWindow( [[maybe_unused]] bool on ) {}
    // Reports a fatal error to the user: on standard error, and in a message box where the
    // desktop can show one. caption may be null.
    virtual void ShowErrorBox( const char* text, const char* caption );
    // The splash dialog stands for the window until CloseSplashDialog.
    virtual void ShowSplashDialog( unsigned number, bool flag ) = 0;
    // Null while no splash dialog is shown.
    virtual void* GetSplashDialogHandle() const = 0;
    virtual void CloseSplashDialog() = 0;
    // A new display for the OpenGL context on this window, owned by the caller; null when the
    // window has no OpenGL surface.
    virtual GfxDisplay_c* AttachOpenGl() { return nullptr; }
    // Width per height of the monitor.
    virtual float CalculateMonitorAspectRatio() = 0;
    // Hides or shows the cursor when its inactivity changed.
    virtual void UpdateCursorInactivity();
    // Whether the window is minimised now.
    virtual bool IsMinimised() const { return false; }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void GetPosition( int& x, int& y, int& width, int& height ) const;
    const WindowResizeParams_s& GetResizeParams() const { return m_resizeParams; }
    float GetCursorX() const { return m_cursorX; }
    float GetCursorY() const { return m_cursorY; }
    // In pixels of the content, top-left origin.
    void SetCursorPosition( float x, float y );
    // handler: not owned; null removes it.
    void SetChangeHandler( WindowChangeHandler_c* handler ) { m_changeHandler = handler; }
    WindowChangeHandler_c* GetChangeHandler() const { return m_changeHandler; }
    // The cached ratio, computed on first use or when recalculate is set.
    float GetMonitorAspectRatio( bool recalculate );

    // Restarts the inactivity time.
    void CancelMouseInactivity() { m_lastActivity = m_clock(); }
    // False while hiding is off; else whether the cursor has not moved more than 2 points
    // for kInactiveMs. A larger move restarts the time.
    bool IsCursorInactive();
    // Switching off shows a cursor hidden for inactivity at once.
    void HideInactiveCursor( bool on );
    bool IsCursorHiddenForInactivity() const { return m_cursorHiddenForInactivity; }
    // The inactivity time's clock: the engine's milliseconds unless a test sets another.
    void SetClock( Clock_t clock ) { m_clock = clock; }

    // Writes x, y, width, height and GetMaximised to the file; false when it cannot be written.
    bool SaveWindowRegToFile( const char* path ) const;
    // Reads the file and applies it through SetPosition and SetMaximised when every value is in
    // range; a file shorter than 16 bytes is not applied, a missing 17th byte counts as 0.
    // False when the file cannot be opened.
    bool LoadWindowRegFromFile( const char* path );

protected:
    // folder: where the window-position file lives.
    explicit GfxWindow_c( const char* folder );

    // The window-position file's path.
    String_c GetPositionFilePath() const;
    // Stores the screen position and content size and tells the change handler.
    void OnResize( int x, int y, int width, int height );

    String_c m_folder;           // of the window-position file
    bool m_cursorVisible = true; // as last set by ShowCursor

private:
    static int ms_defaultWidth;  // pixels
    static int ms_defaultHeight; // pixels

    WindowChangeHandler_c* m_changeHandler = nullptr; // not owned
    float m_lastCursorX;                              // as last seen by IsCursorInactive
    float m_lastCursorY;
    u32 m_lastActivity = 0; // clock milliseconds
    bool m_cursorHiddenForInactivity = false;
    bool m_hideInactiveCursor = false;
    WindowResizeParams_s m_resizeParams = { 0, 0, false, 1.7777777910232544 };
    float m_cursorX = -100.0f; // content pixels
    float m_cursorY = -100.0f;
    float m_monitorAspectRatio = 0.0f; // 0: not computed
    int m_width = 1280;                // content pixels
    int m_height = 720;
    int m_x = 0; // screen position
    int m_y = 0;
    Clock_t m_clock;
};

} // namespace kel
