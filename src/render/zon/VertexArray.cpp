/*
 * Joins a vertex layout to a vertex buffer and draws from the pair. Draw and enable both go
 * through deviceArray, which hands back the cached device array or remakes it. Draw then checks
 * the range against the buffer's size, flushes the wrapper's state and issues the call, while
 * enable and disable set and clear the layout's slot bits in the wrapper.
 */
#include "render/zon/VertexArray.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/zon/GlWrap.h"

#include <cstdint>
#include <utility>

namespace zon
{

VertexArray::VertexArray( common::StrongHandle<VertexArraySpec> layout,
                          common::StrongHandle<VertexBufferRef> buffer )
    : m_spec( std::move( layout ) ), m_buffer( std::move( buffer ) )
{
}

const kel::IntrusivePtr_c<kel::VertexArray_c>& VertexArray::deviceArray() const
{
    const kel::IntrusivePtr_c<kel::VertexDeclaration_c>& declaration = m_spec->declare();
    if ( !m_buffer || !m_buffer->isAllocated() )
    {
        m_deviceArray = nullptr;
        return m_deviceArray;
    }
    const kel::IntrusivePtr_c<kel::GfxBuffer_c>& buffer = m_buffer->getBuffer();
    if ( m_deviceArray && m_madeDeclaration == declaration && m_madeBuffer == buffer )
        return m_deviceArray;
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    // A failed creation leaves null, so the next call tries again even with the same pair.
    m_deviceArray = device && declaration ? device->CreateVertexArray( declaration, &buffer, 1 ) : nullptr;
    m_madeDeclaration = declaration;
    m_madeBuffer = buffer;
    return m_deviceArray;
}

void VertexArray::Draw( GlWrap& wrap, int primitive, int first, int count )
{
    const kel::IntrusivePtr_c<kel::VertexArray_c>& array = deviceArray();
    if ( !array || first < 0 || count <= 0 )
        return;
    // Widened to 64 bits before the sum, since first + count can pass INT_MAX. With 12-byte
    // vertices, first 2 and count 4 end at byte 72, so a 64-byte buffer refuses the whole draw.
    const int64_t end = ( int64_t( first ) + count ) * m_spec->declare()->GetVertexSize();
    if ( end > m_buffer->getSize() )
        return;
    wrap.flushState();
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->BindVertexArray( array );
    context->PrepareDraw();
    context->GetDeviceContext().Draw( primitive, first, count );
}

void VertexArray::DrawArrays( [[maybe_unused]] GlWrap& wrap, [[maybe_unused]] int primitive,
                              [[maybe_unused]] int first, [[maybe_unused]] int count )
{
}

void VertexArray::enable( GlWrap& wrap ) const
{
    m_spec->apply_state( wrap );
    if ( const kel::IntrusivePtr_c<kel::VertexArray_c>& array = deviceArray() )
        kel::GfxContext_c::Get()->BindVertexArray( array );
}

void VertexArray::disable( GlWrap& wrap ) const
{
    m_spec->clear_state( wrap );
}

} // namespace zon
