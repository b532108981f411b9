/*
 * Wraps a texture as a colour or depth-stencil surface: both descriptions go through
 * CreateRenderTarget, which makes the texture on the device and hands it to Create to be held.
 */
#include "graphics/ColourSurface.h"
#include "graphics/DepthStencilSurface.h"
#include "graphics/GfxDevice.h"

namespace kel
{

bool RenderSurface_c::Create( const IntrusivePtr_c<Texture_c>& texture )
{
    if ( !texture )
        return false;
    m_texture = texture;
    m_surface = texture->GetSurface();
    return true;
}

bool RenderSurface_c::CreateRenderTarget( int width, int height, SurfaceFormat_e format, int multisample )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    const IntrusivePtr_c<Texture_c> texture = device ? device->CreateTexture() : nullptr;
    // The texture must be made first, because Create takes the surface's size and format from it.
    return texture && texture->CreateRenderTarget( width, height, format, kTexture2d, multisample ) &&
           Create( texture );
}

bool ColourSurface_c::Create( const ColourSurfaceDesc_c& desc )
{
    return CreateRenderTarget( desc.width, desc.height, desc.format, desc.multisample );
}

bool ColourSurface_c::IsFloatingPointRT() const
{
    // Holds because the float formats are numbered without a gap, 22 to 27.
    return m_texture && m_texture->GetFormat() >= kFormatR16F &&
           m_texture->GetFormat() <= kFormatA32B32G32R32F;
}

bool DepthStencilSurface_c::Create( const DepthStencilSurfaceDesc_c& desc )
{
    return CreateRenderTarget( desc.width, desc.height, desc.format, 0 );
}

} // namespace kel
