/*
 * Decodes command words into clamped vertex runs and draws them between enabling and disabling the
 * array, doing nothing without an array or context.
 */
#include "display/BufferedVertexCommandList.h"

#include "render/zon/GlWrap.h"

#include <algorithm>

namespace lumo2d
{

std::vector<BufferedVertexCommandList::Run> BufferedVertexCommandList::runs( int vertexCount ) const
{
    std::vector<Run> drawn;
    int start = 0;
    for ( const BufferedVertexCommandListEntry& entry : m_commands )
    {
        const int stored = countOf( entry.command );
        const int left = std::max( vertexCount - start, 0 );
        // With 10 vertices, words of 6 and 9 give runs of 6 from 0 and 4 from 6.
        const int count = stored < 0 ? left : std::min( stored, left );
        const int code = codeOf( entry.command );
        // The code is checked before it indexes the table. An unknown one draws nothing, yet its
        // vertices are still stepped over, so later runs keep their place.
        if ( count > 0 && code < kPrimitiveCodes )
            drawn.push_back( { primitives_to_native_table[code], start, count } );
        if ( stored < 0 )
            break;
        // Kept within the array, so that many long words cannot overflow the start.
        start += std::min( stored, left );
    }
    return drawn;
}

void BufferedVertexCommandList::render( const common::StrongHandle<NBufferedVertexArray>& array ) const
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( !array || !array->getVertexArray() || wrap == nullptr )
        return;
    zon::VertexArray& vertices = *array->getVertexArray();
    wrap->enableArray( vertices );
    for ( const Run& run : runs( array->size() ) )
        vertices.DrawArrays( *wrap, run.primitive, run.first, run.count );
    wrap->disableArray( vertices );
}

} // namespace lumo2d
