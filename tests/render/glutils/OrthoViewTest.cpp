/*
 * Checks a two-dimensional orthographic view: the world box it derives from a viewport and a fit
 * mode, conversions between world and screen, mouse navigation, and the matrices and lines it
 * gives to the render-state wrapper. Setters mark the box stale and the next query works it out
 * again, so tests often read an edge between two changes. The plain tests need no device; those on
 * OrthoViewWrapTest swap in a wrapper of their own and read its matrix stacks or the device's log.
 * Mouse state is shared by the whole program, so a test that presses a button must release it.
 */
#include "render/glutils/OrthoView.h"
#include "input/state/Mouse.h"
#include "render/zon/GlWrap.h"
#include "render/zon/NullDeviceFixture.h"

#include <climits>
#include <cmath>
#include <utility>

using glutils::OrthoView;
using math::v2;

namespace
{
// The edges stand in the order of the first four arguments of math::matrix::Ortho.
struct Box_s
{
    float left, right, bottom, top;
};

// An absolute tolerance, because edges may be 0, where EXPECT_FLOAT_EQ would accept almost no
// rounding error.
void ExpectBox( OrthoView& view, const Box_s& box )
{
    EXPECT_NEAR( view.left(), box.left, 1e-5f );
    EXPECT_NEAR( view.right(), box.right, 1e-5f );
    EXPECT_NEAR( view.bottom(), box.bottom, 1e-5f );
    EXPECT_NEAR( view.top(), box.top, 1e-5f );
}

// A 1280 × 720 viewport with its true aspect, showing x -10 .. 10 and y -5.625 .. 5.625.
OrthoView WideView()
{
    // The half height follows from the aspect: 10 * 720 / 1280 = 5.625. A pixel is 20 / 1280 =
    // 1/64 of a world unit, which a float holds exactly.
    OrthoView view;
    view.setViewport( 1280, 720 );
    view.setViewX( 10.0f, { 0.0f, 0.0f } );
    return view;
}

// The framework mouse after frames of the given button held while it moves by (dx, dy) in the
// last one; released and at rest again when the test ends.
class MouseDrag
{
public:
    // Two frames are needed: the first holds the press at rest at 100, 100, the second the
    // movement with the button still down. A press and a move in one frame would not count as a
    // drag. The lock comes last, so that it meets a drag already under way.
    MouseDrag( int button, int dx, int dy, bool locked = false )
    {
        framework::Mouse& mouse = framework::GetMouse();
        mouse.motionFunc( 100, 100 );
        mouse.mouseFunc( button, 1 );
        mouse.idle();
        mouse.motionFunc( 100 + dx, 100 + dy );
        mouse.idle();
        mouse.setLocked( locked );
    }
    // Lets go of each button whatever the test pressed; the second idle makes the frame before the
    // latest one free of presses too, so the next test does not start inside a drag.
    ~MouseDrag()
    {
        framework::Mouse& mouse = framework::GetMouse();
        mouse.setLocked( false );
        for ( int button = 0; button < framework::Mouse::kButtonCount; ++button )
            mouse.mouseFunc( button, 0 );
        mouse.idle();
        mouse.idle();
    }
};

// Views on the recording device with a wrapper of their own in place of the shared one.
class OrthoViewWrapTest : public NullDeviceFixture
{
protected:
    // The base sets the device up first. The wrapper is then exchanged and given the 1280 x 720
    // viewport that push will adopt, and the log is emptied of what this has caused.
    void SetUp() override
    {
        NullDeviceFixture::SetUp();
        m_savedWrap = std::exchange( zon::GlWrap::_context, &m_wrap );
        m_wrap.viewport( 0, 0, 1280, 720 );
        TakeLog();
    }
    // Must run before m_wrap is destroyed, or the shared pointer would be left pointing at a dead
    // object.
    void TearDown() override { zon::GlWrap::_context = m_savedWrap; }

    // A stack at rest has depth 1, so each accepted push adds one to that.
    int Depth( zon::MatrixMode mode ) { return m_wrap.getStack( mode ).getDepth(); }
    const math::matrix& Top( zon::MatrixMode mode ) { return m_wrap.getStack( mode ).top().matrix; }
    // Line vertices drawn since the last TakeLog, per draw.
    std::vector<int> LineDraws()
    {
        std::vector<int> counts;
        for ( const std::string& line : TakeLog() )
        {
            int first = 0, count = 0;
            // sscanf gives 2 only when the line starts with the literal text and both numbers
            // follow; other draws and other calls are passed over.
            if ( std::sscanf( line.c_str(), "Draw 1 %d %d", &first, &count ) == 2 )
                counts.push_back( count );
        }
        return counts;
    }

    zon::GlWrap m_wrap;
    zon::GlWrap* m_savedWrap = nullptr;
};
} // namespace

TEST( OrthoViewTest, BoxOfEachFitMode )
{
    const struct
    {
        const char* name;
        void ( *setUp )( OrthoView& );
        Box_s box;
        float pixelSize;
    } cases[] = {
        { "new", []( OrthoView& ) {}, { -1, 1, -1, 1 }, 0 }, // 2 / a zero-high viewport: 0
        { "fit width", []( OrthoView& v ) { v = WideView(); }, { -10, 10, -5.625f, 5.625f }, 20.0f / 1280 },
        { "fit height of a box",
          []( OrthoView& v )
          {
              v.setViewport( 1280, 720 );
              // The height of 50 is kept and the width follows from the aspect: 50 * 1280 / 720 is
              // about 88.9 around x 50, so the box shows x 5.6 to 94.4 and the sides of the 100
              // wide box fall outside.
              v.setView( { 100, 50 }, { 0, 0 } );
          },
          { 50 - 25 * 1280.0f / 720, 50 + 25 * 1280.0f / 720, 0, 50 },
          50.0f / 720 },
        { "fit both",
          []( OrthoView& v )
          {
              v.setViewport( 1280, 720 );
              // Both extents are taken as given and the aspect is ignored. A pixel would be 8 /
              // 1280 units wide but 2 / 720 high, so no single size fits, and the expected answer
              // is 1.
              v.setViewXY( { -4, 1 }, { 4, 3 } );
          },
          { -4, 4, 1, 3 },
          1 },
        { "unknown mode acts as height, abs of the half extent",
          []( OrthoView& v )
          {
              // The aspect 2 comes from the viewport record. The half height is |-3| = 3 and the
              // half width 3 * 2 = 6, both around 1, 1; a pixel is 6 / 100 units.
              v.setViewport( zon::Viewport{ 0, 0, 200, 100, 2.0f } );
              v.setViewY( -3, { 1, 1 } );
          },
          { -5, 7, -2, 4 },
          0.06f },
        { "navigation moves and scales",
          []( OrthoView& v )
          {
              v = WideView();
              // x and y move the centre and z scales the extent: 0.5 makes the half sizes 5 and
              // 2.8125 around 5, -1, and halves the pixel size with them.
              v.setNaviOffset( { 5, -1, 0.5f } );
          },
          { 0, 10, -3.8125f, 1.8125f },
          10.0f / 1280 },
        // A zero-sized viewport has no aspect: the box and pixel size collapse to zeros.
        { "zero viewport, width given",
          []( OrthoView& v )
          {
              // The direction that is given keeps its extent, here 1 - 10 to 1 + 10, while the one
              // derived from the aspect shrinks to the centre's y, 2.
              v.setViewport( 0, 0 );
              v.setViewX( 10, { 1, 2 } );
          },
          { -9, 11, 2, 2 },
          0 },
        { "zero viewport, height given",
          []( OrthoView& v )
          {
              v.setViewport( 0, 0 );
              v.setViewY( 10, { 1, 2 } );
          },
          { 1, 1, -8, 12 },
          0 },
    };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        OrthoView view;
        c.setUp( view );
        ExpectBox( view, c.box );
        EXPECT_FLOAT_EQ( view.getPixelSize(), c.pixelSize );
    }
}

TEST( OrthoViewTest, SettersMarkTheBoxStale )
{
    OrthoView view = WideView();
    // Reading an edge makes the view work its box out; without this read the next setter would
    // have no earlier result to make stale, and the test would prove nothing.
    EXPECT_FLOAT_EQ( view.right(), 10 );
    view.setViewX( 20, { 1, 0 } );
    EXPECT_FLOAT_EQ( view.right(), 21 );
    view.setViewport( 640, 720 );
    // The width stays the given one, so half as many pixels across double the height: 20 * 720 /
    // 640 = 22.5.
    EXPECT_FLOAT_EQ( view.top(), 20 * 720.0f / 640 );
}

TEST( OrthoViewTest, WorldAndScreenConversions )
{
    // Screen y counts down from the top unless flipped. World x 5 is 15 / 20 of the way across:
    // 0.75 * 1280 = 960, and 0.75 * 1920 = 1440 in the third column, whose full size is 1920 x
    // 1016. In the last case y is a quarter of the way up: 180 of 720 and 254 of 1016.
    const struct
    {
        bool flip;
        v2 world, screen, screen1080;
    } cases[] = {
        { false, { -10, 5.625f }, { 0, 0 }, { 0, 0 } },
        { false, { 0, 0 }, { 640, 360 }, { 960, 508 } },
        { false, { 5, -5.625f }, { 960, 720 }, { 1440, 1016 } },
        { true, { -10, 5.625f }, { 0, 720 }, { 0, 1016 } },
        { true, { 5, -2.8125f }, { 960, 180 }, { 1440, 254 } },
    };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( testing::Message() << c.world.x << ", " << c.world.y << ( c.flip ? " flipped" : "" ) );
        OrthoView view = WideView();
        view.flipY( c.flip );
        const v2 screen = view.worldToScreen( c.world );
        EXPECT_FLOAT_EQ( screen.x, c.screen.x );
        EXPECT_FLOAT_EQ( screen.y, c.screen.y );
        const v2 back = view.screenToWorld( screen );
        EXPECT_NEAR( back.x, c.world.x, 1e-5f );
        EXPECT_NEAR( back.y, c.world.y, 1e-5f );
        const v2 screen1080 = view.worldToScreen1080( c.world );
        EXPECT_FLOAT_EQ( screen1080.x, c.screen1080.x );
        EXPECT_FLOAT_EQ( screen1080.y, c.screen1080.y );
    }
    OrthoView view = WideView();
    // The scale functions convert lengths, not positions: no offset is added and y keeps its sign.
    // 64 * 20 / 1280 = 1 and 72 * 11.25 / 720 = 1.125.
    const v2 world = view.scaleScreenToWorld( { 64, 72 } );
    EXPECT_FLOAT_EQ( world.x, 1.0f );
    EXPECT_FLOAT_EQ( world.y, 1.125f );
    const v2 screen = view.scaleWorldToScreen( world );
    EXPECT_FLOAT_EQ( screen.x, 64.0f );
    EXPECT_FLOAT_EQ( screen.y, 72.0f );
}

TEST( OrthoViewTest, ZeroSizesConvertToZerosNotNaN )
{
    OrthoView view;                       // no viewport pixels
    view.setViewXY( { 3, 3 }, { 3, 3 } ); // and no extent
    // Both directions of each conversion are tried, since one divides by the world extent and the
    // other by the pixels, and here both are 0.
    for ( const v2 v : { view.worldToScreen( { 1, 1 } ), view.screenToWorld( { 1, 1 } ),
                         view.worldToScreen1080( { 1, 1 } ), view.scaleScreenToWorld( { 1, 1 } ),
                         view.scaleWorldToScreen( { 1, 1 } ), view.getMousePos() } )
    {
        EXPECT_TRUE( std::isfinite( v.x ) && std::isfinite( v.y ) ) << v.x << ", " << v.y;
    }
}

TEST( OrthoViewTest, VisibilityOfCircles )
{
    // Touching an edge counts as visible: 11 - 1 reaches the right edge 10, while 11 - 0.5 does
    // not. The test compares x and y separately: the circle at -12, 7 with radius 2 passes as -10
    // and 5 reach the box, though the corner itself is about 2.4 away. With radius 1.9 it ends at
    // -10.1 and is out.
    const struct
    {
        v2 position;
        float radius;
        bool visible;
    } cases[] = {
        { { 0, 0 }, 0, true },       { { 10, 5.625f }, 0, true }, { { 11, 0 }, 0.5f, false },
        { { 11, 0 }, 1, true },      { { 0, -7 }, 1, false },     { { -12, 7 }, 2, true },
        { { -12, 7 }, 1.9f, false },
    };
    OrthoView view = WideView();
    for ( const auto& c : cases )
        EXPECT_EQ( view.isVisible( c.position, c.radius ), c.visible )
            << c.position.x << ", " << c.position.y << " r " << c.radius;
}

TEST( OrthoViewTest, RightDragZoomsLeftDragPans )
{
    // From scale 1 each pixel of a right drag changes the scale by 0.01, up for a move upwards: 10
    // pixels give 1.1 or 0.9, and 50 down would give 0.5 but for the minimum 0.8. A hundred down
    // would reach 0, so the fixed floor takes over even with a minimum of 0. Sideways movement has
    // no part in the zoom.
    const struct
    {
        const char* name;
        int button, dx, dy;
        bool locked;
        float minimum, maximum;
        v2 offset;
        float scale;
    } cases[] = {
        { "up 10 zooms out by a tenth", framework::Mouse::kRight, 0, -10, false, 0, 1000, { 0, 0 }, 1.1f },
        { "down 10", framework::Mouse::kRight, 5, 10, false, 0, 1000, { 0, 0 }, 0.9f },
        { "clamped to the maximum", framework::Mouse::kRight, 0, -10, false, 0, 1.05f, { 0, 0 }, 1.05f },
        { "clamped to the minimum", framework::Mouse::kRight, 0, 50, false, 0.8f, 1000, { 0, 0 }, 0.8f },
        { "never below 0.00001", framework::Mouse::kRight, 0, 100, false, 0, 1000, { 0, 0 }, 0.00001f },
        // A pixel is 20 / 1280 world units: the world follows the pointer.
        { "pan", framework::Mouse::kLeft, 64, -128, false, 0, 1000, { -1, -2 }, 1 },
        { "locked", framework::Mouse::kRight, 0, -10, true, 0, 1000, { 0, 0 }, 1 },
    };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        OrthoView view = WideView();
        view.setScaleRange( c.minimum, c.maximum );
        // Has to live past navigate, which looks for a held button; its destructor resets the
        // mouse before the next case.
        const MouseDrag drag( c.button, c.dx, c.dy, c.locked );
        view.navigate();
        const math::v3 navi = view.getNaviOffset();
        EXPECT_FLOAT_EQ( navi.x, c.offset.x );
        EXPECT_FLOAT_EQ( navi.y, c.offset.y );
        EXPECT_FLOAT_EQ( navi.z, c.scale );
    }
}

TEST( OrthoViewTest, NavigationMarksTheViewStaleEvenWhenLocked )
{
    OrthoView view = WideView();
    EXPECT_FLOAT_EQ( view.right(), 10 );
    view.setSpeed( 1, 1, 0.01f ); // marks stale too
    view.setNaviOffset( { 1, 0, 1 } );
    const MouseDrag drag( framework::Mouse::kLeft, 64, 0, true );
    view.navigate();
    // 10 moved by the offset 1. Had the locked drag been let through, its 64 pixels would have
    // taken one unit off again and the edge would be back at 10.
    EXPECT_FLOAT_EQ( view.right(), 11 );
}

// Guards against a jump: the pointer may have travelled far in the very frame of the press, and
// that distance must not pan the view. Counted as a drag, the 64 pixels here would give an offset
// of -1.
TEST( OrthoViewTest, APressInTheLastFrameOnlyIsNoDrag )
{
    OrthoView view = WideView();
    framework::Mouse& mouse = framework::GetMouse();
    mouse.motionFunc( 0, 0 );
    mouse.idle();
    mouse.mouseFunc( framework::Mouse::kLeft, 1 );
    mouse.motionFunc( 64, 0 );
    mouse.idle();
    view.navigate();
    EXPECT_FLOAT_EQ( view.getNaviOffset().x, 0 );
    mouse.mouseFunc( framework::Mouse::kLeft, 0 );
    mouse.idle();
    mouse.idle();
}

TEST_F( OrthoViewWrapTest, PushAdoptsTheWrapperViewportAndLoadsTheProjection )
{
    OrthoView view;
    view.setViewport( 100, 100 ); // replaced at push
    view.setViewY( 10, { 0, 0 } );
    view.push();
    EXPECT_EQ( view.getWidth(), 1280 );
    EXPECT_FLOAT_EQ( view.getAspect(), 1.0f ); // the wrapper's record keeps aspect 1
    // With aspect 1 the box is square in world units although the viewport adopted is 1280 x 720.
    ExpectBox( view, { -10, 10, -10, 10 } );
    EXPECT_EQ( m_wrap.m_scissor.width, 1280 );
    EXPECT_EQ( m_wrap.m_scissor.height, 720 );
    // push adds an entry to both stacks and leaves MODELVIEW as the current mode; pop takes both
    // off and must end in the same mode.
    EXPECT_EQ( Depth( zon::PROJECTION ), 2 );
    EXPECT_EQ( Depth( zon::MODELVIEW ), 2 );
    EXPECT_EQ( m_wrap.getMatrixMode(), zon::MODELVIEW );
    const math::matrix expected = math::matrix::Ortho( -10, 10, -10, 10, -1, 1 );
    for ( int k = 0; k < 16; ++k )
    {
        EXPECT_FLOAT_EQ( Top( zon::PROJECTION ).m[k], expected.m[k] ) << k;
        EXPECT_FLOAT_EQ( Top( zon::MODELVIEW ).m[k], math::matrix::IDENTITY.m[k] ) << k;
    }
    view.pop();
    EXPECT_EQ( Depth( zon::PROJECTION ), 1 );
    EXPECT_EQ( Depth( zon::MODELVIEW ), 1 );
    EXPECT_EQ( m_wrap.getMatrixMode(), zon::MODELVIEW );
}

TEST_F( OrthoViewWrapTest, FlipYExchangesBottomAndTop )
{
    OrthoView view;
    view.flipY( true );
    view.setViewY( 10, { 0, 0 } );
    view.push();
    // Element 5 is the scale of y, 2 / (top - bottom): exchanging the edges gives 2 / -20 = -0.1
    // in place of 0.1.
    EXPECT_FLOAT_EQ( Top( zon::PROJECTION ).m[5], math::matrix::Ortho( -10, 10, 10, -10, -1, 1 ).m[5] );
    EXPECT_LT( Top( zon::PROJECTION ).m[5], 0.0f );
    view.pop();
}

TEST_F( OrthoViewWrapTest, ViewFitMakesWorldUnitsPixels )
{
    // The full height of 720 units is kept and the width is the height times the aspect, around
    // the viewport's centre 640. Aspect 1 gives 720 units, so 640 - 360 = 280 to 640 + 360 = 1000.
    const struct
    {
        float aspect;
        Box_s box;
    } cases[] = { { 1280.0f / 720, { 0, 1280, 0, 720 } }, { 1.0f, { 280, 1000, 0, 720 } } };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.aspect );
        OrthoView view;
        // Without this, push would take the wrapper's viewport and the aspect under test would be
        // lost.
        view.useViewport( false );
        view.setViewport( zon::Viewport{ 0, 0, 1280, 720, c.aspect } );
        view.setViewFit( true );
        view.push();
        ExpectBox( view, c.box );
        EXPECT_FLOAT_EQ( view.getPixelSize(), 1.0f );
        view.pop();
    }
}

TEST_F( OrthoViewWrapTest, PushesPastTheStackAreRefusedAndTheirPopsSkipped )
{
    OrthoView outer, inner;
    // The resting entry and seven pushes fill the depth of 8.
    for ( int i = 0; i < 7; ++i )
        outer.push();
    ASSERT_EQ( Depth( zon::PROJECTION ), 8 );
    const math::matrix seventh = Top( zon::PROJECTION );
    inner.setViewX( 50, { 0, 0 } );
    inner.push(); // an eighth: refused
    EXPECT_EQ( Depth( zon::PROJECTION ), 8 );
    EXPECT_EQ( Depth( zon::MODELVIEW ), 8 );
    EXPECT_EQ( Top( zon::PROJECTION ).m[0], seventh.m[0] );
    // The view must remember that its push was refused: a real pop here would take off an entry
    // that belongs to outer and unbalance the seven pops below.
    inner.pop(); // skipped with it
    EXPECT_EQ( Depth( zon::PROJECTION ), 8 );
    for ( int i = 0; i < 7; ++i )
        outer.pop();
    EXPECT_EQ( Depth( zon::PROJECTION ), 1 );
    EXPECT_EQ( Depth( zon::MODELVIEW ), 1 );
    outer.pop(); // nothing left to pop
    EXPECT_EQ( Depth( zon::PROJECTION ), 1 );
}

TEST_F( OrthoViewWrapTest, APushWhoseViewportEdgesOverflowIsRefused )
{
    OrthoView view;
    view.useViewport( false );
    // The right edge would be INT_MAX - 5 + 10, which an int cannot hold.
    view.setViewport( zon::Viewport{ INT_MAX - 5, 0, 10, 10, 1.0f } );
    view.push();
    EXPECT_EQ( Depth( zon::PROJECTION ), 1 );
    // The refusal comes before anything is changed, so the wrapper still has the viewport from
    // SetUp.
    EXPECT_EQ( m_wrap.m_viewport.width, 1280 );
    view.pop(); // skipped with it
    EXPECT_EQ( Depth( zon::PROJECTION ), 1 );
}

TEST_F( OrthoViewWrapTest, AZeroSizedViewLoadsAFiniteProjection )
{
    // push adopts this empty viewport, and the view's box has no extent either, so the usual 2 /
    // (right - left) would divide by zero.
    m_wrap.viewport( 0, 0, 0, 0 );
    OrthoView view;
    view.setViewXY( { 1, 1 }, { 1, 1 } );
    view.push();
    for ( float element : Top( zon::PROJECTION ).m )
        EXPECT_TRUE( std::isfinite( element ) );
    view.pop();
}

TEST_F( OrthoViewWrapTest, RulersSkipOnlyTheDirectionWithTooManyLines )
{
    // Each direction is one draw with two vertices a line, verticals first. The box is 20 by 11.25
    // units: step 1 gives 21 verticals and 11 horizontals, while 0.02 would need about 1000
    // verticals and 0.01 about 1125 horizontals, which is over the limit. Skipping one direction
    // must not stop the other.
    const struct
    {
        const char* name;
        float stepX, stepY;
        float scale;            // of the navigation, unclamped
        std::vector<int> draws; // vertices per line draw
    } cases[] = {
        { "both", 1, 1, 1, { 2 * 21, 2 * 11 } }, // x -10 .. 10, y -5 .. 5
        { "too many verticals", 0.02f, 1, 1, { 2 * 11 } },
        { "too many horizontals", 1, 0.01f, 1, { 2 * 21 } },
        { "no step", 0, -1, 1, {} },
        { "a box turned over by a negative scale", 1, 1, -1, {} },
    };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        OrthoView view = WideView();
        // A negative scale puts left at 10 and right at -10, so there is no range for the lines to
        // run through.
        view.setNaviOffset( { 0, 0, c.scale } );
        view.drawRulers( c.stepX, c.stepY );
        EXPECT_EQ( LineDraws(), c.draws );
    }
}

TEST_F( OrthoViewWrapTest, AxesWhereTheTruncatedBoxHoldsTheOrigin )
{
    // An axis is drawn when the box, its edges cut to whole numbers, reaches over 0 in that
    // direction. Centre x 10.5 gives a left edge of 0.5, which is cut to 0 and counts. Centre y 20
    // gives a bottom of 14.375, so the x axis is out of view and one draw is left.
    const struct
    {
        const char* name;
        v2 centre;
        float width;
        size_t draws;
    } cases[] = {
        { "both axes", { 0, 0 }, 3, 2 },    { "width 1 draws nothing", { 0, 0 }, 1, 0 },
        { "y axis only", { 0, 20 }, 3, 1 }, { "within a unit of the origin counts", { 10.5f, 0 }, 3, 2 },
        { "neither", { 30, 30 }, 3, 0 },
    };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        OrthoView view;
        view.setViewport( 1280, 720 );
        view.setViewX( 10, c.centre );
        view.drawAxis( c.width );
        EXPECT_EQ( LineDraws().size(), c.draws );
    }
}
