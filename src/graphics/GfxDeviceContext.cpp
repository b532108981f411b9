/*
 * Turns non-indexed draws into indexed ones, hands state bundles to the graphics context and
 * passes buffer maps and writes on to the buffer. A draw first makes sure one of two shared 16-bit
 * index buffers, quad or sequential, is long enough, then binds it and calls the virtual
 * DrawIndexed or DrawIndexedInstanced, which do nothing until a backend overrides them. Those
 * index buffers are made on first need, kept between draws and replaced when too short. Frames
 * open and close on the display the device holds. StageMap and StageUnmap work as a pair over one
 * set of staging bytes.
 */
#include "graphics/GfxDeviceContext.h"

#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

// Index   [SECTION] Bundles and buffers (with the staging copy)
//         [SECTION] Draws through the shared index buffers

namespace kel
{

namespace
{
GfxDisplay_c* GetDeviceDisplay()
{
    const GfxDevice_c* device = GfxDevice_c::Get();
    return device ? device->GetDisplay() : nullptr;
}
} // namespace

bool GfxDeviceContext_c::BeginFrame()
{
    GfxDisplay_c* display = GetDeviceDisplay();
    if ( !display )
        return false;
    display->MakeCurrent();
    return true;
}

void GfxDeviceContext_c::EndFrame()
{
    if ( GfxDisplay_c* display = GetDeviceDisplay() )
        display->SwapBuffers();
}

namespace
{
// How draws of a primitive that reach vertex 65536 split: each batch draws at most
// batchVertices from base vertex first, and the next batch starts step vertices later (strips
// repeat their last vertices; a triangle strip steps evenly to keep its winding).
struct Batching_s
{
    int batchVertices; // 0: the primitive cannot be batched
    int step;
};
// Indexed by the primitive's value, so the rows must keep the order of the enumerators. Quads have
// no row: Draw handles them before it reads the table.
const Batching_s kBatching[] = {
    { 65536, 65536 }, // points
    { 65536, 65536 }, // lines
    { 65536, 65535 }, // line strip
    { 65535, 65535 }, // triangles
    { 65536, 65534 }, // triangle strip
    { 0, 0 },         // triangle fan: every batch would need vertex 0
};

constexpr int kQuadIndices = 6;           // two triangles a quad
// 16384 quads; the last one uses vertices 65532 to 65535.
constexpr int kMaxQuadGroups = 65536 / 4; // the last whose indices fit 16 bits

// The capacity that holds count indices: a power of two, at least the minimum.
int IndexCapacity( int count )
{
    // Rounding up to a power of two keeps slowly growing draws from remaking the buffer each time:
    // 10 indices give 4096, 5000 give 8192. The inner max keeps zero or a negative count out of
    // the unsigned conversion.
    return std::max( int( std::bit_ceil( u32( std::max( count, 1 ) ) ) ),
                     GfxDeviceContext_c::kMinIndexCapacity );
}

// A static index buffer of indices, or null without a device.
IntrusivePtr_c<GfxBuffer_c> MakeIndexBuffer( const std::vector<u16>& indices )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    if ( !device )
        return nullptr;
    return device->CreateBuffer( GfxBufferDesc_c( kBufferIndex, kUsageStatic,
                                                  int( indices.size() * sizeof( u16 ) ), indices.data() ) );
}
} // namespace

GfxDeviceContext_c* GfxDeviceContext_c::Get()
{
    return &GfxContext_c::Get()->GetDeviceContext();
}

// [SECTION] Bundles and buffers

void GfxDeviceContext_c::BindVertexState( const IntrusivePtr_c<VertexState_c>& state )
{
    if ( !state )
        return;
    // Binding goes through the graphics context rather than this object's own Bind methods, so
    // that the context's cache stays in step with what is bound.
    GfxContext_c* context = GfxContext_c::Get();
    const VertexStateDesc_c& desc = state->GetDesc();
    context->BindShaderProgram( desc.program );
    context->BindVertexArray( desc.vertexArray );
    context->BindVertexSamplers( 0, kBundleSamplerCount, desc.samplers );
}

void GfxDeviceContext_c::BindPixelState( const IntrusivePtr_c<PixelState_c>& state )
{
    if ( !state )
        return;
    GfxContext_c* context = GfxContext_c::Get();
    const PixelStateDesc_c& desc = state->GetDesc();
    context->BindBlendState( desc.blendState );
    context->BindPixelSamplers( 0, kBundleSamplerCount, desc.samplers );
}

void* GfxDeviceContext_c::Map( const IntrusivePtr_c<GfxBuffer_c>& buffer, MapAccess_e access, int offset,
                               int size )
{
    return buffer ? buffer->DeviceMap( access, offset, size ) : nullptr;
}

void GfxDeviceContext_c::Unmap( const IntrusivePtr_c<GfxBuffer_c>& buffer )
{
    if ( buffer )
        buffer->DeviceUnmap();
}

void GfxDeviceContext_c::BufferData( const IntrusivePtr_c<GfxBuffer_c>& buffer, const void* data, int offset,
                                     int size )
{
    if ( buffer )
        buffer->DeviceBufferData( data, offset, size );
}

void GfxDeviceContext_c::Copy( const IntrusivePtr_c<GfxBuffer_c>& destination,
                               const IntrusivePtr_c<GfxBuffer_c>& source )
{
    if ( !destination || !source )
        return;
    // The smaller size bounds the copy: a source of 256 bytes into a destination of 100 copies
    // 100.
    const int bytes = std::min( source->GetSize(), destination->GetSize() );
    const void* from = Map( source, kMapRead, 0, source->GetSize() );
    void* to = Map( destination, kMapWriteDiscard, 0, destination->GetSize() );
    if ( from && to )
        std::memcpy( to, from, size_t( bytes ) );
    Unmap( destination );
    Unmap( source );
}

void* GfxDeviceContext_c::StageMap( GfxBuffer_c* buffer, int offset, int size )
{
    // The range is checked before any member changes, so a refused map leaves an earlier staged
    // one intact.
    if ( !buffer || !IsRangeInside( offset, size, buffer->GetSize() ) )
        return nullptr;
    m_stagedBuffer = buffer;
    m_stagingBytes.Resize( size );
    m_stagingOffset = offset;
    return m_stagingBytes.Begin();
}

void GfxDeviceContext_c::StageUnmap( GfxBuffer_c* buffer )
{
    // Only the buffer staged last is written back; an unmap of one that was replaced, or was never
    // staged, does nothing.
    if ( !buffer || buffer != m_stagedBuffer.Get() )
        return;
    // The local reference keeps the buffer alive through the write, since clearing the member may
    // drop the last other one.
    const IntrusivePtr_c<GfxBuffer_c> staged = m_stagedBuffer;
    m_stagedBuffer = nullptr;
    staged->DeviceBufferData( m_stagingBytes.Begin(), m_stagingOffset, m_stagingBytes.Size() );
}

// [SECTION] Draws through the shared index buffers

void GfxDeviceContext_c::Draw( const IntrusivePtr_c<DrawCall_c>& drawCall )
{
    if ( !drawCall )
        return;
    const DrawCallDesc_c& desc = drawCall->GetDesc();
    // An index count of zero marks a call without indices. Calls with indices are drawn with base
    // vertex 0.
    if ( desc.indexCount != 0 )
        DrawIndexed( desc.primitive, desc.firstVertex, desc.vertexCount, desc.firstIndex, desc.indexCount,
                     0 );
    else
        Draw( desc.primitive, desc.firstVertex, desc.vertexCount );
}

void GfxDeviceContext_c::Draw( int primitive, int firstVertex, int vertexCount )
{
    if ( firstVertex < 0 || vertexCount <= 0 || primitive < kPoints || primitive > kQuads )
        return;
    // Added in 64 bits, as the sum of two large ints could overflow. The test is strict: a draw
    // that ends exactly at 65536 takes the batched path.
    const bool fits = s64( firstVertex ) + vertexCount < kBatchVertexCount;
    if ( primitive == kQuads && fits )
    {
        // The buffer starts at quad 0, so it must also cover the quads before the first one drawn.
        // With firstVertex 8 and vertexCount 12 it needs (2 + 3) * 6 = 30 indices, and the draw
        // uses 18 of them from index 12.
        if ( !UpdateQuadDrawIndexBuffer( ( firstVertex / 4 + vertexCount / 4 ) * kQuadIndices ) )
            return;
        BindOwnIndexBuffer( m_quadIndexBuffer );
        DrawIndexed( kTriangles, firstVertex, vertexCount, ( firstVertex / 4 ) * kQuadIndices,
                     ( vertexCount / 4 ) * kQuadIndices, 0 );
        return;
    }
    if ( primitive == kQuads )
    {
        // Each batch reuses the indices from 0 and moves the base vertex instead. As 65536 is a
        // multiple of 4, no quad is split between batches: 70000 vertices from 0 draw 98304
        // indices at base 0, then 4464 vertices as 6696 indices at base 65536. One to three
        // vertices left at the end draw nothing.
        for ( int first = firstVertex, count = vertexCount; count > 0; )
        {
            const int batch = std::min( count, kBatchVertexCount );
            const int indices = ( batch / 4 ) * kQuadIndices;
            if ( indices > 0 && UpdateQuadDrawIndexBuffer( indices ) )
            {
                BindOwnIndexBuffer( m_quadIndexBuffer );
                DrawIndexed( kTriangles, 0, batch, 0, indices, first );
            }
            first += batch;
            count -= batch;
        }
        return;
    }
    if ( fits )
    {
        // Entry i of the sequential buffer holds i, so reading from index firstVertex reaches the
        // right vertices without a base vertex. The buffer must therefore hold firstVertex +
        // vertexCount entries.
        if ( !UpdateDrawIndexBuffer( firstVertex + vertexCount ) )
            return;
        BindOwnIndexBuffer( m_sequentialIndexBuffer );
        DrawIndexed( primitive, firstVertex, vertexCount, firstVertex, vertexCount, 0 );
        return;
    }
    const Batching_s batching = kBatching[primitive];
    // A triangle strip of 65537 vertices from 0 draws 65536, then steps 65534 and draws the last 3
    // from base 65534, which is the one triangle still missing. The loop ends when a batch takes
    // all that is left. A primitive with batchVertices 0 never enters it and draws nothing.
    for ( int first = firstVertex, count = vertexCount; batching.batchVertices > 0; )
    {
        const int batch = std::min( count, batching.batchVertices );
        if ( !UpdateDrawIndexBuffer( batch ) )
            return;
        BindOwnIndexBuffer( m_sequentialIndexBuffer );
        DrawIndexed( primitive, 0, batch, 0, batch, first );
        if ( batch == count )
            break;
        first += batching.step;
        count -= batching.step;
    }
}

void GfxDeviceContext_c::DrawInstanced( int primitive, int firstVertex, int vertexCount, int firstInstance,
                                        int instanceCount )
{
    // DrawIndexedInstanced takes no base vertex, so a long draw cannot be moved along in batches
    // as in Draw.
    if ( firstVertex < 0 || vertexCount <= 0 || primitive < kPoints || primitive > kQuads ||
         s64( firstVertex ) + vertexCount >= kBatchVertexCount )
        return;
    if ( primitive == kQuads )
    {
        if ( !UpdateQuadDrawIndexBuffer( ( firstVertex / 4 + vertexCount / 4 ) * kQuadIndices ) )
            return;
        BindOwnIndexBuffer( m_quadIndexBuffer );
        DrawIndexedInstanced( kTriangles, firstVertex, vertexCount, ( firstVertex / 4 ) * kQuadIndices,
                              ( vertexCount / 4 ) * kQuadIndices, firstInstance, instanceCount );
        return;
    }
    if ( !UpdateDrawIndexBuffer( firstVertex + vertexCount ) )
        return;
    BindOwnIndexBuffer( m_sequentialIndexBuffer );
    DrawIndexedInstanced( primitive, firstVertex, vertexCount, firstVertex, vertexCount, firstInstance,
                          instanceCount );
}

// Fills the buffer with two triangles a quad, both starting at the quad's first corner: quad 2
// gives 8, 9, 10, 8, 10, 11.
bool GfxDeviceContext_c::UpdateQuadDrawIndexBuffer( int count )
{
    if ( m_quadIndexBuffer && m_quadIndexCapacity >= count )
        return true;
    const int capacity = IndexCapacity( count );
    std::vector<u16> indices( size_t( capacity ), 0 );
    // A power of two is no multiple of 6, so some entries stay zero: 4096 hold 682 quads and 4
    // spare indices. The cap matters at 131072 entries, where 21845 quads would fit but corners
    // past 65535 would wrap in u16.
    const int groups = std::min( capacity / kQuadIndices, kMaxQuadGroups );
    for ( int quad = 0; quad < groups; ++quad )
    {
        const u16 corner = u16( quad * 4 );
        const u16 group[kQuadIndices] = { corner, u16( corner + 1 ), u16( corner + 2 ),
                                          corner, u16( corner + 2 ), u16( corner + 3 ) };
        std::copy( group, group + kQuadIndices, indices.begin() + quad * kQuadIndices );
    }
    m_quadIndexBuffer = MakeIndexBuffer( indices );
    // Capacity 0 after a failure makes the next draw try again.
    m_quadIndexCapacity = m_quadIndexBuffer ? capacity : 0;
    return bool( m_quadIndexBuffer );
}

bool GfxDeviceContext_c::UpdateDrawIndexBuffer( int count )
{
    if ( m_sequentialIndexBuffer && m_sequentialIndexCapacity >= count )
        return true;
    const int capacity = IndexCapacity( count );
    std::vector<u16> indices( size_t( capacity ), u16( 0 ) );
    // Callers ask for at most 65536 indices, already a power of two, so the last value is 65535
    // and none wraps.
    for ( int i = 0; i < capacity; ++i )
        indices[size_t( i )] = u16( i );
    m_sequentialIndexBuffer = MakeIndexBuffer( indices );
    m_sequentialIndexCapacity = m_sequentialIndexBuffer ? capacity : 0;
    return bool( m_sequentialIndexBuffer );
}

void GfxDeviceContext_c::BindOwnIndexBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer )
{
    // The order matters little to the GPU, but both calls are needed: without the second, the
    // context could skip binding a buffer it still believes is bound.
    BindIndexBuffer( buffer );
    GfxContext_c::Get()->ForgetIndexBuffer();
}

} // namespace kel
