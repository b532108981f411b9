#pragma once
// The display: the object that owns the OpenGL context on the window and presents frames. This
// base holds the drawable size, the surface format, the back-buffer frame buffer (null: the
// window's own) and the list of video modes; a platform display makes the context, swaps and
// switches full screen. The device owns it; main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/container/Vector.h"
#include "graphics/FrameBuffer.h"
#include "graphics/SurfaceFormat.h"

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
    // Removes each mode equal to its predecessor in width, height, refresh rate and flags.
    virtual void RemoveDuplicateModes();

    const IntrusivePtr_c<FrameBuffer_c>& GetBackBuffer() const { return m_backBuffer; }

    // [SECTION] Mode list
    const Vector_c<VideoMode_s>& GetModes() const { return m_modes; }
    // Index into GetModes.
    int GetCurrentModeIndex() const { return m_currentMode; }
    bool GetShowAllModes() const { return m_showAllModes; }
    // The first mode of these values becomes current; nothing when none has them.
    void SetDefaultMode( int width, int height, int refreshRate );
    // Stores the flag and refills the list.
    void SetShowAllModes( bool on );
    // Drops the wrong-aspect modes (unless all are shown), sorts by width, height and refresh
    // rate, drops duplicates and keeps the closest mode to the old current one current.
    void SanitiseModeList();
    // Removes every mode whose width per height is more than 2% off the monitor's ratio.
    void RemoveWrongAspectModes();
    // The mode of exactly these values; else of the modes not above the asked size (and
    // refresh, when it is above 0) the one of the highest refresh rate, then width, then
    // height; else the largest. 0 for an empty list.
    int GetClosestMode( int width, int height, int refreshRate, int flags ) const;

protected:
    IntrusivePtr_c<FrameBuffer_c> m_backBuffer; // null: the window's own frame buffer
    int m_width = 0;                            // pixels
    int m_height = 0;                           // pixels
    SurfaceFormat_e m_format = kFormatX8R8G8B8;
    bool m_showAllModes = false; // the aspect filter is off
    int m_currentMode = 0;       // index into m_modes
    Vector_c<VideoMode_s> m_modes;
};

} // namespace kel
