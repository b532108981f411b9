#pragma once
// A colour render target: a surface that draws into a render-target texture it keeps alive.

#include "Core/Container/IntrusivePtr.h"
#include "GraphicsDevice/GfxResource.h"
#include "GraphicsDevice/SurfaceFormat.h"
#include "GraphicsDevice/Texture.h"

namespace kel
{

struct ColourSurfaceDesc_c
{
    int width = 0;  // pixels
    int height = 0; // pixels
    SurfaceFormat_e format = kFormatNone;
    int multisample = 0; // or-ed into the texture's flags
};

class ColourSurface_c : public GfxResource_c
{
public:
    // Draws into texture; takes its size and format.
    virtual bool Create( const IntrusivePtr_c<Texture_c>& texture );
    // Makes a render-target texture of the description through the device; false when it fails.
    virtual bool Create( const ColourSurfaceDesc_c& desc );

    const Surface_c& GetSurface() const { return m_surface; }
    const IntrusivePtr_c<Texture_c>& GetTexture() const { return m_texture; }
    // True for the floating-point formats.
    bool IsFloatingPointRT() const;

protected:
    Surface_c m_surface;                 // copied from the texture
    IntrusivePtr_c<Texture_c> m_texture; // drawn into
};

} // namespace kel
