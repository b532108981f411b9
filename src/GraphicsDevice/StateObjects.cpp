/*
 * Hands the creation of blend, depth-stencil, raster and sampler states to whichever device
 * GfxDevice_c::Get returns at the call. The descriptor is passed straight through, and no device
 * pointer is held, so a later state comes from the device current by then.
 */
#include "GraphicsDevice/GfxDevice.h"

namespace kel
{

// Each state is made by the device; without one there is no state.

IntrusivePtr_c<BlendState_c> BlendState_c::Create( const BlendStateDesc_c& desc )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    return device ? device->CreateBlendState( desc ) : nullptr;
}

IntrusivePtr_c<DepthStencilState_c> DepthStencilState_c::Create( const DepthStencilStateDesc_c& desc )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    return device ? device->CreateDepthStencilState( desc ) : nullptr;
}

IntrusivePtr_c<RasterState_c> RasterState_c::Create( const RasterStateDesc_c& desc )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    return device ? device->CreateRasterState( desc ) : nullptr;
}

IntrusivePtr_c<SamplerState_c> SamplerState_c::Create( const SamplerStateDesc_c& desc )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    return device ? device->CreateSamplerState( desc ) : nullptr;
}

} // namespace kel
