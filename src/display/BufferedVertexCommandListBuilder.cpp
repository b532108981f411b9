/*
 * Collects triangulated polygons into colour entries and turns them into a static vertex array
 * plus the command words that draw it. Polygons are added first; a build then walks the entries
 * twice, once to size the array and once to write vertices and words in the same order. Inputs and
 * outputs are cleared separately, so the same polygons can be built again with other flags. A
 * build that makes nothing leaves both output handles null and the count 0.
 */
#include "display/BufferedVertexCommandListBuilder.h"

#include "render/NBufferedVertexArrayPresets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace lumo2d
{

namespace
{

constexpr int kPaletteColours = 8;
constexpr int kTriangleCode = 0;
constexpr int kLineCode = 2;
// The largest count a word holds (19 bits with its sign) rounded down to whole triangles and
// whole segments.
constexpr int kLongestRun = ( 1 << 19 ) - 2;

// One word of count vertices, or as many words as a count too long for one needs.
void AppendRun( BufferedVertexCommandList& list, int count, int code )
{
    // The body runs at least once, so an entry that wrote nothing still adds a word of count 0. A
    // count of 600000 becomes two words, 524286 and 75714, both whole triangles.
    do
    {
        const int run = std::min( count, kLongestRun );
        list.m_commands.push_back( { BufferedVertexCommandList::compose( run, code ) } );
        count -= run;
    } while ( count > 0 );
}

// Writes the entries' triangles and/or edges into array, one run per entry and kind; tag is the
// entry colour for a coloured array and its palette index for a position-only one.
template <class Array, class TagOf>
void WriteEntries(
    const std::vector<BufferedVertexCommandListBuilder::BufferedVertexCommandListBuilderEntry>& entries,
    const common::StrongHandle<Array>& array, BufferedVertexCommandList& list, bool triangles, bool edges,
    TagOf tagOf )
{
    // A word gets only a count and a code, no start position, so the words must follow the order
    // in which the vertices are written: an entry's triangles, then its edges, then the next
    // entry.
    for ( const auto& entry : entries )
    {
        const auto tag = tagOf( entry.color );
        if ( triangles )
        {
            int written = 0;
            // Null polygons and negative results add nothing, so neither can shorten the run of
            // the others.
            for ( const auto& triangulator : entry.triangulators )
                written += triangulator ? std::max( triangulator->writeTriangles( array, tag ), 0 ) : 0;
            AppendRun( list, 3 * written, kTriangleCode );
        }
        if ( edges )
        {
            int written = 0;
            for ( const auto& triangulator : entry.triangulators )
                written += triangulator ? std::max( triangulator->writeEdgesLines( array, tag ), 0 ) : 0;
            AppendRun( list, 2 * written, kLineCode );
        }
    }
}

} // namespace

bool BufferedVertexCommandListBuilder::SameColour( const math::v4& a, const math::v4& b )
{
    // A NaN channel fails its comparison, so such a colour never merges.
    return std::fabs( a.x - b.x ) < kSameColourTolerance && std::fabs( a.y - b.y ) < kSameColourTolerance &&
           std::fabs( a.z - b.z ) < kSameColourTolerance && std::fabs( a.w - b.w ) < kSameColourTolerance;
}

BufferedVertexCommandListBuilder::BufferedVertexCommandListBuilder( bool mergeSameColor )
    : m_mergeSameColor( mergeSameColor )
{
    clear();
}

void BufferedVertexCommandListBuilder::clear()
{
    clearInputs();
    clearOutputs();
}

void BufferedVertexCommandListBuilder::clearInputs()
{
    m_entries.clear();
    m_mergedCount = 0;
}

void BufferedVertexCommandListBuilder::clearOutputs()
{
    m_commandList = nullptr;
    m_vertexArray = nullptr;
    m_currentColor = { 0.0f, 0.0f, 0.0f, 0.0f };
    m_vertexCount = 0;
}

bool BufferedVertexCommandListBuilder::addPolygonTriangulator(
    common::StrongHandle<nimbus_misc::PolygonTriangulator> triangulator, const math::v4& color )
{
    // Compared with the last entry's own colour: the current colour is reset by every build
    // while the entries stay.
    if ( m_mergeSameColor && !m_entries.empty() && SameColour( color, m_entries.back().color ) )
    {
        // The polygon is drawn in the entry's colour, that of its first member, so small
        // differences cannot add up along a run of merges. Only the last entry is looked at:
        // colours A, B, A make three entries.
        m_entries.back().triangulators.push_back( std::move( triangulator ) );
        ++m_mergedCount;
        return true;
    }
    m_entries.push_back( { { std::move( triangulator ) }, color } );
    m_currentColor = color;
    return false;
}

int BufferedVertexCommandListBuilder::build( int arrayArgument, common::StrongHandle<zon::VramManager> vram,
                                             int flags )
{
    clearOutputs();
    const bool triangles = ( flags & BUILD_TRIANGLES ) != 0;
    const bool edges = ( flags & BUILD_EDGES ) != 0;
    const bool palette = ( flags & BUILD_PALETTE ) != 0;

    // Summed in 64 bits so that the limit below sees the true total before it is narrowed to int.
    // A square cut into 2 triangles, built with both kinds, needs 6 + 8 = 14 vertices.
    int64_t vertices = 0;
    for ( const BufferedVertexCommandListBuilderEntry& entry : m_entries )
        for ( const auto& triangulator : entry.triangulators )
        {
            if ( !triangulator )
                continue;
            if ( triangles )
                vertices += 3 * int64_t( triangulator->getTriangles().size() );
            if ( edges )
                vertices += 2 * int64_t( triangulator->getPolygon()->size() );
        }
    // Chosen before the check because the record size sets the limit: the array's bytes must fit
    // an int.
    const zon::VertexArraySpec::AttribPreset preset =
        palette ? zon::VertexArraySpec::POSITION_4F : zon::VertexArraySpec::POSITION_4F_COLOR_4H;
    // More vertices than one array can store build nothing, like none at all.
    if ( vertices == 0 || vertices > INT_MAX / zon::VertexArraySpec::FormatSize( preset ) )
        return 0;

    common::StrongHandle<BufferedVertexCommandList> list( new BufferedVertexCommandList );
    if ( palette )
    {
        common::StrongHandle<NBufferedVertexArray_POSITION_4F> array( new NBufferedVertexArray_POSITION_4F(
            arrayArgument, int( vertices ), std::move( vram ), zon::USAGE_STATIC ) );
        array->begin();
        WriteEntries( m_entries, array, *list, triangles, edges,
                      []( const math::v4& colour ) { return paletteIndex( colour.x ); } );
        m_vertexArray = std::move( array );
    }
    else
    {
        common::StrongHandle<NBufferedVertexArray_POSITION_4F_COLOR_4H> array(
            new NBufferedVertexArray_POSITION_4F_COLOR_4H( arrayArgument, int( vertices ), std::move( vram ),
                                                           zon::USAGE_STATIC ) );
        array->begin();
        WriteEntries( m_entries, array, *list, triangles, edges,
                      []( const math::v4& colour ) { return colour; } );
        m_vertexArray = std::move( array );
    }
    m_vertexArray->end();
    m_commandList = std::move( list );
    m_vertexCount = int( vertices );
    return m_vertexCount;
}

int BufferedVertexCommandListBuilder::paletteIndex( float red )
{
    // Ten steps of a 0 to 255 red make one index: 50 / 255 gives 5 - 0.5 = 4.5, so index 4.
    const float index = red * 25.5f - 0.5f;
    if ( !( index > 0.0f ) ) // NaN included
        return 0;
    // Clamped before the cast, since converting a float beyond the int range is undefined. Red 1
    // gives 25 and ends as 7.
    return index >= float( kPaletteColours - 1 ) ? kPaletteColours - 1 : int( index );
}

} // namespace lumo2d
