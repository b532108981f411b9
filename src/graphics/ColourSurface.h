#pragma once
// A colour render target: a surface that draws into a render-target texture.

#include "graphics/RenderSurface.h"

namespace kel
{

struct ColourSurfaceDesc_c
{
    int width = 0;  // pixels
    int height = 0; // pixels
    SurfaceFormat_e format = kFormatNone;
    int multisample = 0; // or-ed into the texture's flags
};

class ColourSurface_c : public RenderSurface_c
{
public:
    using RenderSurface_c::Create;
    // Makes a render-target texture of the description through the device; false when it fails.
    virtual bool Create( const ColourSurfaceDesc_c& desc );

    // True for the floating-point formats.
    bool IsFloatingPointRT() const;
};

} // namespace kel
