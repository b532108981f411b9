#pragma once
// A vertex buffer in video memory read through a layout. The device vertex array joining
// them is made on first use and made again only when the buffer or the declaration changed.
// Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/support/StrongHandle.h"
#include "graphics/VertexArray.h"
#include "render/zon/VertexLayout.h"
#include "render/zon/VramBufferRef.h"

namespace zon
{

class GlWrap;

class VertexArray : public common::StrongHandledObject<VertexArray, true, false>
{
public:
    VertexArray( common::StrongHandle<VertexArraySpec> layout, common::StrongHandle<VertexBufferRef> buffer );
    ~VertexArray() override = default;

    // Flushes the wrapper's state and draws count vertices from first with the program bound at
    // the time; nothing without an allocated buffer or when the vertices run past its end.
    void Draw( GlWrap& wrap, int primitive, int first, int count );
    // The draw of a command list's run. It is an empty operation: command lists bind their
    // program, constants and array but put nothing on screen.
    void DrawArrays( GlWrap& wrap, int primitive, int first, int count );
    // Marks the layout's slots used in the wrapper and, with a buffer, binds the device
    // vertex array; disable clears the slots.
    void enable( GlWrap& wrap ) const;
    void disable( GlWrap& wrap ) const;

    const common::StrongHandle<VertexArraySpec>& getSpec() const { return m_spec; }
    const kel::IntrusivePtr_c<kel::VertexArray_c>& getDeviceArray() const { return m_deviceArray; }

private:
    // The device vertex array for the current buffer and declaration; null without a buffer.
    const kel::IntrusivePtr_c<kel::VertexArray_c>& deviceArray() const;

    common::StrongHandle<VertexArraySpec> m_spec;
    common::StrongHandle<VertexBufferRef> m_buffer;
    mutable kel::IntrusivePtr_c<kel::VertexArray_c> m_deviceArray;
    // What m_deviceArray was made from, held so that a replacement is always seen.
    mutable kel::IntrusivePtr_c<kel::VertexDeclaration_c> m_madeDeclaration;
    mutable kel::IntrusivePtr_c<kel::GfxBuffer_c> m_madeBuffer;
};

} // namespace zon
