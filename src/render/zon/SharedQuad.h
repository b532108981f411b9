#pragma once
// The wrapper's shared quad: four vertices of position, colour and texture coordinate (four
// floats each, 48 bytes a vertex) in triangle-strip order, covering -1 to 1, in a 192-byte
// streamed vertex buffer, drawn through its own vertex array.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "render/zon/VertexArray.h"
#include "render/zon/VramBufferRef.h"

namespace zon::glwrap_internal
{

class SharedQuad
{
public:
    static constexpr int kVertexCount = 4;
    static constexpr int kFloatsPerVertex = 12;
    static constexpr int kBytes = kVertexCount * kFloatsPerVertex * int( sizeof( float ) );

    SharedQuad();

    // Makes the buffer filled with the quad and its vertex array; flipV turns the V coordinates
    // to 1, 1, 0, 0.
    void build( bool flipV );
    void release();
    // Every vertex gets colour; call upload to send it.
    void setColour( const math::v4& colour );
    // Sends the vertices through the device context; nothing before build.
    void upload();

    const float* getVertex( int index ) const { return m_vertices[index]; }
    // The colour of the vertices, the same in all four.
    math::v4 getColour() const;
    const common::StrongHandle<VertexBufferRef>& getBuffer() const { return m_buffer; }
    // Null before build.
    const common::StrongHandle<VertexArray>& getArray() const { return m_array; }

private:
    float m_vertices[kVertexCount][kFloatsPerVertex]; // position, colour, texture coordinate
    common::StrongHandle<VertexBufferRef> m_buffer;   // null before build
    common::StrongHandle<VertexArraySpec> m_spec;     // null before build
    common::StrongHandle<VertexArray> m_array;        // null before build
};

} // namespace zon::glwrap_internal
