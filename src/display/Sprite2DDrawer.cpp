/*
 * Collects quads in a CPU store and draws them in runs. GetBufferPtr hands out room and falls back
 * to growAndTake when the store is full; flush uploads the vertices from m_batchFirst up to
 * m_written, draws them and starts the next run there. The store and the GPU buffer use the same
 * vertex positions, so one index serves both. Without a device the counters still advance and only
 * the drawing is left out.
 */
#include "display/Sprite2DDrawer.h"

#include "core/framework/FrameCount.h"
#include "graphics/DrawBundles.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/zon/GlWrap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace lumo2d
{

const kel::VertexDeclaration_c::BasicAttribute_s Vertex_SpriteQuad::Attributes[kAttributeCount] = {
    { kel::VertexDeclaration_c::kPosition, 0, kel::VertexDeclaration_c::kFloat32, 4, 0 },
    { kel::VertexDeclaration_c::kColour, 0, kel::VertexDeclaration_c::kFloat32, 4, 0 },
    { kel::VertexDeclaration_c::kTexCoord, 0, kel::VertexDeclaration_c::kFloat32, 4, 0 },
    { kel::VertexDeclaration_c::kTexCoord, 0, kel::VertexDeclaration_c::kFloat32, 4, 0 },
};

// In this order the corners run round the edge of the quad, as a quad primitive needs; swapping
// two would make its sides cross.
const math::v4 Sprite2DDrawer::_s01{ -1.0f, 1.0f, 1.0f, 1.0f };
const math::v4 Sprite2DDrawer::_s11{ 1.0f, 1.0f, 1.0f, 1.0f };
const math::v4 Sprite2DDrawer::_s10{ 1.0f, -1.0f, 1.0f, 1.0f };
const math::v4 Sprite2DDrawer::_s00{ -1.0f, -1.0f, 1.0f, 1.0f };

namespace
{
// The most quads whose GPU buffer size fits an int of bytes.
constexpr int64_t kMaxQuads = INT_MAX / Sprite2DDrawer::kQuadBytes;

// Quads covering the first written + vertices vertices.
int64_t QuadsFor( int written, int vertices )
{
    // Rounds up to whole quads: 8 written and 1 more give (8 + 1 + 3) / 4 = 3. The sum is made in
    // 64 bits so that it cannot overflow an int.
    return ( int64_t( written ) + vertices + Sprite2DDrawer::kVerticesPerQuad - 1 ) /
           Sprite2DDrawer::kVerticesPerQuad;
}
} // namespace

void Sprite2DDrawer::init( unsigned long quads, common::StrongHandle<zon::VramManager> vram )
{
    // The clamp keeps the byte size computed in createDeviceBuffer within an int.
    m_capacity = uint32_t( std::min<unsigned long>( quads, kMaxQuads ) );
    m_vram = std::move( vram );
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    if ( !m_declaration && device != nullptr )
    {
        m_declaration = device->CreateVertexDeclaration();
        if ( m_declaration )
        {
            m_declaration->AddAttributes( Vertex_SpriteQuad::kAttributeCount, Vertex_SpriteQuad::Attributes );
            m_declaration->Create();
        }
    }
    createDeviceBuffer();
    m_store = std::make_unique<Vertex_SpriteQuad[]>( size_t( m_capacity ) * kVerticesPerQuad );
}

void Sprite2DDrawer::release()
{
    *this = Sprite2DDrawer();
}

void Sprite2DDrawer::createDeviceBuffer()
{
    // Both are dropped before the early return, so a failure leaves them null and flush skips the
    // draw.
    m_vertexArray = nullptr;
    m_gpuBuffer = nullptr;
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    if ( device == nullptr || !m_declaration )
        return;
    m_gpuBuffer = device->CreateBuffer( kel::GfxBufferDesc_c( kel::kBufferVertex, kel::kUsageDynamic,
                                                              int( m_capacity ) * kQuadBytes, nullptr ) );
    if ( m_gpuBuffer )
        m_vertexArray = device->CreateVertexArray( m_declaration, &m_gpuBuffer, 1 );
}

void Sprite2DDrawer::grow( int64_t quads )
{
    // Starting from at least 1 matters, as doubling 0 would never end. With a capacity of 100 and
    // 250 needed it goes to 200, then 400. The loop ends at the cap because growAndTake never asks
    // for more than kMaxQuads.
    int64_t capacity = std::max<int64_t>( m_capacity, 1 );
    while ( capacity < quads )
        capacity = std::min( capacity * 2, kMaxQuads );
    auto store = std::make_unique<Vertex_SpriteQuad[]>( size_t( capacity ) * kVerticesPerQuad );
    // Pointers handed out earlier point into the old store, which the next line frees, so a caller
    // must finish writing its quad before asking for another.
    std::copy( m_store.get(), m_store.get() + m_written, store.get() );
    m_store = std::move( store );
    m_capacity = uint32_t( capacity );
    // The new buffer starts without the old contents. That is enough: earlier runs have been
    // drawn, and flush uploads the pending one at its unchanged offset.
    if ( m_gpuBuffer )
        createDeviceBuffer();
}

Vertex_SpriteQuad* Sprite2DDrawer::growAndTake( int vertices )
{
    // Refused before anything changes; past this check a request fits an empty stream of the
    // largest size.
    if ( vertices < 0 || vertices > kMaxQuads * kVerticesPerQuad )
        return nullptr;
    if ( QuadsFor( m_written, vertices ) > kMaxQuads )
    {
        // No larger buffer can be made: the pending run goes out and writing starts over,
        // which the device orders after the draws already made.
        flush();
        m_written = 0;
        m_batchFirst = 0;
    }
    const int64_t needed = QuadsFor( m_written, vertices );
    if ( needed > m_capacity )
        grow( needed );
    Vertex_SpriteQuad* room = m_store.get() + m_written;
    m_written += vertices;
    ++m_pending;
    return room;
}

void Sprite2DDrawer::flush()
{
    if ( m_pending == 0 )
        return;
    // Only the pending run is sent: with m_batchFirst at 8 and m_written at 20, vertices 8 to 19.
    const int vertices = m_written - m_batchFirst;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    if ( m_vertexArray && context != nullptr && vertices > 0 )
    {
        const int offset = m_batchFirst * int( sizeof( Vertex_SpriteQuad ) );
        context->GetDeviceContext().BufferData( m_gpuBuffer, m_store.get() + m_batchFirst, offset,
                                                vertices * int( sizeof( Vertex_SpriteQuad ) ) );
        if ( zon::GlWrap::_context != nullptr )
            zon::GlWrap::_context->flushState();
        context->BindVertexArray( m_vertexArray );
        context->PrepareDraw();
        context->GetDeviceContext().Draw( kel::kQuads, m_batchFirst, vertices );
    }
    // The run is closed even when nothing could be drawn, so its quads are not sent again later.
    m_drawn += m_pending;
    m_batchFirst = m_written;
    m_pending = 0;
}

void Sprite2DDrawer::swap()
{
    const int frame = int( framework::FrameCount() );
    // Repeated calls within a frame do nothing, which lets several users append to one stream.
    // Flush before the first call of a new frame, as the pending run's start is rewound here.
    if ( frame == m_frameStamp )
        return;
    m_frameStamp = frame;
    m_written = 0;
    m_batchFirst = 0;
    m_drawn = 0;
}

} // namespace lumo2d
