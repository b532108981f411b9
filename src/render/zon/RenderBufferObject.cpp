/*
 * Makes one depth-stencil surface at construction and holds it unchanged for the object's life,
 * handing it out through the header's getter.
 */
#include "render/zon/RenderBufferObject.h"
#include "graphics/GfxDevice.h"

namespace zon
{

RenderBufferObject::RenderBufferObject( [[maybe_unused]] const common::StrongHandle<VramManager>& manager,
                                        [[maybe_unused]] int unused, unsigned width, unsigned height,
                                        common::EnumFlag<alloc_bits> flags )
    : m_flags( flags.has( ALLOC_MARKED ) ? 1u : 0u )
{
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    // With no device, or with the flag set, the pointer stays null, so users must test it.
    if ( device != nullptr && !flags.has( ALLOC_NO_SURFACE ) )
        m_depthStencilSurface = device->CreateDepthStencilSurface(
            kel::DepthStencilSurfaceDesc_c{ kel::kFormatD24S8, int( width ), int( height ) } );
}

} // namespace zon
