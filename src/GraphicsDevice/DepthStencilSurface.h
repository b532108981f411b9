#pragma once
// A depth-stencil render target over a texture it keeps alive.

#include "Core/Container/IntrusivePtr.h"
#include "GraphicsDevice/GfxResource.h"
#include "GraphicsDevice/SurfaceFormat.h"
#include "GraphicsDevice/Texture.h"

namespace kel
{

struct DepthStencilSurfaceDesc_c
{
    SurfaceFormat_e format = kFormatNone;
    int width = 0;  // pixels
    int height = 0; // pixels
};

class DepthStencilSurface_c : public GfxResource_c
{
public:
    // Uses texture; takes its size and format.
    virtual bool Create( const IntrusivePtr_c<Texture_c>& texture );
    // Makes a render-target texture of the description through the device; false when it fails.
    virtual bool Create( const DepthStencilSurfaceDesc_c& desc );

    const Surface_c& GetSurface() const { return m_surface; }
    const IntrusivePtr_c<Texture_c>& GetTexture() const { return m_texture; }

protected:
    Surface_c m_surface;                 // copied from the texture
    IntrusivePtr_c<Texture_c> m_texture; // the depth data
};

} // namespace kel
