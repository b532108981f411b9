/*
 * Sends vertices held in CPU memory either to a sink, when one is set, or through the current
 * wrapper. DrawFlat is the front end for plain points: it builds coloured vertices and passes them
 * to DrawInline, which picks the destination.
 */
#include "render/InlineDraw.h"

#include "render/zon/GlWrap.h"
#include "render/zon/VertexLayout.h"

#include <algorithm>

namespace debug_gui
{

namespace
{
InlineSink_t s_sink = nullptr;

// Position and colour, as the preset POSITION_4F_COLOR_4F lays them out.
struct FlatVertex_s
{
    float position[4];
    float colour[4];
};
static_assert( sizeof( FlatVertex_s ) == 32 );
} // namespace

void SetInlineSink( InlineSink_t sink )
{
    s_sink = sink;
}

void DrawInline( int preset, int primitive, int count, const void* vertices )
{
    if ( count <= 0 )
        return;
    // Tested before the wrapper, so a sink also receives draws when there is none.
    if ( s_sink != nullptr )
    {
        s_sink( preset, primitive, count, vertices );
        return;
    }
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    if ( const common::StrongHandle<zon::VertexArraySpec> layout = zon::VertexArraySpec::Get( preset ) )
        layout->drawArrayInline( *wrap, primitive, count, vertices );
}

void DrawFlat( int primitive, const math::v2* points, int count, float z )
{
    static const float s_white[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    const zon::GlWrap* wrap = zon::GlWrap::_context;
    // The colour starts four floats into the quad's first vertex.
    const float* colour = wrap != nullptr ? wrap->getQuad().getVertex( 0 ) + 4 : s_white;
    FlatVertex_s vertices[kMaxFlatPoints];
    // Keeps the loop inside the fixed array.
    count = std::min( count, kMaxFlatPoints );
    for ( int i = 0; i < count; ++i )
        vertices[i] = { { points[i].x, points[i].y, z, 1.0f }, { colour[0], colour[1], colour[2], colour[3] } };
    DrawInline( zon::VertexArraySpec::POSITION_4F_COLOR_4F, primitive, count, vertices );
}

} // namespace debug_gui
