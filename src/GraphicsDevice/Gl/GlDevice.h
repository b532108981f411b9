#pragma once
// The OpenGL graphics device on the SDL window's display.

#include "GraphicsDevice/GfxDevice.h"

namespace kel
{

class SdlWindow_c;

class GlDevice_c : public GfxDevice_c
{
public:
    // Makes the device with the window's display and registers it with the engine (not per
    // frame); null when the display cannot be made.
    static GlDevice_c* Create( SdlWindow_c& window );
    ~GlDevice_c() override;

private:
    GlDevice_c() = default;
};

} // namespace kel
