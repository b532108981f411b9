// The screen projection's pushes and the debug shapes' draw calls on the recording null device.

#include "display/ScreenDebugDraw.h"
#include "host/NimbusApp.h"
#include "render/VertexArrayDeviceFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{

class ScreenDebugDrawTest : public VertexArrayDeviceFixture
{
protected:
    void TearDown() override
    {
        // The window size is static and the colour belongs to the shared context, so both are put
        // back here, or the next test would start with this one's values.
        toklib::reshape( 0, 0 );
        m_wrap.color( { 1, 1, 1, 1 } );
        VertexArrayDeviceFixture::TearDown();
    }

    static bool SameMatrix( const math::matrix& a, const math::matrix& b )
    {
        // Compares bytes, so there is no tolerance and 0 differs from -0. Expected matrices have
        // to be computed by the same arithmetic as the actual ones.
        return std::memcmp( a.m, b.m, sizeof( a.m ) ) == 0;
    }

    zon::GlWrap& m_wrap = *zon::GlWrap::_context;
};

// The using declaration in the public part lets the test call reshape directly.
class ReshapeApp_c : public NimbusApp
{
public:
    ReshapeApp_c() : NimbusApp( 0, nullptr ) {}
    int GetLanguage() override { return 1; }
    using NimbusApp::reshape;
};

TEST_F( ScreenDebugDrawTest, TheApplicationsReshapeRecordsTheWindowSize )
{
    ReshapeApp_c app;
    // One call has to reach both the static window size and the context's viewport.
    app.reshape( 800, 600 );
    EXPECT_EQ( GL_Win32_App::g_window_width, 800 );
    EXPECT_EQ( GL_Win32_App::g_window_height, 600 );
    EXPECT_EQ( m_wrap.m_viewport.width, 800 );
}

TEST_F( ScreenDebugDrawTest, ScreenProjectionMapsWindowPixelsAndPopsBothStacks )
{
    toklib::reshape( 640, 480 );
    EXPECT_EQ( GL_Win32_App::g_window_width, 640 );
    EXPECT_EQ( GL_Win32_App::g_window_height, 480 );
    m_wrap.matrixMode( zon::PROJECTION );
    zon::TransformStack& projection = m_wrap.getStack( zon::PROJECTION );
    zon::TransformStack& modelView = m_wrap.getStack( zon::MODELVIEW );
    const int depths[2] = { projection.getDepth(), modelView.getDepth() };
    {
        // The constructor pushes one entry on each stack and the destructor pops them, so the
        // inner block marks how long the projection lasts.
        const toklib::GL::Screen_Projection screen( 5, 7 );
        EXPECT_EQ( projection.getDepth(), depths[0] + 1 );
        EXPECT_EQ( modelView.getDepth(), depths[1] + 1 );
        EXPECT_EQ( m_wrap.getMatrixMode(), zon::MODELVIEW );
        EXPECT_TRUE( SameMatrix( modelView.top().matrix, math::matrix::IDENTITY ) );
        // The top left pixel corner to (-1, 1), the bottom right to (1, -1).
        const math::v4 topLeft = projection.top().matrix * math::v4{ 0, 0, 0, 1 };
        const math::v4 bottomRight = projection.top().matrix * math::v4{ 640, 480, 0, 1 };
        EXPECT_FLOAT_EQ( topLeft.x, -1.0f );
        EXPECT_FLOAT_EQ( topLeft.y, 1.0f );
        EXPECT_FLOAT_EQ( bottomRight.x, 1.0f );
        EXPECT_FLOAT_EQ( bottomRight.y, -1.0f );
        // The arguments 5 and 7 do not show up in the matrix: depth runs from -1 to 1 whatever is
        // passed. Giving 480 as bottom and 0 as top makes y grow downwards, so y = 480 maps to 1 -
        // 2 * 480 / 480 = -1.
        EXPECT_TRUE( SameMatrix( projection.top().matrix, math::matrix::Ortho( 0, 640, 480, 0, -1, 1 ) ) );
    }
    EXPECT_EQ( projection.getDepth(), depths[0] );
    EXPECT_EQ( modelView.getDepth(), depths[1] );
    // The mode was projection before the block, so it is not restored but left at modelview.
    EXPECT_EQ( m_wrap.getMatrixMode(), zon::MODELVIEW );
}

TEST_F( ScreenDebugDrawTest, ScreenProjectionBeforeReshapeShowsNothingInsteadOfDividingByZero )
{
    // With a width and height of 0 the scale 2 / width has no value. The matrix is all zeros
    // instead, which sends each vertex to the same point and so draws nothing.
    toklib::reshape( 0, 0 );
    const toklib::GL::Screen_Projection screen( 1, -1 );
    const math::matrix& top = m_wrap.getStack( zon::PROJECTION ).top().matrix;
    for ( float value : top.m )
        EXPECT_EQ( value, 0.0f );
}

TEST_F( ScreenDebugDrawTest, ScreenProjectionOnAFullStackPushesAndPopsNothing )
{
    toklib::reshape( 64, 64 );
    // Each stack is full in turn while the other has room, which catches a push that goes through
    // on one stack before the other refuses.
    for ( zon::MatrixMode full : { zon::PROJECTION, zon::MODELVIEW } )
    {
        zon::TransformStack& stack = m_wrap.getStack( full );
        m_wrap.matrixMode( full );
        while ( !stack.isFull() )
            m_wrap.pushMatrix();
        const math::matrix marker = math::matrix::Ortho( 1, 2, 3, 4, 5, 6 );
        m_wrap.loadMatrix( marker );
        const zon::MatrixMode other = full == zon::PROJECTION ? zon::MODELVIEW : zon::PROJECTION;
        const int otherDepth = m_wrap.getStack( other ).getDepth();
        {
            // Push reports the refusal, and the object made next has to remember its own, or its
            // destructor would pop an entry it never pushed.
            EXPECT_FALSE( toklib::GL::Screen_Projection::Push( 1, -1 ) );
            const toklib::GL::Screen_Projection screen( 1, -1 );
        }
        EXPECT_EQ( stack.getDepth(), stack.getCapacity() );
        // The depth alone would not reveal a pop followed by a push; the marker on top would.
        EXPECT_TRUE( SameMatrix( stack.top().matrix, marker ) );
        EXPECT_EQ( m_wrap.getStack( other ).getDepth(), otherDepth );
        m_wrap.matrixMode( full );
        while ( stack.getDepth() > 1 )
            m_wrap.popMatrix();
    }
    m_wrap.matrixMode( zon::MODELVIEW );
}

TEST_F( ScreenDebugDrawTest, ShapesDrawTheirPrimitivesAndGraphsDrawTheZeroLineOnlyForARangeAcrossZero )
{
    // Against the graphs' ranges of 0 to 10 and 1 to 10, -5 lies below, 20 above, and the third
    // value is not a number. All four still count as vertices, hence "Draw 2 0 4".
    const float values[4] = { -5, 3, std::numeric_limits<float>::quiet_NaN(), 20 };
    const float strip[6] = { 0, 0, 0, 10, 10, 0 };
    // A log entry reads primitive, first vertex, vertex count, with 0 for points, 1 for lines and
    // 2 for strips. A graph draws its frame with 5 vertices, then a zero line of 2 if its range
    // takes in 0, then the data. A single value becomes a point, and no values leave out the data
    // draw.
    const struct
    {
        const char* what;
        // The lambdas capture nothing so that they convert to this plain function pointer, which
        // is why the arrays come in as arguments.
        void ( *draw )( const float* values, const float* strip );
        Log_t draws;
    } cases[] = {
        { "strip",
          []( const float*, const float* s ) { toklib::GL::draw_line_strip( s, 2, 1 ); },
          { "Draw 2 0 2" } },
        { "empty strip", []( const float*, const float* s ) { toklib::GL::draw_line_strip( s, 0, 1 ); }, {} },
        { "point",
          []( const float*, const float* ) { toklib::GL::draw_point2d( 1, 2, 0, 3 ); },
          { "Draw 0 0 1" } },
        { "arrow",
          []( const float*, const float* ) { toklib::GL::draw_arrow2d( 0, 0, 5, 5, 0, 1 ); },
          { "Draw 1 0 2", "Draw 0 0 1" } },
        { "graph from 0",
          []( const float* v, const float* ) { toklib::GL::graph_data( 0, 100, 0, 50, v, 4, 0, 10, 0, 1 ); },
          { "Draw 2 0 5", "Draw 2 0 2", "Draw 2 0 4" } },
        { "graph from 1",
          []( const float* v, const float* ) { toklib::GL::graph_data( 0, 100, 0, 50, v, 4, 1, 10, 0, 1 ); },
          { "Draw 2 0 5", "Draw 2 0 4" } },
        { "graph of one value",
          []( const float* v, const float* ) { toklib::GL::graph_data( 0, 100, 0, 50, v, 1, 1, 10, 0, 1 ); },
          { "Draw 2 0 5", "Draw 0 0 1" } },
        { "graph of no value",
          []( const float* v, const float* ) { toklib::GL::graph_data( 0, 100, 0, 50, v, 0, 0, 0, 0, 1 ); },
          { "Draw 2 0 5", "Draw 2 0 2" } },
    };
    for ( const auto& c : cases )
    {
        // Emptied for each row, or the draws of earlier rows would be counted again.
        TakeLog();
        c.draw( values, strip );
        EXPECT_EQ( Calls( "Draw " ), c.draws ) << c.what;
    }
}

} // namespace
