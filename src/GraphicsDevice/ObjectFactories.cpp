/*
 * Routes the static Create of eight graphics classes to the matching method of the current device.
 * Callers pass only a descriptor, and the device that GfxDevice_c::Get returns at that moment
 * decides which concrete object comes back. No device pointer is kept between calls, so the device
 * has to be registered before the first Create whose result is needed.
 */
#include "GraphicsDevice/GfxDevice.h"

namespace kel
{

// Each object is made by the device; without one there is no object.

IntrusivePtr_c<BlendState_c> BlendState_c::Create( const BlendStateDesc_c& desc )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    // The nullptr arm reaches the caller as an empty pointer, not as an error, so the result needs
    // a test before use.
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

IntrusivePtr_c<VertexArray_c> VertexArray_c::Create( const VertexArrayDesc_c& desc )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    return device ? device->CreateVertexArray( desc ) : nullptr;
}

IntrusivePtr_c<VertexState_c> VertexState_c::Create( const VertexStateDesc_c& desc )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    return device ? device->CreateVertexState( desc ) : nullptr;
}

IntrusivePtr_c<PixelState_c> PixelState_c::Create( const PixelStateDesc_c& desc )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    return device ? device->CreatePixelState( desc ) : nullptr;
}

IntrusivePtr_c<DrawCall_c> DrawCall_c::Create( const DrawCallDesc_c& desc )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    return device ? device->CreateDrawCall( desc ) : nullptr;
}

} // namespace kel
