/*
 * Applies a mesh's render state and draws one of its frames. Binding sets the state, a draw binds
 * the programs itself and picks a pair by index, and unbinding lets the programs go, so draws
 * belong between the two. A new pair is empty and draws nothing until it gets an array.
 */
#include "display/BufferedVertexInfo.h"

#include "render/zon/GlWrap.h"

#include <utility>

namespace lumo2d
{

void BufferedVertexInfo::bind( bool keepState )
{
    zon::GlWrap* gl = zon::GlWrap::_context;
    if ( gl == nullptr )
        return;
    gl->enable( zon::TEXTURE_2D );
    if ( !keepState )
        setRenderState();
}

void BufferedVertexInfo::unbind( bool keepState )
{
    // The programs are unbound even without a context or with keepState, because draw binds them
    // whatever the state setting was.
    zon::GlWrap* gl = zon::GlWrap::_context;
    if ( gl != nullptr && !keepState && m_lineSmooth )
        gl->disable( zon::LINE_SMOOTH );
    UnbindProgram();
}

void BufferedVertexInfo::draw( int frame ) const
{
    // Without a vertex program there are no constants to place the mesh with.
    if ( frame < 0 || frame >= int( m_buffers.size() ) || !m_vertProgram )
        return;
    const BufferedVertexInfoBuffer& pair = m_buffers[size_t( frame )];
    if ( !pair.array )
        return;
    BindProgram();
    // The list's words carry their own primitive codes, so m_renderMode matters only for a pair
    // without a list.
    if ( pair.command_list )
        pair.command_list->render( pair.array );
    else
        pair.array->render( m_renderMode, 0, -1, 0 );
}

void BufferedVertexInfo::setVertProgram( common::StrongHandle<cg_internal::VertexProgram> program )
{
    m_vertProgram = std::move( program );
}

void BufferedVertexInfo::setFragProgram( common::StrongHandle<cg_internal::FragmentProgram> program )
{
    m_fragProgram = std::move( program );
}

int BufferedVertexInfo::addVertexBuffer()
{
    m_buffers.emplace_back();
    return int( m_buffers.size() ) - 1;
}

bool BufferedVertexInfo::setVertexBufferArray( int index, common::StrongHandle<NBufferedVertexArray> array )
{
    if ( index < 0 || index >= int( m_buffers.size() ) )
        return false;
    m_buffers[size_t( index )].array = std::move( array );
    return true;
}

bool BufferedVertexInfo::setVertexBufferCommandList( int index,
                                                     common::StrongHandle<BufferedVertexCommandList> list )
{
    if ( index < 0 || index >= int( m_buffers.size() ) )
        return false;
    m_buffers[size_t( index )].command_list = std::move( list );
    return true;
}

} // namespace lumo2d
