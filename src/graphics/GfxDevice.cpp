/*
 * Gives the answers of a graphics device that has no backend behind it: textures, surfaces, fixed
 * states and most buffers come back null, while draw bundles, pixel buffers and shader programs
 * get generic objects. Convenience overloads gather their arguments into a description and hand it
 * to the full form, and CreateBuffer picks a maker by type. Shader programs are looked up in the
 * pixel shader's list before a new one is made. Callers must be ready for null from the creation
 * calls.
 */
#include "graphics/GfxDevice.h"

#include "graphics/NullDrawBundles.h"
#include "graphics/NullPixelBuffer.h"

namespace kel
{

IntrusivePtr_c<GfxDeviceContext_c> GfxDevice_c::CreateDeviceContext()
{
    // Null is usable here: GfxContext_c::SetDeviceContext puts an inert device context in its
    // place.
    return nullptr;
}

IntrusivePtr_c<FrameBuffer_c> GfxDevice_c::CreateFrameBuffer( [[maybe_unused]] const FrameBufferDesc_c& desc )
{
    return nullptr;
}

IntrusivePtr_c<ColourSurface_c>
GfxDevice_c::CreateColourSurface( [[maybe_unused]] const IntrusivePtr_c<Texture_c>& texture )
{
    return nullptr;
}

IntrusivePtr_c<ColourSurface_c>
GfxDevice_c::CreateColourSurface( [[maybe_unused]] const ColourSurfaceDesc_c& desc )
{
    return nullptr;
}

IntrusivePtr_c<DepthStencilSurface_c>
GfxDevice_c::CreateDepthStencilSurface( [[maybe_unused]] const IntrusivePtr_c<Texture_c>& texture )
{
    return nullptr;
}

IntrusivePtr_c<DepthStencilSurface_c>
GfxDevice_c::CreateDepthStencilSurface( [[maybe_unused]] const DepthStencilSurfaceDesc_c& desc )
{
    return nullptr;
}

IntrusivePtr_c<BlendState_c> GfxDevice_c::CreateBlendState( const BlendStateDesc_c& desc )
{
    // One description is passed as an array of one, so both overloads end in the counted form.
    return CreateBlendState( &desc, 1 );
}

IntrusivePtr_c<BlendState_c> GfxDevice_c::CreateBlendState( [[maybe_unused]] const BlendStateDesc_c* descs,
                                                            [[maybe_unused]] int count )
{
    return nullptr;
}

IntrusivePtr_c<DepthStencilState_c>
GfxDevice_c::CreateDepthStencilState( [[maybe_unused]] const DepthStencilStateDesc_c& desc )
{
    return nullptr;
}

IntrusivePtr_c<RasterState_c> GfxDevice_c::CreateRasterState( [[maybe_unused]] const RasterStateDesc_c& desc )
{
    return nullptr;
}

IntrusivePtr_c<SamplerState_c>
GfxDevice_c::CreateSamplerState( [[maybe_unused]] const SamplerStateDesc_c& desc )
{
    return nullptr;
}

IntrusivePtr_c<VertexArray_c> GfxDevice_c::CreateVertexArray( [[maybe_unused]] const VertexArrayDesc_c& desc )
{
    return nullptr;
}

IntrusivePtr_c<GfxBuffer_c> GfxDevice_c::CreateBuffer( const GfxBufferDesc_c& desc )
{
    // Of the four makers in this class only the pixel one returns an object; the other three
    // return null.
    switch ( desc.type )
    {
    case kBufferVertex:
        return CreateVertexBuffer( desc );
    case kBufferIndex:
        return CreateIndexBuffer( desc );
    case kBufferConstant:
        return CreateConstantBuffer( desc );
    case kBufferPixel:
        return CreatePixelBuffer( desc );
    // The description stores the type as a plain int, so a value outside BufferType_e can arrive;
    // it yields null.
    default:
        return nullptr;
    }
}

IntrusivePtr_c<Texture_c> GfxDevice_c::CreateTexture()
{
    return nullptr;
}

IntrusivePtr_c<Texture_c> GfxDevice_c::GetTexture( [[maybe_unused]] const char* name )
{
    return nullptr;
}

bool GfxDevice_c::IsFormatAvailable( [[maybe_unused]] SurfaceFormat_e format,
                                     [[maybe_unused]] bool renderTarget ) const
{
    // No format is offered, in keeping with CreateTexture, which makes nothing here.
    return false;
}

IntrusivePtr_c<ShaderProgram_c> GfxDevice_c::GetShaderProgram( const IntrusivePtr_c<Shader_c>& vertexShader,
                                                               const IntrusivePtr_c<Shader_c>& pixelShader )
{
    // A program needs both stages, and pixelShader is dereferenced just below. The check also
    // catches null shaders from the lookup by name.
    if ( !vertexShader || !pixelShader )
        return nullptr;
    // Searching the pixel shader's own list leaves only the vertex shader to compare. If it was
    // paired with two vertex shaders before, asking for either returns the existing program, and a
    // third falls through to creation.
    for ( ShaderProgram_c* program : pixelShader->GetPrograms() )
    {
        // Shaders match by address, so two separate objects with equal code count as different.
        // The raw pointer found becomes a new counted reference on return.
        if ( program->GetVertexShader().Get() == vertexShader.Get() )
            return program;
    }
    return CreateShaderProgram( vertexShader, pixelShader );
}

IntrusivePtr_c<Shader_c> GfxDevice_c::GetVertexShader( [[maybe_unused]] const char* name )
{
    return nullptr;
}

IntrusivePtr_c<Shader_c> GfxDevice_c::GetPixelShader( [[maybe_unused]] const char* name )
{
    return nullptr;
}

IntrusivePtr_c<VertexDeclaration_c> GfxDevice_c::CreateVertexDeclaration()
{
    return nullptr;
}

IntrusivePtr_c<VertexState_c> GfxDevice_c::CreateVertexState( const VertexStateDesc_c& desc )
{
    // A bundle only holds references to the objects in its description, so it can be made without
    // any GPU work.
    return IntrusivePtr_c<VertexState_c>( new NullVertexState_c( desc ) );
}

IntrusivePtr_c<PixelState_c> GfxDevice_c::CreatePixelState( const PixelStateDesc_c& desc )
{
    return IntrusivePtr_c<PixelState_c>( new NullPixelState_c( desc ) );
}

IntrusivePtr_c<DrawCall_c> GfxDevice_c::CreateDrawCall( const DrawCallDesc_c& desc )
{
    return IntrusivePtr_c<DrawCall_c>( new NullDrawCall_c( desc ) );
}

IntrusivePtr_c<GfxTimeQuery_c> GfxDevice_c::CreateTimeQuery()
{
    return nullptr;
}

IntrusivePtr_c<ShaderProgram_c>
GfxDevice_c::CreateShaderProgram( const IntrusivePtr_c<Shader_c>& vertexShader,
                                  const IntrusivePtr_c<Shader_c>& pixelShader )
{
    // The counted pointer owns the program before InitConstants runs, so a reference taken and
    // dropped during that call cannot delete it.
    IntrusivePtr_c<ShaderProgram_c> program( new ShaderProgram_c( vertexShader, pixelShader ) );
    program->InitConstants();
    return program;
}

IntrusivePtr_c<GfxBuffer_c> GfxDevice_c::CreateVertexBuffer( [[maybe_unused]] const GfxBufferDesc_c& desc )
{
    return nullptr;
}

IntrusivePtr_c<GfxBuffer_c> GfxDevice_c::CreateIndexBuffer( [[maybe_unused]] const GfxBufferDesc_c& desc )
{
    return nullptr;
}

IntrusivePtr_c<GfxBuffer_c> GfxDevice_c::CreateConstantBuffer( [[maybe_unused]] const GfxBufferDesc_c& desc )
{
    return nullptr;
}

IntrusivePtr_c<GfxBuffer_c> GfxDevice_c::CreatePixelBuffer( [[maybe_unused]] const GfxBufferDesc_c& desc )
{
    // The description is not passed on: neither its size nor its initial data reaches the new
    // object.
    return IntrusivePtr_c<GfxBuffer_c>( new NullPixelBuffer_c );
}

IntrusivePtr_c<ShaderProgram_c> GfxDevice_c::GetShaderProgram( const char* vertexShaderName,
                                                               const char* pixelShaderName )
{
    // If either lookup gives null, the other overload returns null without creating a program.
    return GetShaderProgram( GetVertexShader( vertexShaderName ), GetPixelShader( pixelShaderName ) );
}

IntrusivePtr_c<VertexArray_c>
GfxDevice_c::CreateVertexArray( const IntrusivePtr_c<VertexDeclaration_c>& declaration,
                                const IntrusivePtr_c<GfxBuffer_c>* buffers, int count )
{
    VertexArrayDesc_c desc;
    desc.declaration = declaration;
    // Stops at the smaller of count and kMaxStreams, so extra buffers are ignored. A count of 2
    // fills streams 0 and 1 and leaves the rest as the description made them; 0 or less copies
    // none.
    for ( int stream = 0; stream < count && stream < VertexDeclaration_c::kMaxStreams; ++stream )
        desc.buffers[stream] = buffers[stream];
    return CreateVertexArray( desc );
}

IntrusivePtr_c<FrameBuffer_c> GfxDevice_c::CreateFrameBuffer( const IntrusivePtr_c<ColourSurface_c>& colour )
{
    // There is no depth-stencil surface, and the description's constructor puts colour in slot 0
    // and leaves slots 1 to 3 null.
    return CreateFrameBuffer( FrameBufferDesc_c( nullptr, colour ) );
}

} // namespace kel
