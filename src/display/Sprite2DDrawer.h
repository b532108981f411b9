#pragma once
// The quad stream every sprite manager draws through: drawables take room for one quad at a
// time, write its four vertices in place into the CPU store, and each flush uploads the quads
// written since the last one and draws them in one call. The stream restarts at vertex 0 once
// a frame and never wraps within one: when a frame asks for more room than it has, the CPU
// store and the GPU buffer both double, the pending quads moving along, so nothing is written
// past either and the pending run still goes out in one draw. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "display/Vertex_SpriteQuad.h"
#include "graphics/GfxBuffer.h"
#include "graphics/VertexArray.h"
#include "graphics/VertexDeclaration.h"
#include "render/zon/VramManager.h"

#include <cstdint>
#include <memory>

namespace lumo2d
{

class Sprite2DDrawer
{
public:
    // Corners of a quad's vertices 0 to 3; z and w are 1 so that the pivot passes unchanged.
    static const math::v4 _s01;
    static const math::v4 _s11;
    static const math::v4 _s10;
    static const math::v4 _s00;

    static constexpr int kVerticesPerQuad = 4;
    static constexpr int kQuadBytes = kVerticesPerQuad * int( sizeof( Vertex_SpriteQuad ) );

    // Room for quads per frame and the device objects, through the device when there is one.
    // The declaration of a first init is kept by later ones.
    void init( unsigned long quads, common::StrongHandle<zon::VramManager> vram );
    // Drops the device objects, the VRAM manager and the store: back to the state before init.
    void release();

    // The store's room for vertices (callers ask for one quad, 4) from the first free vertex,
    // growing the stream first when they do not fit; null for a request no stream can hold.
    Vertex_SpriteQuad* GetBufferPtr( int vertices )
    {
        if ( vertices < 0 || int64_t( m_written ) + vertices > int64_t( m_capacity ) * kVerticesPerQuad )
            return growAndTake( vertices );
        Vertex_SpriteQuad* room = m_store.get() + m_written;
        m_written += vertices;
        ++m_pending;
        return room;
    }
    // Uploads the quads written since the last flush and draws them; nothing when there are none.
    void flush();
    // A new frame when the frame counter moved on since the last one: writing restarts at vertex 0.
    void swap();
    void begin() {}
    void end() {}

    const kel::IntrusivePtr_c<kel::VertexDeclaration_c>& declaration() const { return m_declaration; }
    const kel::IntrusivePtr_c<kel::VertexArray_c>& vertexArray() const { return m_vertexArray; }
    const kel::IntrusivePtr_c<kel::GfxBuffer_c>& gpuBuffer() const { return m_gpuBuffer; }
    const common::StrongHandle<zon::VramManager>& vram() const { return m_vram; }
    uint32_t capacity() const { return m_capacity; }
    int written() const { return m_written; }
    int pending() const { return m_pending; }
    int drawn() const { return m_drawn; }
    int batchFirst() const { return m_batchFirst; }
    int frameStamp() const { return m_frameStamp; }
    const Vertex_SpriteQuad* store() const { return m_store.get(); }

private:
    // GetBufferPtr for a request that does not fit the store as it is.
    Vertex_SpriteQuad* growAndTake( int vertices );
    // Room for at least quads (at most the largest stream), doubling the capacity; the current
    // frame's vertices move along.
    void grow( int64_t quads );
    // The GPU buffer and vertex array for the capacity; none without a device or declaration.
    void createDeviceBuffer();

    kel::IntrusivePtr_c<kel::VertexDeclaration_c> m_declaration;
    kel::IntrusivePtr_c<kel::VertexArray_c> m_vertexArray;
    kel::IntrusivePtr_c<kel::GfxBuffer_c> m_gpuBuffer; // capacity × kQuadBytes
    uint32_t m_capacity = 0;                           // quads
    int m_written = 0;                                 // vertices handed out this frame
    common::StrongHandle<zon::VramManager> m_vram;
    int m_pending = 0;    // quads handed out since the last flush
    int m_drawn = 0;      // quads drawn this frame
    int m_batchFirst = 0; // first vertex of the pending run
    int m_frameStamp = -1;
    std::unique_ptr<Vertex_SpriteQuad[]> m_store; // capacity × 4 vertices
};

} // namespace lumo2d
