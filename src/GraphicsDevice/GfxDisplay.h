#pragma once
// The display: the object that owns the OpenGL context on the window and presents frames. This
// base holds the drawable size, the surface format, the back-buffer frame buffer (null: the
// window's own) and the list of video modes; a platform display makes the context, swaps and
// switches full screen. The device owns it; main thread only.

#include "Core/Container/IntrusivePtr.h"
#include "Core/Container/Vector.h"
#include "GraphicsDevice/FrameBuffer.h"
#include "GraphicsDevice/SurfaceFormat.h"

namespace kel
{

// What the device asks of the display it creates; the SDL display reads none of it.
struct GfxDisplayDesc_c
{
    int colourFormat; // 18
    int depthFormat;  // 28
    bool windowed;    // true
    int bufferCount;  // 2
    int reserved;     // 3
};

struct VideoMode_s
{
    int width;       // pixels
    int height;      // pixels
    int refreshRate; // Hz; 0 when unknown
    int flags;       // 0 full screen centred, else stretched
    int extra;       // ignored by ordering and duplicate removal
};

class GfxDisplay_c
{
public:
    GfxDisplay_c() = default;
    GfxDisplay_c( const GfxDisplay_c& ) = delete;
    GfxDisplay_c& operator=( const GfxDisplay_c& ) = delete;
    virtual ~GfxDisplay_c() = default;

    // Makes the context current on the window and takes the window's size; false, leaving
    // nothing made, when the pixel format or the context cannot be made.
    virtual bool Create( const GfxDisplayDesc_c& desc ) = 0;
    virtual void Shutdown() = 0;
    // Presents the back buffer.
    virtual void SwapBuffers() = 0;
    // Swaps wait for interval vertical blanks; 0 does not wait.
    virtual void SetSwapInterval( int interval ) = 0;
    // Told after the stored size changed.
    virtual void OnResize() {}
    virtual void InitThread() {}
    virtual void ShutdownThread() {}
    // Refills the mode list from the platform.
    virtual void UpdateModeList() {}
    // Stores the size and calls OnResize when either value changed.
    virtual void SetSize( int width, int height );
    virtual bool IsFullScreen() const { return true; }
    virtual void SetFullScreen( [[maybe_unused]] bool on ) {}
    // Enters full screen when fullScreen is true; the mode itself is not used.
    virtual void SetFullScreenMode( const VideoMode_s& mode, bool fullScreen );
    virtual int GetWidth() const { return m_width; }
    virtual int GetHeight() const { return m_height; }
    virtual SurfaceFormat_e GetFormat() const { return m_format; }
    virtual void MakeCurrent() {}

    const IntrusivePtr_c<FrameBuffer_c>& GetBackBuffer() const { return m_backBuffer; }

protected:
    IntrusivePtr_c<FrameBuffer_c> m_backBuffer; // null: the window's own frame buffer
    int m_width = 0;                            // pixels
    int m_height = 0;                           // pixels
    SurfaceFormat_e m_format = kFormatX8R8G8B8;
};

} // namespace kel
