/*
 * Tracks the logically bound frame buffer as a raw current pointer beside a stack of owning
 * handles. bind updates both together and the getters read the current object's details, so the
 * pointer relies on the top entry to keep that object alive.
 */
#include "render/zon/FrameBufferBindState.h"

#include <cstdio>

namespace zon::glwrap_internal
{

namespace
{
bool isAttachment( int attachment )
{
    return attachment >= 0 && attachment < FrameBufferAttachmentDefs::kAttachmentCount;
}
} // namespace

void FrameBufferBindState::bind( const common::StrongHandle<FrameBufferObject>& frameBuffer )
{
    m_current = frameBuffer.get();
    top() = frameBuffer;
}

void FrameBufferBindState::push()
{
    if ( m_index == kStackDepth )
    {
        std::fprintf( stderr, "frame buffer stack is full (%d entries): push ignored\n", kStackDepth );
        return;
    }
    // m_index counts from 1, so it is also the position of the free slot: at 1 the copy goes to
    // m_stack[1] and the index becomes 2. The current object is unchanged.
    m_stack[m_index] = top();
    ++m_index;
}

void FrameBufferBindState::pop()
{
    if ( m_index == 1 )
    {
        std::fprintf( stderr, "frame buffer stack holds one entry: pop ignored\n" );
        return;
    }
    top() = nullptr;
    --m_index;
    // Copied because bind assigns its argument to the top entry; the bind also replaces m_current,
    // which still points to the object whose entry was just released.
    const common::StrongHandle<FrameBufferObject> below = top();
    bind( below );
}

void FrameBufferBindState::clear()
{
    m_current = nullptr;
    for ( common::StrongHandle<FrameBufferObject>& entry : m_stack )
        entry = nullptr;
    m_index = 1;
}

common::StrongHandle<Texture2DObject> FrameBufferBindState::getBoundTexture( int attachment ) const
{
    if ( m_current == nullptr || !isAttachment( attachment ) )
        return nullptr;
    return common::StrongHandle<Texture2DObject>( m_current->getDetails().textures[attachment].get() );
}

common::StrongHandle<RenderBufferObject> FrameBufferBindState::getBoundRenderBuffer( int attachment ) const
{
    if ( m_current == nullptr || !isAttachment( attachment ) )
        return nullptr;
    return common::StrongHandle<RenderBufferObject>(
        m_current->getDetails().renderBuffers[attachment].get() );
}

SurfaceDesc* FrameBufferBindState::get_bound_attachment( int attachment ) const
{
    if ( m_current == nullptr || !isAttachment( attachment ) )
        return nullptr;
    return m_current->getDetails().surfaces[attachment].get();
}

} // namespace zon::glwrap_internal
