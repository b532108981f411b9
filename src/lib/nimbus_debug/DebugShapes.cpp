/*
 * Draws simple 2D shapes in one flat colour through the render wrapper. Each shape works out its
 * corner points in a local array and hands them with a primitive type to DrawPoints, which adds
 * the colour and issues the draw. Disks and circles take their outline from RimPoints. Nothing is
 * kept between calls, and without a wrapper nothing is drawn.
 */
#include "lib/nimbus_debug/DebugShapes.h"

#include "GraphicsDevice/DrawBundles.h"
#include "engine/lib/zon/GlWrap.h"
#include "engine/lib/zon/VertexLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace debug_gui
{

namespace
{
constexpr unsigned long kMaxRimPoints = 64;
constexpr int kMaxVertices = int( kMaxRimPoints ) + 1; // a disk's centre and rim

// Position (x, y, 0, 1) and colour, as the preset POSITION_4F_COLOR_4F lays them out.
struct Vertex_s
{
    float position[4];
    float colour[4];
};
// Eight floats without padding, because the vertex array is passed to the draw as raw data in the
// preset's layout.
static_assert( sizeof( Vertex_s ) == 32 );

// Draws count points (at most kMaxVertices) as the primitive, in the wrapper's colour.
void DrawPoints( int primitive, const math::v2* points, int count )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr || count <= 0 )
        return;
    const common::StrongHandle<zon::VertexArraySpec> layout =
        zon::VertexArraySpec::Get( zon::VertexArraySpec::POSITION_4F_COLOR_4F );
    if ( !layout )
        return;
    // The current colour is read from the wrapper's quad: the four floats after the first vertex's
    // four position floats.
    const float* colour = wrap->getQuad().getVertex( 0 ) + 4;
    Vertex_s vertices[kMaxVertices];
    // Keeps the loop below inside the fixed array; points beyond the limit are dropped.
    count = std::min( count, kMaxVertices );
    for ( int i = 0; i < count; ++i )
        vertices[i] = { { points[i].x, points[i].y, 0.0f, 1.0f },
                        { colour[0], colour[1], colour[2], colour[3] } };
    zon::DefaultShader* shader = wrap->getDefaultShader();
    if ( shader != nullptr )
    {
        // Flat colour whatever the texturing state; the flag is left as it was.
        const bool textured = shader->isTextured();
        // begin() has to run between the two setTextured calls, while the flag is off.
        shader->setTextured( false );
        shader->begin();
        shader->setTextured( textured );
    }
    layout->drawArrayInline( *wrap, primitive, count, vertices );
    if ( shader != nullptr )
        shader->end();
}

// The rim points of a disk or circle; 0 when nothing is drawn.
int RimPoints( const math::v2& centre, float radius, unsigned long segments, math::v2* rim )
{
    // The limit is applied before the conversion to int, so a huge segment count cannot overflow
    // it.
    const unsigned long count = std::min( segments, kMaxRimPoints );
    if ( radius == 0.0f || count < 2 )
        return 0;
    // Dividing by count - 1 makes the last point fall on the first and closes the outline: 5
    // points lie at 0, 90, 180, 270 and 360 degrees.
    const float step = 2.0f * std::numbers::pi_v<float> / float( count - 1 );
    for ( unsigned long i = 0; i < count; ++i )
    {
        const float angle = step * float( i );
        rim[i] = centre + math::v2{ std::cos( angle ), std::sin( angle ) } * radius;
    }
    return int( count );
}
} // namespace

void DrawLineSegment( const math::v2& a, const math::v2& b, [[maybe_unused]] float width )
{
    const math::v2 points[] = { a, b };
    DrawPoints( kel::kLines, points, 2 );
}

void DrawQuad( const math::v2& p0, const math::v2& p1, const math::v2& p2, const math::v2& p3, float width )
{
    const math::v2 points[] = { p0, p1, p2, p3 };
    DrawPoints( width == 0.0f ? kel::kQuads : kel::kLines, points, 4 );
}

void DrawArrow( const math::v2& from, const math::v2& to, float scale, float shaft, float headWidth,
                float headLength )
{
    const math::v2 span = to - from;
    const float length = std::sqrt( math::dot( span, span ) );
    // Written as a negation so that a NaN length is turned away along with zero, before the
    // division below.
    if ( !( length > 0.0f ) )
        return;
    const math::v2 d = span * ( 1.0f / length );
    // The normal is d turned a quarter left. From (0, 0) to (10, 0) with scale 1, shaft 1,
    // headWidth 2 and headLength 3, the base is (7, 0), the shaft spans y -1 to 1 and the head y
    // -2 to 2, so both widths count from the axis to one side.
    const math::v2 n = { -d.y, d.x };
    const float w = shaft * scale;
    const float hw = headWidth * scale;
    const math::v2 base = to - d * ( headLength * scale );
    if ( w != 0.0f )
    {
        const math::v2 quad[] = { from - n * w, base - n * w, base + n * w, from + n * w };
        DrawPoints( kel::kQuads, quad, 4 );
    }
    else
        DrawLineSegment( from, to, 0.0f );
    const math::v2 head[] = { base - n * hw, to, base + n * hw };
    DrawPoints( kel::kTriangles, head, 3 );
}

void DrawDisk( const math::v2& centre, float radius, unsigned long segments )
{
    // The centre takes slot 0 and the rim follows, at most 65 points together.
    math::v2 points[kMaxVertices];
    points[0] = centre;
    const int rim = RimPoints( centre, radius, segments, points + 1 );
    if ( rim > 0 )
        DrawPoints( kel::kTriangleFan, points, rim + 1 );
}

void DrawCircle( const math::v2& centre, float radius, unsigned long segments, [[maybe_unused]] float width )
{
    math::v2 rim[kMaxRimPoints];
    DrawPoints( kel::kLineStrip, rim, RimPoints( centre, radius, segments, rim ) );
}

} // namespace debug_gui
