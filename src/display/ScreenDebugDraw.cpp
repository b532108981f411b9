/*
 * Draws take the wrapper from GlWrap::_context, do nothing when there is none, and pass their
 * points to one helper that sends them as a single inline draw. None of them sets a projection, so
 * pixel coordinates need a Push or a Screen_Projection around the calls. reshape stores the size
 * that Push reads, so a resize reaches only projections pushed after it.
 */
#include "display/ScreenDebugDraw.h"

#include "core/maths/Matrix.h"
#include "graphics/DrawBundles.h"
#include "render/zon/GlWrap.h"
#include "render/zon/VertexLayout.h"

#include <cstdio>
#include <vector>

namespace GL_Win32_App
{
int g_window_width = 0;
int g_window_height = 0;
} // namespace GL_Win32_App

namespace toklib
{

void reshape( int width, int height )
{
    GL_Win32_App::g_window_width = width;
    GL_Win32_App::g_window_height = height;
}

namespace GL
{

namespace
{
// count x, y, z points as vertices of position and colour, in the wrapper's current colour: a
// layout of positions alone would draw in the colour the program gets without one, black.
void DrawPoints( zon::GlWrap& wrap, int primitive, const float* xyz, int count )
{
    const common::StrongHandle<zon::VertexArraySpec> layout =
        zon::VertexArraySpec::Get( zon::VertexArraySpec::POSITION_4F_COLOR_4F );
    if ( !layout )
        return;
    // Read at draw time, so the last wrap.color call before this one colours all the points.
    const math::v4 colour = wrap.getQuad().getColour();
    std::vector<float> vertices;
    vertices.reserve( size_t( count ) * 8 );
    for ( const float* point = xyz; point != xyz + 3 * count; point += 3 )
        vertices.insert( vertices.end(),
                         { point[0], point[1], point[2], 1.0f, colour.x, colour.y, colour.z, colour.w } );
    layout->drawArrayInline( wrap, primitive, count, vertices.data() );
}

// The draws with the default shader begun around them, when the wrapper has one.
template <class Draw_t> void WithDefaultShader( zon::GlWrap& wrap, Draw_t draw )
{
    // Fetched once, so begin and end go to the same shader.
    zon::DefaultShader* shader = wrap.getDefaultShader();
    if ( shader != nullptr )
        shader->begin();
    draw();
    if ( shader != nullptr )
        shader->end();
}

// 0 at vmin, 1 at vmax, clamped; 0 for a value that is not a number or an empty range.
float GraphFraction( float value, float vmin, float vmax )
{
    // An empty range is caught here, before it becomes a division by zero.
    if ( vmax == vmin )
        return 0.0f;
    const float t = ( value - vmin ) / ( vmax - vmin );
    // The negated test also catches NaN, which fails every comparison. With vmin 10 and vmax 20, a
    // value of 15 gives 0.5, and 25 gives 1.5, cut to 1 below.
    if ( !( t > 0.0f ) )
        return 0.0f;
    return t > 1.0f ? 1.0f : t;
}
} // namespace

// The result of Push is kept so that, after a refused push, the destructor does not pop matrices
// belonging to an enclosing scope.
Screen_Projection::Screen_Projection( float, float ) : m_pushed( Push( 1.0f, -1.0f ) )
{
}

Screen_Projection::~Screen_Projection()
{
    if ( m_pushed )
        Pop();
}

bool Screen_Projection::Push( float nearZ, float farZ )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return false;
    // Both stacks are tested before either is touched, so a push happens whole or not at all and
    // one Pop undoes it.
    if ( wrap->getStack( zon::MODELVIEW ).isFull() || wrap->getStack( zon::PROJECTION ).isFull() )
    {
        std::fprintf( stderr, "screen projection: a matrix stack is full, push ignored\n" );
        return false;
    }
    const int width = GL_Win32_App::g_window_width;
    const int height = GL_Win32_App::g_window_height;
    wrap->matrixMode( zon::MODELVIEW );
    wrap->pushMatrix();
    wrap->matrixMode( zon::PROJECTION );
    wrap->pushMatrix();
    // The height goes in as the bottom and 0 as the top, which turns y downwards. A window without
    // area gets the zero matrix, since an orthographic projection divides by its width and height.
    wrap->loadMatrix( width > 0 && height > 0
                          ? math::matrix::Ortho( 0, float( width ), float( height ), 0, -nearZ, -farZ )
                          : math::matrix::ZERO );
    wrap->matrixMode( zon::MODELVIEW );
    wrap->loadIdentity();
    return true;
}

// Call it only after a Push that returned true, since it drops the top of both stacks whoever put
// it there.
void Screen_Projection::Pop()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    wrap->matrixMode( zon::PROJECTION );
    wrap->popMatrix();
    wrap->matrixMode( zon::MODELVIEW );
    wrap->popMatrix();
}

void draw_line_strip( const float* xyz, int count, [[maybe_unused]] float width )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( xyz == nullptr || count < 2 || wrap == nullptr )
        return;
    DrawPoints( *wrap, kel::kLineStrip, xyz, count );
}

void draw_point2d( float x, float y, float z, [[maybe_unused]] float size )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    const float point[3] = { x, y, z };
    WithDefaultShader( *wrap, [&] { DrawPoints( *wrap, kel::kPoints, point, 1 ); } );
}

void draw_arrow2d( float x0, float y0, float x1, float y1, float z, float )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    // Two points of three floats each; line + 3 below is the second, the arrow's end.
    const float line[6] = { x0, y0, z, x1, y1, z };
    WithDefaultShader( *wrap,
                       [&]
                       {
                           DrawPoints( *wrap, kel::kLines, line, 2 );
                           DrawPoints( *wrap, kel::kPoints, line + 3, 1 );
                       } );
}

void graph_data( float x0, float x1, float ya, float yb, const float* values, int count, float vmin,
                 float vmax, float z, float alpha )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    wrap->color( { 0, 0, 1, alpha } );
    // Four corners and the first one again, since a line strip does not close itself.
    const float frame[15] = { x0, ya, z, x0, yb, z, x1, yb, z, x1, ya, z, x0, ya, z };
    DrawPoints( *wrap, kel::kLineStrip, frame, 5 );

    if ( vmin <= 0 && 0 <= vmax )
    {
        wrap->color( { 1, 0, 0, alpha } );
        // Zero lies -vmin / (vmax - vmin) of the way from yb to ya. With ya 100, yb 200, vmin -1
        // and vmax 3 that is 200 + -1 * 100 / 4 = 175. The test keeps vmin and vmax both 0 from
        // dividing by zero.
        const float y0 = vmax > vmin ? yb + vmin * ( yb - ya ) / ( vmax - vmin ) : yb;
        const float zero[6] = { x0, y0, z, x1, y0, z };
        DrawPoints( *wrap, kel::kLineStrip, zero, 2 );
    }

    // Set before the early return, so the current colour is left white even when there are no
    // values.
    wrap->color( { 1, 1, 1, alpha } );
    if ( values == nullptr || count < 1 )
        return;
    std::vector<float> strip;
    strip.reserve( size_t( count ) * 3 );
    for ( int i = 0; i < count; ++i )
    {
        // The first value stands on x0 and the last on x1, so there are count - 1 steps: 5 values
        // from 0 to 100 are 25 apart. A single value would divide 0 by 0.
        const float x = count > 1 ? x0 + float( i ) / float( count - 1 ) * ( x1 - x0 ) : x0;
        strip.insert( strip.end(), { x, yb + GraphFraction( values[i], vmin, vmax ) * ( ya - yb ), z } );
    }
    DrawPoints( *wrap, count > 1 ? kel::kLineStrip : kel::kPoints, strip.data(), count );
}

} // namespace GL
} // namespace toklib
