/*
 * Keeps a fixed store of vertex records in CPU memory and uploads the filled part to one device
 * buffer. A round is begin, filling by pushBack or by data and setCount, then end; render draws no
 * further than the record count that end has uploaded.
 */
#include "render/NBufferedVertexArray.h"

#include "graphics/GfxContext.h"
#include "render/zon/GlWrap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace lumo2d
{

namespace
{
// Records of stride bytes a store may hold: 0 for a negative capacity or a store past INT_MAX.
int StoreCapacity( int capacity, int stride )
{
    // Dividing avoids overflow in the test itself: at 48 bytes a record the limit is INT_MAX / 48
    // = 44739242. A stride of 0 skips the division.
    if ( capacity < 0 || ( stride > 0 && capacity > INT_MAX / stride ) )
        return 0;
    return capacity;
}
} // namespace

// m_capacity comes from FormatSize rather than m_stride, because it is declared, and so
// initialised, before m_stride.
NBufferedVertexArray::NBufferedVertexArray( [[maybe_unused]] int ringSize, int capacity,
                                            common::StrongHandle<zon::VramManager> vram,
                                            zon::VertexArraySpec::AttribPreset preset, zon::Caps usage )
    : m_capacity( StoreCapacity( capacity, zon::VertexArraySpec::FormatSize( preset ) ) ),
      m_vram( std::move( vram ) ), m_preset( preset ), m_stride( zon::VertexArraySpec::FormatSize( preset ) ),
      m_usage( usage )
{
    const int bytes = m_capacity * m_stride;
    common::StrongHandle<zon::VertexArraySpec> layout =
        isCpuOnly() ? common::StrongHandle<zon::VertexArraySpec>() : zon::VertexArraySpec::Get( preset );
    if ( layout )
    {
        m_buffer = common::StrongHandle<zon::VertexBufferRef>( new zon::VertexBufferRef );
        m_buffer->bufferData( bytes, nullptr, usage );
        m_array =
            common::StrongHandle<zon::VertexArray>( new zon::VertexArray( std::move( layout ), m_buffer ) );
        const kel::IntrusivePtr_c<kel::GfxBuffer_c>& buffer = m_buffer->getBuffer();
        if ( buffer && buffer->GetSize() == bytes && buffer->GetResidentBytes() )
        {
            // This reference keeps alive the memory that m_bytes points into.
            m_residentBuffer = buffer;
            m_bytes = static_cast<uint8_t*>( buffer->GetResidentBytes() );
            return;
        }
    }
    m_store = kel::ZeroedBlock_c( size_t( bytes ) );
    m_bytes = m_store.Begin();
}

void NBufferedVertexArray::begin()
{
    m_currentSlot = ( m_currentSlot + 1 ) % kRingSize;
    m_count = 0;
}

bool NBufferedVertexArray::setCount( int count )
{
    if ( count < 0 || count > m_capacity )
        return false;
    m_count = count;
    return true;
}

void NBufferedVertexArray::end()
{
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    if ( !m_buffer || context == nullptr )
        return;
    context->GetDeviceContext().BufferData( m_buffer->getBuffer(), m_bytes, 0, m_count * m_stride );
    // Only grows: after ends of 100 and then 40 records it stays 100, and records 40 to 99 of the
    // older fill can still be drawn by an explicit count.
    m_uploaded = std::max( m_uploaded, m_count );
}

void NBufferedVertexArray::render( int primitive, int first, int count, [[maybe_unused]] int ringOffset )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( !m_array || wrap == nullptr || first < 0 || first >= m_uploaded )
        return;
    // With 40 filled and 100 uploaded, first 10 and count -1 give min( 30, 90 ) = 30. Right after
    // begin, a count of -1 draws nothing.
    const int drawn = std::min( count < 0 ? m_count - first : count, m_uploaded - first );
    if ( drawn > 0 )
        m_array->Draw( *wrap, primitive, first, drawn );
}

bool NBufferedVertexArray::Copy( const common::StrongHandle<NBufferedVertexArray>& other )
{
    if ( !other || other->m_capacity != m_capacity || other->m_preset != m_preset )
        return false;
    // Read before begin, which would zero it if other is this array; memmove allows the same store
    // on both sides.
    const int count = other->m_count;
    begin();
    std::memmove( m_bytes, other->m_bytes, size_t( count ) * size_t( m_stride ) );
    m_count = count;
    end();
    return true;
}

void NBufferedVertexArray::setBoundingBox( const math::v2& min, const math::v2& max )
{
    m_boundingBox = { min.x, min.y, max.x - min.x, max.y - min.y };
}

} // namespace lumo2d
