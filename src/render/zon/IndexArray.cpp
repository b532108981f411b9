/*
 * Binds an index buffer through the wrapper and releases it again; drawRange simply forwards to
 * draw.
 */
#include "render/zon/IndexArray.h"

#include "render/zon/GlWrap.h"

#include <utility>

namespace zon
{

IndexArray::IndexArray( common::StrongHandle<IndexBufferRef> buffer ) : m_buffer( std::move( buffer ) )
{
}

void IndexArray::draw( GlWrap& wrap, [[maybe_unused]] int primitive, [[maybe_unused]] int count ) const
{
    // A null buffer is passed on as well, but leaves nothing to unbind.
    wrap.bindBuffer( m_buffer );
    if ( m_buffer )
        wrap.unbindBuffer( m_buffer );
}

void IndexArray::drawRange( GlWrap& wrap, int primitive, [[maybe_unused]] int start, [[maybe_unused]] int end,
                            int count ) const
{
    draw( wrap, primitive, count );
}

} // namespace zon
