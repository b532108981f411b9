/*
 * Turns each context call into one text line through NullDevice_c::Record, with most objects
 * written as resource ids and the other arguments as numbers. The line goes in before anything
 * else happens, so lines that a base class call leads to come after it. The vertex and pixel state
 * binds, three of the draws, the buffer maps, uploads and copies, and Call then go on to
 * GfxDeviceContext_c; the other operations end at the log line. Without a live, recording device
 * Record drops the line, but the base call still runs.
 */
#include "graphics/null/NullDeviceContext.h"

#include "graphics/null/NullDevice.h"

namespace kel
{

namespace
{
// The number an object has in the log. A null pointer gives 0, so unbinding reads as
// "BindRasterState 0". Arguments are evaluated before Record tests its flag, so this lookup runs
// even while nothing is recorded.
template <typename T> unsigned Id( const IntrusivePtr_c<T>& object )
{
    return GetResourceId( object.Get() );
}
} // namespace

void NullDeviceContext_c::BeginScene( const char* name )
{
    // %s needs a real string, so a null name becomes an empty one. The line then ends in a space
    // after "BeginScene", which a test that compares whole lines has to match.
    NullDevice_c::Record( "BeginScene %s", name ? name : "" );
}

void NullDeviceContext_c::EndScene( bool flag )
{
    NullDevice_c::Record( "EndScene %d", int( flag ) );
}

void NullDeviceContext_c::Clear( const Colour_c& colour, float depth, int stencil, int modes )
{
    // %g drops trailing zeros and keeps six significant digits: opaque black with depth 1, stencil
    // 0 and modes 7 reads "Clear 0 0 0 1 1 0 7".
    NullDevice_c::Record( "Clear %g %g %g %g %g %d %d", colour.r, colour.g, colour.b, colour.a, depth,
                          stencil, modes );
}

void NullDeviceContext_c::SetViewport( const Viewport_s& viewport )
{
    // The order is left, right, top, bottom, not x, y, width, height: left 0, right 1280, top 0,
    // bottom 720 and depths 0 to 1 read "SetViewport 0 1280 0 720 0 1".
    NullDevice_c::Record( "SetViewport %d %d %d %d %g %g", viewport.left, viewport.right, viewport.top,
                          viewport.bottom, viewport.minDepth, viewport.maxDepth );
}

void NullDeviceContext_c::SetScissor( const Scissor_s& scissor )
{
    NullDevice_c::Record( "SetScissor %d %d %d %d", scissor.left, scissor.right, scissor.top,
                          scissor.bottom );
}

void NullDeviceContext_c::BindShaderProgram( const IntrusivePtr_c<ShaderProgram_c>& program )
{
    NullDevice_c::Record( "BindShaderProgram %u", Id( program ) );
}

void NullDeviceContext_c::BindVertexState( const IntrusivePtr_c<VertexState_c>& state )
{
    NullDevice_c::Record( "BindVertexState %u", Id( state ) );
    // Logging alone would lose whatever the base class does with a vertex state; BindPixelState
    // forwards for the same reason.
    GfxDeviceContext_c::BindVertexState( state );
}

void NullDeviceContext_c::BindVertexArray( const IntrusivePtr_c<VertexArray_c>& vertexArray )
{
    NullDevice_c::Record( "BindVertexArray %u", Id( vertexArray ) );
}

void NullDeviceContext_c::BindIndexBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer )
{
    NullDevice_c::Record( "BindIndexBuffer %u", Id( buffer ) );
}

void NullDeviceContext_c::BindVertexSampler( int unit, const IntrusivePtr_c<SamplerState_c>& sampler )
{
    NullDevice_c::Record( "BindVertexSampler %d %u", unit, Id( sampler ) );
}

// The layout is left out of the line, so binding one buffer to one block with two different
// layouts logs the same text twice.
void NullDeviceContext_c::BindVertexConstants( int blockIndex, const IntrusivePtr_c<GfxBuffer_c>& buffer,
                                               [[maybe_unused]] const ConstantLayout_c* layout )
{
    NullDevice_c::Record( "BindVertexConstants %d %u", blockIndex, Id( buffer ) );
}

void NullDeviceContext_c::BindPixelState( const IntrusivePtr_c<PixelState_c>& state )
{
    NullDevice_c::Record( "BindPixelState %u", Id( state ) );
    GfxDeviceContext_c::BindPixelState( state );
}

void NullDeviceContext_c::BindPixelSampler( int unit, const IntrusivePtr_c<SamplerState_c>& sampler )
{
    NullDevice_c::Record( "BindPixelSampler %d %u", unit, Id( sampler ) );
}

void NullDeviceContext_c::BindPixelConstants( int blockIndex, const IntrusivePtr_c<GfxBuffer_c>& buffer,
                                              [[maybe_unused]] const ConstantLayout_c* layout )
{
    NullDevice_c::Record( "BindPixelConstants %d %u", blockIndex, Id( buffer ) );
}

void NullDeviceContext_c::BindBlendState( const IntrusivePtr_c<BlendState_c>& state )
{
    NullDevice_c::Record( "BindBlendState %u", Id( state ) );
}

bool NullDeviceContext_c::BindFrameBuffer( const IntrusivePtr_c<FrameBuffer_c>& frameBuffer )
{
    NullDevice_c::Record( "BindFrameBuffer %u", Id( frameBuffer ) );
    // True even for a null frame buffer, so a caller that tests the result carries on drawing.
    return true;
}

void NullDeviceContext_c::BindRasterState( const IntrusivePtr_c<RasterState_c>& state )
{
    NullDevice_c::Record( "BindRasterState %u", Id( state ) );
}

void NullDeviceContext_c::BindDepthStencilState( const IntrusivePtr_c<DepthStencilState_c>& state )
{
    NullDevice_c::Record( "BindDepthStencilState %u", Id( state ) );
}

void NullDeviceContext_c::Draw( const IntrusivePtr_c<DrawCall_c>& drawCall )
{
    NullDevice_c::Record( "Draw %u", Id( drawCall ) );
    GfxDeviceContext_c::Draw( drawCall );
}

// Shares the word "Draw" with the overload above; a test tells them apart by the argument count,
// "Draw 12" against "Draw 4 0 3".
void NullDeviceContext_c::Draw( int primitive, int firstVertex, int vertexCount )
{
    NullDevice_c::Record( "Draw %d %d %d", primitive, firstVertex, vertexCount );
    GfxDeviceContext_c::Draw( primitive, firstVertex, vertexCount );
}

void NullDeviceContext_c::DrawIndexed( int primitive, int firstVertex, int vertexCount, int firstIndex,
                                       int indexCount, int baseVertex )
{
    NullDevice_c::Record( "DrawIndexed %d %d %d %d %d %d", primitive, firstVertex, vertexCount, firstIndex,
                          indexCount, baseVertex );
}

void NullDeviceContext_c::DrawInstanced( int primitive, int firstVertex, int vertexCount, int firstInstance,
                                         int instanceCount )
{
    NullDevice_c::Record( "DrawInstanced %d %d %d %d %d", primitive, firstVertex, vertexCount, firstInstance,
                          instanceCount );
    GfxDeviceContext_c::DrawInstanced( primitive, firstVertex, vertexCount, firstInstance, instanceCount );
}

// The first five numbers match those of DrawIndexed, but the instance range follows where
// DrawIndexed has its base vertex.
void NullDeviceContext_c::DrawIndexedInstanced( int primitive, int firstVertex, int vertexCount,
                                                int firstIndex, int indexCount, int firstInstance,
                                                int instanceCount )
{
    NullDevice_c::Record( "DrawIndexedInstanced %d %d %d %d %d %d %d", primitive, firstVertex, vertexCount,
                          firstIndex, indexCount, firstInstance, instanceCount );
}

void* NullDeviceContext_c::Map( const IntrusivePtr_c<GfxBuffer_c>& buffer, MapAccess_e access, int offset,
                                int size )
{
    NullDevice_c::Record( "Map %u %d %d %d", Id( buffer ), access, offset, size );
    // The base class's pointer is returned as it is, null included. If the base call reaches a
    // NullDeviceBuffer_c, its own DeviceMap line follows the Map line.
    return GfxDeviceContext_c::Map( buffer, access, offset, size );
}

void NullDeviceContext_c::Unmap( const IntrusivePtr_c<GfxBuffer_c>& buffer )
{
    NullDevice_c::Record( "Unmap %u", Id( buffer ) );
    GfxDeviceContext_c::Unmap( buffer );
}

// Only the range is logged, not the bytes: 64 bytes at offset 16 of buffer 5 read "BufferData 5 16
// 64". The base call has to follow for the contents to be stored.
void NullDeviceContext_c::BufferData( const IntrusivePtr_c<GfxBuffer_c>& buffer, const void* data, int offset,
                                      int size )
{
    NullDevice_c::Record( "BufferData %u %d %d", Id( buffer ), offset, size );
    GfxDeviceContext_c::BufferData( buffer, data, offset, size );
}

void NullDeviceContext_c::Copy( const IntrusivePtr_c<GfxBuffer_c>& destination,
                                const IntrusivePtr_c<GfxBuffer_c>& source )
{
    // Destination first, as in the parameters: "Copy 7 3" copies from buffer 3 into buffer 7.
    NullDevice_c::Record( "Copy %u %u", Id( destination ), Id( source ) );
    GfxDeviceContext_c::Copy( destination, source );
}

// A NullTexture_c answers -1 for its id, which would not tell one texture from another, so the
// line says just whether each side was given.
void NullDeviceContext_c::Copy( const IntrusivePtr_c<Texture_c>& destination,
                                const IntrusivePtr_c<Texture_c>& source )
{
    NullDevice_c::Record( "Copy texture %s %s", destination ? "texture" : "null",
                          source ? "texture" : "null" );
}

void NullDeviceContext_c::BindPixelBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer )
{
    NullDevice_c::Record( "BindPixelBuffer %u", Id( buffer ) );
}

void NullDeviceContext_c::ReadDepthStencil( int x, int y, int width, int height, SurfaceFormat_e format )
{
    NullDevice_c::Record( "ReadDepthStencil %d %d %d %d %d", x, y, width, height, format );
}

void NullDeviceContext_c::ReadColour( int x, int y, int width, int height, SurfaceFormat_e format,
                                      int target )
{
    NullDevice_c::Record( "ReadColour %d %d %d %d %d %d", x, y, width, height, format, target );
}

// The function and data pointers stay out of the line because addresses can differ between runs;
// the size is stable enough to compare.
void NullDeviceContext_c::Call( void ( *function )( void* ), void* data, int size )
{
    NullDevice_c::Record( "Call %d", size );
    GfxDeviceContext_c::Call( function, data, size );
}

void NullDeviceContext_c::PushMarker( const char* name, u32 colour )
{
    // The colour is padded to eight hex digits, so 0xFF00 reads 0000FF00. A null name leaves two
    // spaces before it.
    NullDevice_c::Record( "PushMarker %s %08X", name ? name : "", colour );
}

void NullDeviceContext_c::PopMarker()
{
    NullDevice_c::Record( "PopMarker" );
}

void NullDeviceContext_c::FlushTimers()
{
    NullDevice_c::Record( "FlushTimers" );
}

} // namespace kel
