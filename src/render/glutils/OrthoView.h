#pragma once
// The 2D camera: a world rectangle mapped onto a pixel viewport. The rectangle follows from a
// centre, half extents, a fit rule, the viewport's aspect and the navigation's offset and
// scale; it is derived lazily (setters mark it dirty, readers update first). push loads it as
// the wrapper's projection; the view also converts between world and screen coordinates,
// tests visibility and draws a debug grid. A zero-sized viewport, view or screen gives zeros
// where a division by it would be needed, never an infinity or NaN. Main thread only.

#include "core/maths/Vector.h"
#include "render/glutils/Navi.h"
#include "render/zon/Viewport.h"

namespace glutils
{

class OrthoView
{
public:
    // Which half extent the view keeps exactly; any other value acts as kFitHeight.
    enum FitMode
    {
        kFitWidth = 0,
        kFitHeight = 1,
        kFitBoth = 2,
    };
    // Pixel sizes WorldToScreen1080 maps onto.
    static constexpr float kWidth1080 = 1920.0f;
    static constexpr float kHeight1080 = 1016.0f;

    // The view box.
    void setViewX( float halfWidth, math::v2 centre );
    void setViewY( float halfHeight, math::v2 centre );
    // Height of the box of corners a and b (any order) shown exactly, about its middle.
    void setView( math::v2 a, math::v2 b );
    // The box from a to b shown exactly on both axes.
    void setViewXY( math::v2 a, math::v2 b );
    // World y grows downward on the screen; does not mark the view dirty.
    void flipY( bool on ) { m_flipY = on; }
    bool getFlipY() const { return m_flipY; }
    // At push: adopt the wrapper's viewport; make world units the viewport's pixels.
    void useViewport( bool on ) { m_useViewport = on; }
    void setViewFit( bool on ) { m_viewFit = on; }
    void setZnear( float z );
    void setZfar( float z );
    // (0, 0, width, height) with aspect width / height (0 for a zero height).
    void setViewport( int width, int height );
    void setViewport( const zon::Viewport& viewport );
    // Where the picture lies on the screen, for mouse mapping; does not mark the view dirty.
    void setScreenPosition( const zon::Viewport& position ) { m_screenPosition = position; }
    // The render window's drawing area becomes the screen position and the viewport, placed
    // at its offset or at the origin.
    void setScreenViewport( bool withOffset );
    // (offset x, offset y, scale); the scale is taken unclamped.
    void setNaviOffset( math::v3 v );
    math::v3 getNaviOffset() const { return { m_navi.m_offset.x, m_navi.m_offset.y, m_navi.m_scale }; }
    void setSpeed( float panX, float panY, float zoom );
    void setScaleRange( float minimum, float maximum ) { m_navi.setScaleRange( minimum, maximum ); }

    int getWidth() const { return m_viewport.width; }
    int getHeight() const { return m_viewport.height; }
    float getAspect() const { return m_viewport.aspect; }
    const zon::Viewport& getViewport() const { return m_viewport; }
    const zon::Viewport& getScreenPosition() const { return m_screenPosition; }

    // The derived edges and corners (left, bottom) and (right, top).
    float left();
    float right();
    float top();
    float bottom();
    math::v2 getMin();
    math::v2 getMax();
    // World units per viewport pixel: 1 for kFitBoth.
    float getPixelSize();

    // Viewport and scissor become the view's viewport; the projection and model-view stacks
    // each get a new top, the box's orthographic projection and the identity. Refused, with
    // one line on standard error and nothing changed, when either stack is full or the
    // viewport's edges are past the int range; the pop that matches a refused push is
    // skipped too.
    void push();
    // Drops the tops push added; leaves the viewport and scissor as they are.
    void pop();

    // One frame of mouse pan and zoom.
    void navigate();
    // The mouse position in world units.
    math::v2 getMousePos();

    // Conversions between world units and viewport pixels counted from the top (from the
    // bottom with flip y).
    math::v2 worldToScreen( math::v2 world );
    math::v2 screenToWorld( math::v2 screen );
    math::v2 worldToScreen1080( math::v2 world );
    math::v2 scaleScreenToWorld( math::v2 screen );
    math::v2 scaleWorldToScreen( math::v2 world );
    // True when a circle of radius at position reaches into the view box.
    bool isVisible( math::v2 position, float radius );

    // Grid lines every stepX along x and stepY along y over the box; a direction that would
    // take more than kMaxRulerLines lines, or has no positive step, gets none.
    static constexpr int kMaxRulerLines = 999;
    void drawRulers( float stepX, float stepY );
    void drawRulers( float step ) { drawRulers( step, step ); }
    // The axes through the origin where the box, truncated to whole units, contains it;
    // nothing for width 1.
    void drawAxis( float width );
    void print();

private:
    void update();
    // Where world lies across the box: 0 to 1 from the left and from the top (the bottom with
    // flip y).
    math::v2 toScreenFraction( math::v2 world );
    void updateIfDirty()
    {
        if ( m_dirty )
            update();
    }

    Navi m_navi;
    float m_speed[3] = { 1.0f, 1.0f, 0.01f }; // pan x, pan y, zoom
    float m_pixelSize = 1.0f;
    math::v2 m_centre = { 0.0f, 0.0f };
    math::v2 m_halfExtents = { 1.0f, 1.0f };
    int m_fitMode = -1;
    bool m_useViewport = true;
    bool m_viewFit = false;
    bool m_dirty = true;
    zon::Viewport m_viewport = { 0, 0, 0, 0, 1.0f };
    zon::Viewport m_screenPosition = { 0, 0, 0, 0, 0.0f };
    math::v2 m_min = { 0.0f, 0.0f }; // left, bottom
    math::v2 m_max = { 0.0f, 0.0f }; // right, top
    float m_zNear = -1.0f;
    float m_zFar = 1.0f;
    bool m_flipY = false;
    int m_refusedPushes = 0; // pops still to skip
};

} // namespace glutils
