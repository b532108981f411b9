/*
 * Turns debug shapes into small point arrays and draws them immediately. The shapes all end in
 * DrawPoints, which brackets DrawFlat with the default shader, and DrawFlat adds the wrapper's
 * colour. The colour must therefore be set on the wrapper before a shape is drawn, and without a
 * wrapper nothing is drawn.
 */
#include "render/DebugShapes.h"

#include "graphics/DrawBundles.h"
#include "render/InlineDraw.h"
#include "render/zon/GlWrap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace debug_gui
{

namespace
{
constexpr unsigned long kMaxRimPoints = 64;
constexpr int kMaxVertices = int( kMaxRimPoints ) + 1; // a disk's centre and rim
// DrawFlat drops points past its limit, which would cut the end off a full disk.
static_assert( kMaxVertices <= kMaxFlatPoints );

// Draws count points as the primitive in the wrapper's colour, through the plain-colour default
// program whatever the texturing state, which is left as it was.
void DrawPoints( int primitive, const math::v2* points, int count )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr || count <= 0 )
        return;
    zon::DefaultShader* shader = wrap->getDefaultShader();
    if ( shader != nullptr )
    {
        // Texturing is off only while begin runs; the old flag is back before the draw.
        const bool textured = shader->isTextured();
        shader->setTextured( false );
        shader->begin();
        shader->setTextured( textured );
    }
    DrawFlat( primitive, points, count, 0.0f );
    if ( shader != nullptr )
        shader->end();
}

// The rim points of a disk or circle; 0 when nothing is drawn.
int RimPoints( const math::v2& centre, float radius, unsigned long segments, math::v2* rim )
{
    const unsigned long count = std::min( segments, kMaxRimPoints );
    // A single point would make the divisor below 0.
    if ( radius == 0.0f || count < 2 )
        return 0;
    // Divides by count - 1 so that the last point closes the ring: 5 segments give a step of pi /
    // 2 and points at 0, 90, 180, 270 and 360 degrees, so four sides.
    const float step = 2.0f * std::numbers::pi_v<float> / float( count - 1 );
    for ( unsigned long i = 0; i < count; ++i )
    {
        const float angle = step * float( i );
        rim[i] = centre + math::v2{ std::cos( angle ), std::sin( angle ) } * radius;
    }
    return int( count );
}
} // namespace

void DrawVector( const math::v2& origin, const math::v2& v )
{
    DrawArrow( origin, origin + v, 1.0f, 0.0f, 0.01f, 0.08f );
}

void DrawCoordinateSystem()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    // DrawFlat reads the colour at each draw, so it is set before each arrow.
    wrap->color( { 1.0f, 0.0f, 0.0f, 1.0f } );
    DrawArrow( { 0.0f, 0.0f }, { 1.0f, 0.0f }, 1.0f, 0.0f, 0.01f, 0.08f );
    wrap->color( { 0.0f, 1.0f, 0.0f, 1.0f } );
    DrawArrow( { 0.0f, 0.0f }, { 0.0f, 1.0f }, 1.0f, 0.0f, 0.01f, 0.08f );
}

void DrawQuad()
{
    DrawQuad( { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f }, 0.0f );
}

void DrawTriangle( const math::v2& p0, const math::v2& p1, const math::v2& p2 )
{
    const math::v2 points[] = { p0, p1, p2 };
    DrawPoints( kel::kTriangles, points, 3 );
}

void DrawPoint( const math::v2& p, [[maybe_unused]] float size )
{
    DrawPoints( kel::kPoints, &p, 1 );
}

void DrawLine( const math::v2& p, const math::v2& d, [[maybe_unused]] float width )
{
    // d is not normalised: a d of ( 0.01, 0 ) reaches only 100 units to each side.
    DrawLineSegment( p - d * 10000.0f, p + d * 10000.0f, 0.0f );
}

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
    // Written as a negation so that a NaN length returns too, before the division.
    if ( !( length > 0.0f ) )
        return;
    const math::v2 d = span * ( 1.0f / length );
    const math::v2 n = { -d.y, d.x };
    const float w = shaft * scale;
    const float hw = headWidth * scale;
    // With from ( 0, 0 ), to ( 1, 0 ), scale 1 and headLength 0.08, base is ( 0.92, 0 ). An arrow
    // shorter than its head puts base behind from.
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
    math::v2 points[kMaxVertices];
    points[0] = centre;
    // The rim is written after the centre, so the fan has rim + 1 points, at most 65.
    const int rim = RimPoints( centre, radius, segments, points + 1 );
    if ( rim > 0 )
        DrawPoints( kel::kTriangleFan, points, rim + 1 );
}

void DrawCircle( const math::v2& centre, float radius, unsigned long segments, [[maybe_unused]] float width )
{
    math::v2 rim[kMaxRimPoints];
    // RimPoints fills rim before DrawPoints runs; when it returns 0, DrawPoints leaves the unset
    // array unread.
    DrawPoints( kel::kLineStrip, rim, RimPoints( centre, radius, segments, rim ) );
}

} // namespace debug_gui
