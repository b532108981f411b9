#pragma once
// A graphics device that draws nothing, for headless runs: every frame opens, presenting
// does nothing, and its display has no modes and switches full screen only in its flag.

#include "GraphicsDevice/GfxDevice.h"

namespace kel
{

class NullDevice_c : public GfxDevice_c
{
public:
    // Makes the device and registers it with the engine (not per frame).
    static NullDevice_c* Create();

    bool BeginFrame() override
    {
        m_frameOpen = true;
        return true;
    }
    void EndFrame() override { m_frameOpen = false; }
    bool IsFullScreen() const override { return m_fullScreen; }
    void SetFullScreen( bool on ) override { m_fullScreen = on; }
    void SetFullScreenMode( const DisplayMode_s& mode, int windowed ) override;

private:
    NullDevice_c() = default;

    bool m_fullScreen = false; // as last set
};

} // namespace kel
