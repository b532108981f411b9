#pragma once
// Base of the render-target surfaces: a surface over a texture it keeps alive, taking the
// texture's size and format.

#include "core/container/IntrusivePtr.h"
#include "graphics/GfxResource.h"
#include "graphics/Texture.h"

namespace kel
{

class RenderSurface_c : public GfxResource_c
{
public:
    // Uses texture; false for null.
    virtual bool Create( const IntrusivePtr_c<Texture_c>& texture );

    const Surface_c& GetSurface() const { return m_surface; }
    const IntrusivePtr_c<Texture_c>& GetTexture() const { return m_texture; }

protected:
    // A render-target texture of the device's, made and used; false when that fails.
    bool CreateRenderTarget( int width, int height, SurfaceFormat_e format, int multisample );

    Surface_c m_surface;                 // copied from the texture
    IntrusivePtr_c<Texture_c> m_texture; // drawn into
};

} // namespace kel
