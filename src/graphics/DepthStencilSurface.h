#pragma once
// A depth-stencil render target over a texture.

#include "graphics/RenderSurface.h"

namespace kel
{

struct DepthStencilSurfaceDesc_c
{
    SurfaceFormat_e format = kFormatNone;
    int width = 0;  // pixels
    int height = 0; // pixels
};

class DepthStencilSurface_c : public RenderSurface_c
{
public:
    using RenderSurface_c::Create;
    // Makes a render-target texture of the description through the device; false when it fails.
    virtual bool Create( const DepthStencilSurfaceDesc_c& desc );
};

} // namespace kel
