/*
 * Turns view settings into a world box and uses that box for projection, mouse mapping, coordinate
 * conversion, culling and debug lines. Most setters only store values and raise a dirty flag;
 * update derives the box edges and the pixel size, and readers run it first when the flag is up.
 * push can also replace the viewport and the fit settings before it derives the box, so what
 * readers return can change across a push. push and pop must be paired, because refused pushes are
 * counted and the same number of pops is then skipped.
 */
#include "render/glutils/OrthoView.h"

#include "core/maths/Matrix.h"
#include "input/state/Mouse.h"
#include "render/glutils/DrawLines.h"
#include "render/zon/GlWrap.h"
#include "render/zon/Window.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace glutils
{

namespace
{

// numerator / denominator, or 0 where that is not a finite number.
float Ratio( float numerator, float denominator )
{
    // Relies on float division giving infinity for 1 / 0 and NaN for 0 / 0; both become 0 here, so
    // callers need no zero checks of their own.
    const float ratio = numerator / denominator;
    return std::isfinite( ratio ) ? ratio : 0.0f;
}

// The box's orthographic projection; an axis of zero span collapses to 0 instead of infinity.
math::matrix Projection( float l, float r, float b, float t, float n, float f )
{
    math::matrix projection = math::matrix::Ortho( l, r, b, t, n, f );
    // A box with equal edges makes Ortho divide by zero, and one infinity or NaN left in the
    // matrix would spread to the vertices it transforms.
    for ( float& element : projection.m )
        element = std::isfinite( element ) ? element : 0.0f;
    return projection;
}

// Lines across the box at every multiple of step from the first to the last within
// [from, to]: each from (k · step, low) to (k · step, high), x and y swapped when across.
void DrawLinesAt( float from, float to, float step, float low, float high, bool across )
{
    // Negated so that a NaN step is turned away along with zero and negative ones.
    if ( !( step > 0.0f ) )
        return;
    // For a box from -2.5 to 3.2 and step 1, first is -2 and the last multiple is 3, which makes
    // six lines.
    const float first = std::trunc( from / step );
    const float count = std::trunc( to / step ) - first + 1.0f;
    // The count is still a float here, so a huge or NaN value is rejected before the cast to int
    // below, which would be undefined for it.
    if ( !( count >= 1.0f && count <= float( OrthoView::kMaxRulerLines ) ) )
        return;
    std::vector<float> xy;
    for ( int k = 0; k < int( count ); ++k )
    {
        // Multiplied afresh for each line, since adding step repeatedly would gather rounding
        // error.
        const float at = ( first + float( k ) ) * step;
        const float line[4] = { at, low, at, high };
        if ( across )
            xy.insert( xy.end(), { line[1], line[0], line[3], line[2] } );
        else
            xy.insert( xy.end(), line, line + 4 );
    }
    // The count passed is in points: each line adds four floats, which are two points.
    draw_lines2f( xy.data(), int( xy.size() / 2 ), 1.0f );
}

// True when the viewport's right and top edges are ints.
bool EdgesFit( const zon::Viewport& viewport )
{
    // Summed in 64 bits because the int sum could itself overflow, for instance x = 2147483647
    // with width 1.
    const long long right = static_cast<long long>( viewport.x ) + viewport.width;
    const long long top = static_cast<long long>( viewport.y ) + viewport.height;
    return right >= INT_MIN && right <= INT_MAX && top >= INT_MIN && top <= INT_MAX;
}

} // namespace

void OrthoView::setViewX( float halfWidth, math::v2 centre )
{
    m_centre = centre;
    // Both components get the same value; with this fit mode update reads only x and derives the
    // height from the aspect.
    m_halfExtents = { std::fabs( halfWidth ), std::fabs( halfWidth ) };
    m_fitMode = kFitWidth;
    m_dirty = true;
}

void OrthoView::setViewY( float halfHeight, math::v2 centre )
{
    m_centre = centre;
    m_halfExtents = { std::fabs( halfHeight ), std::fabs( halfHeight ) };
    m_fitMode = kFitHeight;
    m_dirty = true;
}

void OrthoView::setView( math::v2 a, math::v2 b )
{
    // The sign of a.y - b.y does not matter, as setViewY takes the absolute value. Corners (0, 10)
    // and (20, 0) give half height 5 about (10, 5); the width of 20 is ignored and follows from
    // the aspect.
    setViewY( ( a.y - b.y ) / 2.0f, { ( a.x + b.x ) / 2.0f, ( a.y + b.y ) / 2.0f } );
}

void OrthoView::setViewXY( math::v2 a, math::v2 b )
{
    m_centre = { ( a.x + b.x ) / 2.0f, ( a.y + b.y ) / 2.0f };
    // The signs are kept, so a must be the lower left corner for the left and bottom edges to be
    // the smaller ones.
    m_halfExtents = { ( b.x - a.x ) / 2.0f, ( b.y - a.y ) / 2.0f };
    m_fitMode = kFitBoth;
    m_dirty = true;
}

void OrthoView::setZnear( float z )
{
    m_zNear = z;
    m_dirty = true;
}

void OrthoView::setZfar( float z )
{
    m_zFar = z;
    m_dirty = true;
}

void OrthoView::setViewport( int width, int height )
{
    setViewport( zon::Viewport{ 0, 0, width, height, Ratio( float( width ), float( height ) ) } );
}

void OrthoView::setViewport( const zon::Viewport& viewport )
{
    m_viewport = viewport;
    m_dirty = true;
}

void OrthoView::setScreenViewport( bool withOffset )
{
    const zon::Viewport& area = zon::Window::_instance.getArea();
    // Keeps the window offset even when the viewport is placed at the origin, because getMousePos
    // needs the real place of the picture in the back buffer.
    m_screenPosition = area;
    setViewport( zon::Viewport{ withOffset ? area.x : 0, withOffset ? area.y : 0, area.width, area.height,
                                area.aspect } );
}

void OrthoView::setNaviOffset( math::v3 v )
{
    // update adds the offset to the centre in world units and multiplies both half extents by the
    // scale, so 0.5 shows half the width and height.
    m_navi.m_offset = { v.x, v.y };
    m_navi.m_scale = v.z;
    m_dirty = true;
}

void OrthoView::setSpeed( float panX, float panY, float zoom )
{
    m_speed[0] = panX;
    m_speed[1] = panY;
    m_speed[2] = zoom;
    m_dirty = true;
}

float OrthoView::left()
{
    updateIfDirty();
    return m_min.x;
}

float OrthoView::right()
{
    updateIfDirty();
    return m_max.x;
}

float OrthoView::top()
{
    // The largest y for an upright box, whatever flipY says; when flipped, this edge is drawn at
    // the bottom of the viewport.
    updateIfDirty();
    return m_max.y;
}

float OrthoView::bottom()
{
    updateIfDirty();
    return m_min.y;
}

math::v2 OrthoView::getMin()
{
    updateIfDirty();
    return m_min;
}

math::v2 OrthoView::getMax()
{
    updateIfDirty();
    return m_max;
}

float OrthoView::getPixelSize()
{
    updateIfDirty();
    return m_pixelSize;
}

void OrthoView::update()
{
    const float aspect = m_viewport.aspect;
    // The starting values are the height fit, which any unknown mode also gets. Half height 5 at
    // aspect 2 gives half width 10, a box of 20 x 10.
    float halfWidth = m_halfExtents.x * aspect;
    float halfHeight = m_halfExtents.x;
    if ( m_fitMode == kFitWidth )
    {
        halfWidth = m_halfExtents.x;
        halfHeight = Ratio( m_halfExtents.x, aspect );
    }
    else if ( m_fitMode == kFitBoth )
    {
        halfWidth = m_halfExtents.x;
        halfHeight = m_halfExtents.y;
    }
    halfWidth *= m_navi.m_scale;
    halfHeight *= m_navi.m_scale;
    const math::v2 centre = { m_navi.m_offset.x + m_centre.x, m_navi.m_offset.y + m_centre.y };
    m_min = { centre.x - halfWidth, centre.y - halfHeight };
    m_max = { centre.x + halfWidth, centre.y + halfHeight };
    // The axis the view keeps decides the pixel size: a box 10 high over 500 pixels gives 0.02.
    // With both axes fixed, the two could differ, so 1 is used.
    if ( m_fitMode == kFitBoth )
        m_pixelSize = 1.0f;
    else if ( m_fitMode == kFitWidth )
        m_pixelSize = Ratio( m_max.x - m_min.x, float( m_viewport.width ) );
    else
        m_pixelSize = Ratio( m_max.y - m_min.y, float( m_viewport.height ) );
    m_dirty = false;
}

void OrthoView::push()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    zon::TransformStack& projection = wrap->getStack( zon::PROJECTION );
    zon::TransformStack& modelView = wrap->getStack( zon::MODELVIEW );
    // Both stacks are checked before either is touched, so a refusal cannot leave one pushed and
    // the other not.
    if ( projection.getDepth() >= projection.getCapacity() ||
         modelView.getDepth() >= modelView.getCapacity() )
    {
        std::fprintf( stderr, "OrthoView push refused: the matrix stacks are full\n" );
        ++m_refusedPushes;
        return;
    }
    // Held in a local until the edges pass, so that a refused push leaves the view's own viewport
    // alone.
    const zon::Viewport viewport = m_useViewport ? wrap->m_viewport : m_viewport;
    if ( !EdgesFit( viewport ) )
    {
        std::fprintf( stderr, "OrthoView push refused: the viewport reaches past the int range\n" );
        ++m_refusedPushes;
        return;
    }

    m_viewport = viewport;
    if ( m_viewFit )
    {
        // For 800 x 600 with aspect 4/3 the centre is (400, 300) and the half height 300, so the
        // box runs from 0 to 800 and 0 to 600 before navigation is applied.
        m_centre = { float( m_viewport.width ) / 2.0f, float( m_viewport.height ) / 2.0f };
        const float half = std::fabs( float( m_viewport.height ) / 2.0f );
        m_halfExtents = { half, half };
        m_fitMode = kFitHeight;
    }
    wrap->viewport( m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height );
    wrap->scissor( m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height );
    // Called outright because m_viewport was assigned without raising the dirty flag; it must come
    // before the projection reads the edges.
    update();

    wrap->matrixMode( zon::PROJECTION );
    wrap->pushMatrix();
    // Flipping only swaps the edges handed to the projection. The stored box stays the same, which
    // is why flipY need not mark the view dirty.
    const float lower = m_flipY ? m_max.y : m_min.y;
    const float upper = m_flipY ? m_min.y : m_max.y;
    wrap->loadMatrix( Projection( m_min.x, m_max.x, lower, upper, m_zNear, m_zFar ) );
    wrap->matrixMode( zon::MODELVIEW );
    wrap->pushMatrix();
    wrap->loadIdentity();
}

void OrthoView::pop()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    // A refused push added no matrices, so popping here would remove those of an enclosing view.
    if ( m_refusedPushes > 0 )
    {
        --m_refusedPushes;
        return;
    }
    wrap->matrixMode( zon::PROJECTION );
    wrap->popMatrix();
    wrap->matrixMode( zon::MODELVIEW );
    wrap->popMatrix();
}

void OrthoView::navigate()
{
    // Scaling by world units per pixel makes panning finer as the view zooms in, except with
    // kFitBoth, where the pixel size stays 1.
    const float pixelSize = getPixelSize();
    const float panY = pixelSize * m_speed[1];
    m_navi.navigate( pixelSize * m_speed[0], m_flipY ? -panY : panY, m_speed[2] );
    m_dirty = true;
}

math::v2 OrthoView::getMousePos()
{
    updateIfDirty();
    const framework::Mouse& mouse = framework::GetMouse();
    const zon::Window& window = zon::Window::_instance;
    // The mouse is first mapped to back buffer pixels, then to a fraction of the screen position.
    // The reference offset is subtracted after the division, so it is a fraction too. With a back
    // buffer 1920 wide, no offset and the mouse halfway, targetX is 960; a picture at x 480, 960
    // wide, then gives fx 0.5. Nothing is clamped, so a mouse off the picture gives a point
    // outside the box.
    const float targetX =
        float( window.getBackBufferWidth() ) *
        ( Ratio( float( mouse.x() ), float( mouse.referenceWidth() ) ) - mouse.referenceOffsetX() );
    const float targetY =
        float( window.getBackBufferHeight() ) *
        ( Ratio( float( mouse.y() ), float( mouse.referenceHeight() ) ) - mouse.referenceOffsetY() );
    const float fx = Ratio( targetX - float( m_screenPosition.x ), float( m_screenPosition.width ) );
    float fy = Ratio( targetY - float( m_screenPosition.y ), float( m_screenPosition.height ) );
    if ( !m_flipY )
        fy = 1.0f - fy;
    return { m_min.x + fx * ( m_max.x - m_min.x ), m_min.y + fy * ( m_max.y - m_min.y ) };
}

math::v2 OrthoView::toScreenFraction( math::v2 world )
{
    updateIfDirty();
    const float nx = Ratio( world.x - m_min.x, m_max.x - m_min.x );
    const float ny = Ratio( world.y - m_min.y, m_max.y - m_min.y );
    // For a box from 0 to 10, world y 7.5 gives ny 0.75, which is 0.25 down from the top when not
    // flipped.
    return { nx, m_flipY ? ny : 1.0f - ny };
}

math::v2 OrthoView::worldToScreen( math::v2 world )
{
    const math::v2 fraction = toScreenFraction( world );
    // The viewport's x and y are not added, so the result is relative to the viewport's corner.
    return { fraction.x * float( m_viewport.width ), fraction.y * float( m_viewport.height ) };
}

math::v2 OrthoView::screenToWorld( math::v2 screen )
{
    updateIfDirty();
    // Inverse of worldToScreen: with a box of 8 x 6 from the origin on 800 x 600 pixels, (200,
    // 150) becomes (2, 4.5).
    const float nx = Ratio( screen.x, float( m_viewport.width ) );
    float ny = Ratio( screen.y, float( m_viewport.height ) );
    if ( !m_flipY )
        ny = 1.0f - ny;
    return { m_min.x + nx * ( m_max.x - m_min.x ), m_min.y + ny * ( m_max.y - m_min.y ) };
}

math::v2 OrthoView::worldToScreen1080( math::v2 world )
{
    const math::v2 fraction = toScreenFraction( world );
    return { fraction.x * kWidth1080, fraction.y * kHeight1080 };
}

math::v2 OrthoView::scaleScreenToWorld( math::v2 screen )
{
    updateIfDirty();
    // Converts lengths rather than points, so neither the box origin nor the y direction enters:
    // 40 pixels of 800 across a box 8 wide are 0.4 units.
    return { Ratio( screen.x, float( m_viewport.width ) ) * ( m_max.x - m_min.x ),
             Ratio( screen.y, float( m_viewport.height ) ) * ( m_max.y - m_min.y ) };
}

math::v2 OrthoView::scaleWorldToScreen( math::v2 world )
{
    updateIfDirty();
    return { Ratio( world.x * float( m_viewport.width ), m_max.x - m_min.x ),
             Ratio( world.y * float( m_viewport.height ), m_max.y - m_min.y ) };
}

bool OrthoView::isVisible( math::v2 position, float radius )
{
    updateIfDirty();
    const float halfWidth = ( m_max.x - m_min.x ) / 2.0f;
    const float halfHeight = ( m_max.y - m_min.y ) / 2.0f;
    const math::v2 centre = { ( m_min.x + m_max.x ) / 2.0f, ( m_min.y + m_max.y ) / 2.0f };
    // Each axis is tested alone, and touching counts. A circle just off a corner can pass: for a
    // box from -1 to 1, radius 1 at (1.9, 1.9) is accepted.
    return std::fabs( position.x - centre.x ) - halfWidth <= radius &&
           std::fabs( position.y - centre.y ) - halfHeight <= radius;
}

void OrthoView::drawRulers( float stepX, float stepY )
{
    updateIfDirty();
    DrawLinesAt( m_min.x, m_max.x, stepX, m_min.y, m_max.y, false );
    DrawLinesAt( m_min.y, m_max.y, stepY, m_min.x, m_max.x, true );
}

void OrthoView::drawAxis( float width )
{
    if ( width == 1.0f )
        return;
    updateIfDirty();
    const float l = std::trunc( m_min.x );
    const float r = std::trunc( m_max.x );
    const float b = std::trunc( m_min.y );
    const float t = std::trunc( m_max.y );
    // The product is zero or negative when the truncated edges lie on either side of 0 or one of
    // them is 0: -3.7 and 5.2 give -15, so the y axis is drawn.
    if ( l * r <= 0.0f )
    {
        const float xy[4] = { 0.0f, b, 0.0f, t };
        draw_lines2f( xy, 2, width );
    }
    if ( b * t <= 0.0f )
    {
        const float xy[4] = { l, 0.0f, r, 0.0f };
        draw_lines2f( xy, 2, width );
    }
}

void OrthoView::print()
{
    const math::v2 minimum = getMin();
    const math::v2 maximum = getMax();
    minimum.print( "_min_cur (", ",", ")\n" );
    maximum.print( "_max_cur (", ",", ")\n" );
}

} // namespace glutils
