#pragma once
// The device side of a thread's graphics context: where state reaches the GPU and draws are
// issued. This base binds bundles through the graphics context, draws quads and primitives the
// backend cannot draw directly through shared 16-bit index buffers, and does nothing for the
// operations only a backend can do, so a context without a backend is inert.

#include "core/common/Types.h"
#include "core/container/IntrusivePtr.h"
#include "core/container/Vector.h"
#include "graphics/BlendState.h"
#include "graphics/Colour.h"
#include "graphics/DepthStencilState.h"
#include "graphics/DrawBundles.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GfxBuffer.h"
#include "graphics/RasterState.h"
#include "graphics/SamplerState.h"
#include "graphics/ShaderProgram.h"
#include "graphics/VertexArray.h"

namespace kel
{

struct Viewport_s
{
    int left, right, top, bottom; // pixels; width is right - left
    float minDepth, maxDepth;
};

struct Scissor_s
{
    int left, right, top, bottom; // pixels
};

// Bits of Clear.
enum ClearMode_e
{
    kClearColour = 1,
    kClearDepth = 2,
    kClearStencil = 4,
};

class GfxDeviceContext_c : public GfxResource_c
{
public:
    // Vertices one batch of a long draw reaches: every index fits 16 bits.
    static constexpr int kBatchVertexCount = 65536;
    // The smallest index buffer made.
    static constexpr int kMinIndexCapacity = 4096;

    // The calling thread's: the one its graphics context forwards to.
    static GfxDeviceContext_c* Get();

    // Opens a frame by making the device's display current; false without a device or
    // display, or when this context cannot draw now.
    virtual bool BeginFrame();
    // Presents the frame: the device's display swaps its buffers.
    virtual void EndFrame();
    virtual void BeginScene( [[maybe_unused]] const char* name ) {}
    virtual void EndScene( [[maybe_unused]] bool flag ) {}
    virtual void Clear( [[maybe_unused]] const Colour_c& colour, [[maybe_unused]] float depth,
                        [[maybe_unused]] int stencil, [[maybe_unused]] int modes )
    {
    }
    virtual void SetViewport( [[maybe_unused]] const Viewport_s& viewport ) {}
    virtual void SetScissor( [[maybe_unused]] const Scissor_s& scissor ) {}
    virtual void BindShaderProgram( [[maybe_unused]] const IntrusivePtr_c<ShaderProgram_c>& program ) {}
    // Binds the bundle's program, vertex array and samplers (vertex units 0 to 15) through the
    // graphics context; not its constant buffers. Null does nothing.
    virtual void BindVertexState( const IntrusivePtr_c<VertexState_c>& state );
    virtual void BindVertexArray( [[maybe_unused]] const IntrusivePtr_c<VertexArray_c>& vertexArray ) {}
    virtual void BindIndexBuffer( [[maybe_unused]] const IntrusivePtr_c<GfxBuffer_c>& buffer ) {}
    virtual void BindVertexSampler( [[maybe_unused]] int unit,
                                    [[maybe_unused]] const IntrusivePtr_c<SamplerState_c>& sampler )
    {
    }
    virtual void BindVertexConstants( [[maybe_unused]] int blockIndex,
                                      [[maybe_unused]] const IntrusivePtr_c<GfxBuffer_c>& buffer,
                                      [[maybe_unused]] const ConstantLayout_c* layout )
    {
    }
    // Binds the bundle's blend state and samplers (pixel units 0 to 15) through the graphics
    // context. Null does nothing.
    virtual void BindPixelState( const IntrusivePtr_c<PixelState_c>& state );
    virtual void BindPixelSampler( [[maybe_unused]] int unit,
                                   [[maybe_unused]] const IntrusivePtr_c<SamplerState_c>& sampler )
    {
    }
    virtual void BindPixelConstants( [[maybe_unused]] int blockIndex,
                                     [[maybe_unused]] const IntrusivePtr_c<GfxBuffer_c>& buffer,
                                     [[maybe_unused]] const ConstantLayout_c* layout )
    {
    }
    virtual void BindBlendState( [[maybe_unused]] const IntrusivePtr_c<BlendState_c>& state ) {}
    // Null selects the display's own target; true when the frame buffer is complete.
    virtual bool BindFrameBuffer( [[maybe_unused]] const IntrusivePtr_c<FrameBuffer_c>& frameBuffer )
    {
        return false;
    }
    virtual void BindRasterState( [[maybe_unused]] const IntrusivePtr_c<RasterState_c>& state ) {}
    virtual void BindDepthStencilState( [[maybe_unused]] const IntrusivePtr_c<DepthStencilState_c>& state ) {}
    // DrawIndexed for a call with indices, else Draw; the call's vertex state is not bound.
    virtual void Draw( const IntrusivePtr_c<DrawCall_c>& drawCall );
    // Quads and every primitive through the shared index buffers; draws reaching vertex 65536
    // go in batches of at most 65536 vertices, each from base vertex first.
    virtual void Draw( int primitive, int firstVertex, int vertexCount );
    virtual void DrawIndexed( [[maybe_unused]] int primitive, [[maybe_unused]] int firstVertex,
                              [[maybe_unused]] int vertexCount, [[maybe_unused]] int firstIndex,
                              [[maybe_unused]] int indexCount, [[maybe_unused]] int baseVertex )
    {
    }
    // As Draw without batching: a draw reaching vertex 65536 draws nothing.
    virtual void DrawInstanced( int primitive, int firstVertex, int vertexCount, int firstInstance,
                                int instanceCount );
    virtual void DrawIndexedInstanced( [[maybe_unused]] int primitive, [[maybe_unused]] int firstVertex,
                                       [[maybe_unused]] int vertexCount, [[maybe_unused]] int firstIndex,
                                       [[maybe_unused]] int indexCount, [[maybe_unused]] int firstInstance,
                                       [[maybe_unused]] int instanceCount )
    {
    }
    virtual void* Map( const IntrusivePtr_c<GfxBuffer_c>& buffer, MapAccess_e access, int offset, int size );
    virtual void Unmap( const IntrusivePtr_c<GfxBuffer_c>& buffer );
    virtual void BufferData( const IntrusivePtr_c<GfxBuffer_c>& buffer, const void* data, int offset,
                             int size );
    // Copies source into the start of destination, at most destination's size.
    virtual void Copy( const IntrusivePtr_c<GfxBuffer_c>& destination,
                       const IntrusivePtr_c<GfxBuffer_c>& source );
    virtual void Copy( [[maybe_unused]] const IntrusivePtr_c<Texture_c>& destination,
                       [[maybe_unused]] const IntrusivePtr_c<Texture_c>& source )
    {
    }
    virtual void BindPixelBuffer( [[maybe_unused]] const IntrusivePtr_c<GfxBuffer_c>& buffer ) {}
    virtual void ReadDepthStencil( [[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int width,
                                   [[maybe_unused]] int height, [[maybe_unused]] SurfaceFormat_e format )
    {
    }
    virtual void ReadColour( [[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int width,
                             [[maybe_unused]] int height, [[maybe_unused]] SurfaceFormat_e format,
                             [[maybe_unused]] int target )
    {
    }
    // Calls function with data at once.
    virtual void Call( void ( *function )( void* ), void* data, [[maybe_unused]] int size )
    {
        function( data );
    }
    // Opens a named marker of that colour (0xAARRGGBB) around the following commands.
    virtual void PushMarker( [[maybe_unused]] const char* name, [[maybe_unused]] u32 colour ) {}
    // Closes the innermost open marker.
    virtual void PopMarker() {}
    virtual void FlushTimers() {}

    // The staging copy behind the base GfxBuffer_c map: StageMap hands out size bytes for
    // buffer (null for a range outside it), StageUnmap writes them back at the mapped offset.
    // One buffer is staged at a time; another map replaces it unwritten.
    void* StageMap( GfxBuffer_c* buffer, int offset, int size );
    void StageUnmap( GfxBuffer_c* buffer );

    int GetQuadIndexCapacity() const { return m_quadIndexCapacity; }
    const IntrusivePtr_c<GfxBuffer_c>& GetQuadIndexBuffer() const { return m_quadIndexBuffer; }
    int GetSequentialIndexCapacity() const { return m_sequentialIndexCapacity; }

private:
    // Makes the shared quad or sequential index buffer hold at least count indices; false
    // when the device cannot make it.
    bool UpdateQuadDrawIndexBuffer( int count );
    bool UpdateDrawIndexBuffer( int count );
    // Binds a shared index buffer, past the graphics context's cache, and makes that cache
    // forget its index buffer so its next bind is not skipped.
    void BindOwnIndexBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer );

    IntrusivePtr_c<GfxBuffer_c> m_stagedBuffer;          // mapped through the staging copy, or null
    Vector_c<u8> m_stagingBytes;                         // its mapped bytes; capacity is kept
    int m_stagingOffset = 0;                             // where they go in the buffer
    int m_quadIndexCapacity = 0;                         // indices
    IntrusivePtr_c<GfxBuffer_c> m_quadIndexBuffer;       // groups 0,1,2, 0,2,3 from vertex 4q
    int m_sequentialIndexCapacity = 0;                   // indices
    IntrusivePtr_c<GfxBuffer_c> m_sequentialIndexBuffer; // 0, 1, 2, ...
};

} // namespace kel
