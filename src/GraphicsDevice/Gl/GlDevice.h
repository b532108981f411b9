#pragma once
// The OpenGL graphics device over the SDL window's context: a frame opens by clearing the
// back buffer and ends by swapping it; the display's modes are SDL's modes of the window's
// display, and full screen is SDL's desktop full screen.

#include "GraphicsDevice/GfxDevice.h"

namespace kel
{

class SdlWindow_c;

class GlDevice_c : public GfxDevice_c
{
public:
    // Makes the device on the window's context and registers it with the engine (not per
    // frame).
    static GlDevice_c* Create( SdlWindow_c& window );

    bool BeginFrame() override;
    void EndFrame() override;
    bool IsFullScreen() const override;
    void SetFullScreen( bool on ) override;
    void SetFullScreenMode( const DisplayMode_s& mode, int windowed ) override;

private:
    explicit GlDevice_c( SdlWindow_c& window );
    // Reads the display's modes and which of them is current.
    void ReadDisplayModes();

    SdlWindow_c& m_window; // outlives the device: the engine deletes the device first
};

} // namespace kel
