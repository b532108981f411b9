#pragma once
// The program's one window, as the application shell uses it: size and minimised state,
// the splash dialog, visibility, cursor settings and the window-position setting. It is
// an engine system updated every frame; its update drains the platform's window events,
// and a request to close the window sets the engine's quit flag. Get returns the window
// from its construction until the engine deletes it. Main thread only.

#include "Core/Common/String.h"
#include "Core/Engine/EngineSystem.h"
#include "GraphicsDevice/GfxDisplay.h"

namespace kel
{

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
    // The size a new window takes when no saved position says otherwise.
    static void SetDefaultSize( int width, int height );
    static int GetDefaultWidth() { return ms_defaultWidth; }
    static int GetDefaultHeight() { return ms_defaultHeight; }

    // Content size in pixels.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual bool IsMinimised() const = 0;

    // The splash dialog stands for the window until CloseSplashDialog.
    virtual void ShowSplashDialog( int number, bool flag );
    // Null while no splash dialog is shown.
    virtual void* GetSplashDialogHandle() const
    {
        return m_splashShown ? const_cast<GfxWindow_c*>( this ) : nullptr;
    }
    virtual void CloseSplashDialog() { m_splashShown = false; }
    virtual void SetVisible( bool visible ) = 0;
    virtual void SetCursorIcon( const char* pictureFile, int hotSpotX, int hotSpotY );
    virtual void SetResizeParams( const WindowResizeParams_s& params ) { m_resizeParams = params; }
    virtual void ClampCursorToWindow( [[maybe_unused]] bool on ) {}
    // Writes the window-position file in the folder given at creation.
    virtual void SavePositionSetting() {}
    // A new display for the OpenGL context on this window, owned by the caller; null when the
    // window has no OpenGL surface.
    virtual GfxDisplay_c* AttachOpenGl() { return nullptr; }
    // Reports a fatal error to the user: on standard error, and in a message box where the
    // desktop can show one. caption may be null.
    virtual void ShowErrorBox( const char* text, const char* caption );

    void HideInactiveCursor( bool on ) { m_hideInactiveCursor = on; }
    const String_c& GetCursorIcon() const { return m_cursorIcon; }

protected:
    // folder: where the window-position file lives.
    explicit GfxWindow_c( const char* folder ) : m_folder( folder ) {}

    String_c m_folder;                                          // of the window-position file
    String_c m_cursorIcon;                                      // picture file of the cursor
    WindowResizeParams_s m_resizeParams = { 0, 0, false, 0.0 }; // as last set
    bool m_splashShown = false;                                 // ShowSplashDialog until closed
    bool m_hideInactiveCursor = false;                          // as last set

private:
    static int ms_defaultWidth;  // pixels
    static int ms_defaultHeight; // pixels
};

} // namespace kel
