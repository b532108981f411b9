/*
 * Keeps a CPU copy of a four-vertex quad together with the device objects that draw it. The
 * constructor fills the copy, build makes the buffer and vertex array from it, and a later colour
 * change reaches the device only when upload sends the whole copy again.
 */
#include "render/zon/SharedQuad.h"
#include "graphics/GfxContext.h"
#include "render/zon/Caps.h"

namespace zon::glwrap_internal
{

namespace
{
constexpr float kCorners[SharedQuad::kVertexCount][2] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };
constexpr float kTexCoords[SharedQuad::kVertexCount][2] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
constexpr int kColour = 4;   // first float of the colour
constexpr int kTexCoord = 8; // first float of the texture coordinate
} // namespace

SharedQuad::SharedQuad()
{
    for ( int v = 0; v < kVertexCount; ++v )
    {
        float* vertex = m_vertices[v];
        // The colour starts as 1, 1, 1, 1, which is what build sends unless setColour is called
        // first.
        const float values[kFloatsPerVertex] = { kCorners[v][0],   kCorners[v][1],   0, 1, 1, 1, 1, 1,
                                                 kTexCoords[v][0], kTexCoords[v][1], 0, 1 };
        for ( int i = 0; i < kFloatsPerVertex; ++i )
            vertex[i] = values[i];
    }
}

void SharedQuad::build( bool flipV )
{
    // Worked out from the constant table, not from the current value, so building twice with flipV
    // does not flip back.
    for ( int v = 0; v < kVertexCount; ++v )
        m_vertices[v][kTexCoord + 1] = flipV ? 1.0f - kTexCoords[v][1] : kTexCoords[v][1];
    m_buffer = common::StrongHandle<VertexBufferRef>( new VertexBufferRef );
    m_buffer->bufferData( kBytes, m_vertices, USAGE_STREAM );
    m_spec = common::StrongHandle<VertexArraySpec>(
        new VertexArraySpec( VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F ) );
    // Takes both handles made above, so it has to come last.
    m_array = common::StrongHandle<VertexArray>( new VertexArray( m_spec, m_buffer ) );
}

void SharedQuad::release()
{
    // The array goes before the two objects it was made from. The vertices stay, so build can run
    // again.
    m_array = nullptr;
    m_buffer = nullptr;
    m_spec = nullptr;
}

void SharedQuad::setColour( const math::v4& colour )
{
    for ( float* vertex : m_vertices )
    {
        vertex[kColour] = colour.x;
        vertex[kColour + 1] = colour.y;
        vertex[kColour + 2] = colour.z;
        vertex[kColour + 3] = colour.w;
    }
}

math::v4 SharedQuad::getColour() const
{
    // Vertex 0 can speak for all four because the constructor and setColour write the same colour
    // to each.
    const float* colour = m_vertices[0] + kColour;
    return { colour[0], colour[1], colour[2], colour[3] };
}

void SharedQuad::upload()
{
    if ( !m_buffer || !m_buffer->isAllocated() )
        return;
    kel::GfxContext_c::Get()->GetDeviceContext().BufferData( m_buffer->getBuffer(), m_vertices, 0, kBytes );
}

} // namespace zon::glwrap_internal
