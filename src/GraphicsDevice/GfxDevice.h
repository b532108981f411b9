#pragma once
// The graphics device as the application shell uses it: the frame that the main thread's
// context opens and presents, and the display with its list of modes, its current mode
// and full screen. Get returns the device from its construction until the engine deletes
// it. Main thread only.

#include "Core/Container/Vector.h"
#include "Core/Engine/EngineSystem.h"

namespace kel
{

struct DisplayMode_s
{
    int width;       // pixels
    int height;      // pixels
    int refreshRate; // Hz
    int flags;       // 0 windowed size, 1 full screen centred, 2 full screen stretched
};

class GfxDevice_c : public TEngineSystem_c<GfxDevice_c>
{
public:
    static constexpr int kNoMode = -1;

    bool IsFrameOpen() const { return m_frameOpen; }
    // Opens the frame; false when the device cannot draw now.
    virtual bool BeginFrame() = 0;
    // Presents the frame and closes it.
    virtual void EndFrame() = 0;

    virtual bool IsFullScreen() const = 0;
    virtual void SetFullScreen( bool on ) = 0;
    // Makes mode the full-screen mode; also enters full screen when windowed is 0.
    virtual void SetFullScreenMode( const DisplayMode_s& mode, int windowed ) = 0;
    const Vector_c<DisplayMode_s>& GetDisplayModes() const { return m_modes; }
    // Index into GetDisplayModes, kNoMode when none is current.
    int GetCurrentModeIndex() const { return m_currentMode; }

    // The index of the nearest mode: the first that matches all four values; else the
    // greatest mode whose (width, height, refresh) is not above the asked one in that
    // order (the first of equals); else the current mode index.
    int FindNearestMode( int width, int height, int refreshRate, int flags ) const;

    float GetSubPixelOffset() const { return m_subPixelOffset; }
    // Negative when render targets are drawn upside down.
    float GetRenderTargetFlip() const { return m_renderTargetFlip; }

protected:
    GfxDevice_c() = default;

    Vector_c<DisplayMode_s> m_modes; // the display's modes
    int m_currentMode = kNoMode;     // index into m_modes
    bool m_frameOpen = false;        // between BeginFrame and EndFrame
    float m_subPixelOffset = 0.0f;   // pixels added to positions for exact texel mapping
    float m_renderTargetFlip = 1.0f; // vertical sign of render targets
};

} // namespace kel
