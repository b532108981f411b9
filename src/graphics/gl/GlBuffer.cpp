/*
 * Keeps a buffer's bytes in an OpenGL buffer object and moves data in and out by the best path the
 * driver offers. The constructor picks the target, usage and storage; after that a map or write
 * tries the pinned path first, then direct state access, then a temporary binding. A read into
 * pinned memory goes from ReadPixels, which leaves a fence, to the next map or write, which waits
 * for it. Unpinned storage is made and replaced in Respecify alone.
 */
#include "graphics/gl/GlBuffer.h"

#include "core/memory/KelAlloc.h"
#include "graphics/gl/GlCaps.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

namespace kel
{

namespace
{
constexpr GLenum kExternalVirtualMemoryBuffer = 0x9160; // AMD_pinned_memory
constexpr size_t kPinnedAlignment = 4096;

GLenum GetBufferTarget( const GfxBufferDesc_c& desc )
{
    switch ( desc.type )
    {
    case kBufferIndex:
        return GL_ELEMENT_ARRAY_BUFFER;
    case kBufferConstant:
        return GL_UNIFORM_BUFFER;
    case kBufferPixel:
        // Pixel buffers have a direction: pack receives what the GPU reads back, unpack supplies
        // texture uploads.
        return desc.usage == kUsageReadBack ? GL_PIXEL_PACK_BUFFER : GL_PIXEL_UNPACK_BUFFER;
    default:
        return GL_ARRAY_BUFFER;
    }
}

GLenum GetBindingQuery( GLenum target )
{
    switch ( target )
    {
    case GL_ELEMENT_ARRAY_BUFFER:
        return GL_ELEMENT_ARRAY_BUFFER_BINDING;
    case GL_UNIFORM_BUFFER:
        return GL_UNIFORM_BUFFER_BINDING;
    case GL_PIXEL_PACK_BUFFER:
        return GL_PIXEL_PACK_BUFFER_BINDING;
    case GL_PIXEL_UNPACK_BUFFER:
        return GL_PIXEL_UNPACK_BUFFER_BINDING;
    default:
        return GL_ARRAY_BUFFER_BINDING;
    }
}

// Binds a buffer to its target for one call and then puts back what was bound: a pixel buffer
// left bound would redirect later client-memory transfers, and an index buffer would change the
// bound vertex array object behind the context's back.
class ScopedBinding_c
{
public:
    ScopedBinding_c( GLenum target, GLenum bindingQuery, GLuint buffer ) : m_target( target )
    {
        glGetIntegerv( bindingQuery, &m_previous );
        glBindBuffer( target, buffer );
    }
    ~ScopedBinding_c() { glBindBuffer( m_target, GLuint( m_previous ) ); }
    ScopedBinding_c( const ScopedBinding_c& ) = delete;
    ScopedBinding_c& operator=( const ScopedBinding_c& ) = delete;

private:
    GLenum m_target;
    GLint m_previous = 0;
};

GLenum GetBufferUsage( int usage )
{
    switch ( usage )
    {
    case kUsageDynamic:
        return GL_DYNAMIC_DRAW;
    case kUsageStream:
        return GL_STREAM_DRAW;
    case kUsageReadBack:
        return GL_STREAM_READ;
    default:
        return GL_STATIC_DRAW;
    }
}

// A map with no stated intent may both read and write.
GLbitfield GetRangeAccess( MapAccess_e access )
{
    switch ( access )
    {
    case kMapRead:
        return GL_MAP_READ_BIT;
    case kMapWrite:
        return GL_MAP_WRITE_BIT;
    case kMapWriteDiscard:
        // Invalidating lets the driver hand out fresh memory instead of waiting for draws that
        // still use the old contents.
        return GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    case kMapWriteNoOverwrite:
        // Unsynchronised access skips the wait for the GPU, so the caller must write only to bytes
        // that no pending draw reads.
        return GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    default:
        return GL_MAP_READ_BIT | GL_MAP_WRITE_BIT;
    }
}

GLenum GetWholeAccess( MapAccess_e access )
{
    switch ( access )
    {
    case kMapRead:
        return GL_READ_ONLY;
    case kMapWrite:
    case kMapWriteDiscard:
        return GL_WRITE_ONLY;
    default:
        return GL_READ_WRITE;
    }
}
} // namespace

GlBuffer_c::GlBuffer_c( const GfxBufferDesc_c& desc )
    : m_target( GetBufferTarget( desc ) ), m_bindingQuery( GetBindingQuery( m_target ) ),
      m_usage( GetBufferUsage( desc.usage ) ), m_size( std::max( desc.size, 0 ) )
{
    glGenBuffers( 1, &m_buffer );
    // Pinned memory is tried for both pixel directions; when the allocation yields null, the
    // ordinary path below takes over.
    if ( desc.type == kBufferPixel && GetGlCaps().pinnedMemory && m_size > 0 )
        m_pinnedMemory = static_cast<u8*>( kel_memalign( kPinnedAlignment, size_t( m_size ) ) );
    if ( m_pinnedMemory )
    {
        glBindBuffer( kExternalVirtualMemoryBuffer, m_buffer );
        // The buffer object adopts this memory as its storage, so the memory must outlive the
        // object and the object must not be given a new store later.
        glBufferData( kExternalVirtualMemoryBuffer, m_size, m_pinnedMemory, GL_STREAM_COPY );
        glBindBuffer( kExternalVirtualMemoryBuffer, 0 );
        if ( desc.data )
            std::memcpy( m_pinnedMemory, desc.data, size_t( m_size ) );
        return;
    }
    // Offset 0 with the full size takes the new-storage branch, so null data still allocates, with
    // undefined contents.
    DeviceBufferData( desc.data, 0, m_size );
}

GlBuffer_c::~GlBuffer_c()
{
    // A read still under way writes into the pinned memory: it must end before that is freed.
    WaitForFence();
    glDeleteBuffers( 1, &m_buffer );
    kel_free( m_pinnedMemory );
}

void GlBuffer_c::WaitForFence()
{
    if ( !m_fence )
        return;
    GLsync fence = static_cast<GLsync>( m_fence );
    // The flush bit sends the fence to the GPU; without it the wait could last forever on a fence
    // still queued here.
    glClientWaitSync( fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED );
    glDeleteSync( fence );
    m_fence = nullptr;
}

void* GlBuffer_c::DeviceMap( MapAccess_e access, int offset, int size )
{
    if ( size < 0 )
        size = m_size - offset;
    if ( !IsRangeInside( offset, size, m_size ) )
        return nullptr;
    if ( m_pinnedMemory )
    {
        WaitForFence();
        return m_pinnedMemory + offset;
    }
    const GlCaps_s& caps = GetGlCaps();
    if ( caps.rangeMapping )
    {
        const GLbitfield flags = GetRangeAccess( access );
        if ( caps.directStateAccess )
            return glMapNamedBufferRangeEXT( m_buffer, offset, size, flags );
        const ScopedBinding_c binding( m_target, m_bindingQuery, m_buffer );
        return glMapBufferRange( m_target, offset, size, flags );
    }
    // Without range mapping the discard is done by hand: new storage first, so the map need not
    // wait for the old contents.
    if ( access == kMapWriteDiscard )
        Respecify( nullptr, m_size );
    const GLenum wholeAccess = GetWholeAccess( access );
    void* whole = nullptr;
    if ( caps.directStateAccess )
        whole = glMapNamedBufferEXT( m_buffer, wholeAccess );
    else
    {
        const ScopedBinding_c binding( m_target, m_bindingQuery, m_buffer );
        whole = glMapBuffer( m_target, wholeAccess );
    }
    // glMapBuffer maps from byte 0, so the offset is added here, and a refused map must stay null.
    return whole ? static_cast<u8*>( whole ) + offset : nullptr;
}

void GlBuffer_c::DeviceUnmap()
{
    if ( m_pinnedMemory )
        return;
    if ( GetGlCaps().directStateAccess )
    {
        glUnmapNamedBufferEXT( m_buffer );
        return;
    }
    const ScopedBinding_c binding( m_target, m_bindingQuery, m_buffer );
    glUnmapBuffer( m_target );
}

void GlBuffer_c::DeviceBufferData( const void* data, int offset, int size )
{
    if ( size < 0 )
        size = m_size - offset;
    if ( m_pinnedMemory )
    {
        // Goes through DeviceMap for its range check and fence wait, so a write cannot overtake a
        // read in progress.
        void* target = data ? DeviceMap( kMapWrite, offset, size ) : nullptr;
        if ( target )
            std::memcpy( target, data, size_t( size ) );
        return;
    }
    // In a 256-byte buffer, 300 bytes at offset 0 replace the storage and make it 300 bytes; 100
    // bytes at 0 go on to the partial write.
    if ( offset == 0 && size >= m_size )
    {
        Respecify( data, size );
        m_size = size;
        return;
    }
    if ( !data || !IsRangeInside( offset, size, m_size ) )
        return;
    if ( GetGlCaps().directStateAccess )
    {
        glNamedBufferSubDataEXT( m_buffer, offset, size, data );
        return;
    }
    const ScopedBinding_c binding( m_target, m_bindingQuery, m_buffer );
    glBufferSubData( m_target, offset, size, data );
}

void GlBuffer_c::Respecify( const void* data, int size )
{
    if ( GetGlCaps().directStateAccess )
    {
        glNamedBufferDataEXT( m_buffer, size, data, m_usage );
        return;
    }
    const ScopedBinding_c binding( m_target, m_bindingQuery, m_buffer );
    glBufferData( m_target, size, data, m_usage );
}

void GlBuffer_c::ReadPixels()
{
    if ( !m_pinnedMemory || m_target != GL_PIXEL_PACK_BUFFER )
        return;
    if ( !GetGlCaps().sync )
    {
        // With no fence to wait on later, the read is completed here and m_fence stays null.
        glFinish();
        return;
    }
    // The new fence comes after all earlier reads in the command stream, so it covers them too and
    // the old one can go.
    if ( m_fence )
        glDeleteSync( static_cast<GLsync>( m_fence ) );
    m_fence = glFenceSync( GL_SYNC_GPU_COMMANDS_COMPLETE, 0 );
}

} // namespace kel
