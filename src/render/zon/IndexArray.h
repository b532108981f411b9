#pragma once
// A buffer of vertex indices in video memory. Its draws bind the buffer on the graphics context
// and, when there is one, unbind it again; they put nothing on screen, as the render layer has
// no indexed drawing. Main thread only.

#include "core/support/StrongHandle.h"
#include "render/zon/VramBufferRef.h"

namespace zon
{

class GlWrap;

class IndexArray
{
public:
    explicit IndexArray( common::StrongHandle<IndexBufferRef> buffer );

    // The primitive, count and range are not used.
    void draw( GlWrap& wrap, int primitive, int count ) const;
    void drawRange( GlWrap& wrap, int primitive, int start, int end, int count ) const;

    const common::StrongHandle<IndexBufferRef>& getBuffer() const { return m_buffer; }

private:
    common::StrongHandle<IndexBufferRef> m_buffer;
};

} // namespace zon
