/*
 * Gives each state, shader-state and draw-call type a static Create that forwards its description
 * to the matching factory of the current device. They share one template, which takes the factory
 * as a member pointer, so the check for a missing device stands in one place. Nothing is cached
 * here: each call asks the device again.
 */
#include "graphics/GfxDevice.h"

namespace kel
{

namespace
{
// The object the device's factory makes of desc; without a device there is no object.
template <typename T, typename Desc>
IntrusivePtr_c<T> MakeThroughDevice( IntrusivePtr_c<T> ( GfxDevice_c::*factory )( const Desc& ),
                                     const Desc& desc )
{
    // The device is looked up on every call, so a Create that gave null for want of a device can
    // succeed once there is one.
    GfxDevice_c* device = GfxDevice_c::Get();
    return device ? ( device->*factory )( desc ) : nullptr;
}
} // namespace

IntrusivePtr_c<BlendState_c> BlendState_c::Create( const BlendStateDesc_c& desc )
{
    // With both template arguments written out, the parameter type is fixed first and the member's
    // address is matched to it, instead of the types being deduced from that address.
    return MakeThroughDevice<BlendState_c, BlendStateDesc_c>( &GfxDevice_c::CreateBlendState, desc );
}

IntrusivePtr_c<DepthStencilState_c> DepthStencilState_c::Create( const DepthStencilStateDesc_c& desc )
{
    return MakeThroughDevice( &GfxDevice_c::CreateDepthStencilState, desc );
}

IntrusivePtr_c<RasterState_c> RasterState_c::Create( const RasterStateDesc_c& desc )
{
    return MakeThroughDevice( &GfxDevice_c::CreateRasterState, desc );
}

IntrusivePtr_c<SamplerState_c> SamplerState_c::Create( const SamplerStateDesc_c& desc )
{
    return MakeThroughDevice( &GfxDevice_c::CreateSamplerState, desc );
}

IntrusivePtr_c<VertexArray_c> VertexArray_c::Create( const VertexArrayDesc_c& desc )
{
    return MakeThroughDevice<VertexArray_c, VertexArrayDesc_c>( &GfxDevice_c::CreateVertexArray, desc );
}

IntrusivePtr_c<VertexState_c> VertexState_c::Create( const VertexStateDesc_c& desc )
{
    return MakeThroughDevice( &GfxDevice_c::CreateVertexState, desc );
}

IntrusivePtr_c<PixelState_c> PixelState_c::Create( const PixelStateDesc_c& desc )
{
    return MakeThroughDevice( &GfxDevice_c::CreatePixelState, desc );
}

IntrusivePtr_c<DrawCall_c> DrawCall_c::Create( const DrawCallDesc_c& desc )
{
    return MakeThroughDevice( &GfxDevice_c::CreateDrawCall, desc );
}

} // namespace kel
