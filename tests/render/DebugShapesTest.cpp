// The debug shapes through the inline recorder: primitives, vertex counts and positions, the
// degenerate shapes that send nothing, the coordinate axes' colours, and the VisDebug script
// functions.

#include "render/DebugShapes.h"
#include "devtools/InlineRecorder.h"
#include "devtools/VisDebug.h"
#include "graphics/DrawBundles.h"
#include "render/VertexArrayDeviceFixture.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{

// Draws through the debug_gui functions and checks the primitives and vertices they send. The
// recorder captures the draws, and Take hands over those made since the previous Take, so one test
// can draw, take and compare several times. XY serves exact position checks and ExpectNear those
// that involve rounding. The wrapper is reached through a global pointer and keeps its current
// colour between draws, so TearDown sets it back to white for whatever runs next.
class DebugShapesTest : public VertexArrayDeviceFixture
{
protected:
    void TearDown() override
    {
        m_wrap.color( { 1, 1, 1, 1 } );
        VertexArrayDeviceFixture::TearDown();
    }

    // Vertex v's (x, y) of a draw.
    static std::vector<float> XY( const InlineDraw_s& draw, int v ) { return { draw.at( v, 0 ), draw.at( v, 1 ) }; }
    static void ExpectNear( const InlineDraw_s& draw, int v, float x, float y )
    {
        EXPECT_NEAR( draw.at( v, 0 ), x, 1e-5f ) << v;
        EXPECT_NEAR( draw.at( v, 1 ), y, 1e-5f ) << v;
    }

    // Bound while the fixture is constructed, which is before SetUp runs, so the global wrapper
    // must exist by then.
    zon::GlWrap& m_wrap = *zon::GlWrap::_context;
    InlineRecorder m_recorder;
};

TEST_F( DebugShapesTest, DisksAndCirclesSendTheirRimPoints )
{
    // 100 points are asked for but 64 are sent. With radius 3, rim vertices 1 and 64 both lie at
    // (1 + 3, 2) = (4, 2).
    debug_gui::DrawDisk( { 1, 2 }, 3, 100 );
    std::vector<InlineDraw_s> draws = m_recorder.Take();
    ASSERT_EQ( draws.size(), 1u );
    EXPECT_EQ( draws[0].primitive, kel::kTriangleFan );
    EXPECT_EQ( draws[0].count, 65 ) << "the centre and 64 rim points";
    ExpectNear( draws[0], 0, 1, 2 );
    ExpectNear( draws[0], 1, 4, 2 );
    ExpectNear( draws[0], 64, 4, 2 ); // the fan closes

    debug_gui::DrawCircle( { 0, 0 }, 1, 4, 1 );
    draws = m_recorder.Take();
    ASSERT_EQ( draws.size(), 1u );
    EXPECT_EQ( draws[0].primitive, kel::kLineStrip );
    ASSERT_EQ( draws[0].count, 4 );
    // The last point repeats the first, so 4 points make 3 steps of 120 degrees: 0, 120, 240 and
    // 360.
    const float third = 2.0f * std::numbers::pi_v<float> / 3.0f;
    for ( int i = 0; i < 4; ++i )
        ExpectNear( draws[0], i, std::cos( third * float( i ) ), std::sin( third * float( i ) ) );

    // Nothing that would divide by zero or be empty.
    debug_gui::DrawDisk( { 0, 0 }, 0, 32 );
    // One point leaves count - 1 = 0 steps to divide the full turn by.
    debug_gui::DrawDisk( { 0, 0 }, 1, 1 );
    debug_gui::DrawDisk( { 0, 0 }, 1, 0 );
    debug_gui::DrawCircle( { 0, 0 }, 1, 1, 1 );
    debug_gui::DrawCircle( { 0, 0 }, 0, 8, 1 );
    EXPECT_TRUE( m_recorder.Take().empty() );
}

TEST_F( DebugShapesTest, ArrowsSendAShaftAndAHead )
{
    // A shaft width of 0 gives a line that runs to the tip. The head is 0.08 long, so its base
    // lies at x = 1 - 0.08 = 0.92, with corners 0.01 to either side.
    debug_gui::DrawArrow( { 0, 0 }, { 1, 0 }, 1, 0, 0.01f, 0.08f );
    std::vector<InlineDraw_s> draws = m_recorder.Take();
    ASSERT_EQ( draws.size(), 2u );
    EXPECT_EQ( draws[0].primitive, kel::kLines );
    EXPECT_EQ( XY( draws[0], 0 ), ( std::vector<float>{ 0, 0 } ) );
    EXPECT_EQ( XY( draws[0], 1 ), ( std::vector<float>{ 1, 0 } ) );
    EXPECT_EQ( draws[1].primitive, kel::kTriangles );
    ExpectNear( draws[1], 0, 0.92f, -0.01f );
    ExpectNear( draws[1], 1, 1, 0 );
    ExpectNear( draws[1], 2, 0.92f, 0.01f );

    // A shaft with width becomes a quad reaching 0.02 to each side. It stops at the head's base, x
    // = 0.92, instead of the tip.
    debug_gui::DrawArrow( { 0, 0 }, { 1, 0 }, 1, 0.02f, 0.01f, 0.08f );
    draws = m_recorder.Take();
    ASSERT_EQ( draws.size(), 2u );
    EXPECT_EQ( draws[0].primitive, kel::kQuads );
    ExpectNear( draws[0], 0, 0, -0.02f );
    ExpectNear( draws[0], 1, 0.92f, -0.02f );
    ExpectNear( draws[0], 2, 0.92f, 0.02f );
    ExpectNear( draws[0], 3, 0, 0.02f );

    // DrawVector is the arrow of the origin and the offset.
    debug_gui::DrawVector( { 1, 1 }, { 0, 2 } );
    draws = m_recorder.Take();
    ASSERT_EQ( draws.size(), 2u );
    EXPECT_EQ( XY( draws[0], 1 ), ( std::vector<float>{ 1, 3 } ) );
    // The tip is (1, 1) + (0, 2) = (1, 3), so the head's base is at y = 3 - 0.08 = 2.92. Its first
    // corner is on the right of the direction, here x = 1 + 0.01.
    ExpectNear( draws[1], 0, 1.01f, 2.92f );

    debug_gui::DrawArrow( { 2, 2 }, { 2, 2 }, 1, 0.02f, 0.01f, 0.08f );
    debug_gui::DrawVector( { 2, 2 }, { 0, 0 } );
    EXPECT_TRUE( m_recorder.Take().empty() ) << "no direction, no NaN vertices";
}

TEST_F( DebugShapesTest, QuadsTrianglesPointsAndLines )
{
    debug_gui::DrawQuad();
    debug_gui::DrawQuad( { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 }, 1 );
    debug_gui::DrawTriangle( { 0, 0 }, { 1, 0 }, { 0, 1 } );
    debug_gui::DrawPoint( { 3, 4 }, 8 );
    debug_gui::DrawLine( { 1, 0 }, { 0, 1 }, 2 );
    // One Take returns all five shapes in call order, so the indices below follow the calls above.
    const std::vector<InlineDraw_s> draws = m_recorder.Take();
    ASSERT_EQ( draws.size(), 5u );
    EXPECT_EQ( draws[0].primitive, kel::kQuads );
    EXPECT_EQ( XY( draws[0], 2 ), ( std::vector<float>{ 1, 1 } ) );
    EXPECT_EQ( draws[1].primitive, kel::kLines );
    EXPECT_EQ( draws[1].count, 4 );
    EXPECT_EQ( draws[2].primitive, kel::kTriangles );
    EXPECT_EQ( draws[3].primitive, kel::kPoints );
    EXPECT_EQ( XY( draws[3], 0 ), ( std::vector<float>{ 3, 4 } ) );
    EXPECT_EQ( draws[4].primitive, kel::kLines );
    // The second argument of DrawLine is a direction, not an end point: the ends are (1, 0) plus
    // and minus 10000 times (0, 1).
    EXPECT_EQ( XY( draws[4], 0 ), ( std::vector<float>{ 1, -10000 } ) );
    EXPECT_EQ( XY( draws[4], 1 ), ( std::vector<float>{ 1, 10000 } ) );
    // Shapes lie at z 0, w 1.
    EXPECT_EQ( draws[0].at( 0, 2 ), 0.0f );
    EXPECT_EQ( draws[0].at( 0, 3 ), 1.0f );
}

TEST_F( DebugShapesTest, TheCoordinateSystemIsARedAndAGreenArrow )
{
    debug_gui::DrawCoordinateSystem();
    const std::vector<InlineDraw_s> draws = m_recorder.Take();
    // Each arrow sends a shaft and a head, so draws 0 and 1 are the x axis and draws 2 and 3 the y
    // axis.
    ASSERT_EQ( draws.size(), 4u );
    // A vertex starts with four position floats, so floats 4 to 7 are the colour of the draw's
    // first vertex.
    const auto colour = []( const InlineDraw_s& draw ) { return std::vector<float>( draw.floats.begin() + 4, draw.floats.begin() + 8 ); };
    EXPECT_EQ( colour( draws[0] ), ( std::vector<float>{ 1, 0, 0, 1 } ) );
    EXPECT_EQ( colour( draws[1] ), ( std::vector<float>{ 1, 0, 0, 1 } ) );
    EXPECT_EQ( colour( draws[2] ), ( std::vector<float>{ 0, 1, 0, 1 } ) );
    EXPECT_EQ( XY( draws[2], 1 ), ( std::vector<float>{ 0, 1 } ) );
    // The wrapper's own quad still holds the green of the last arrow after drawing, which is the
    // state TearDown clears.
    const float* quad = m_wrap.getQuad().getVertex( 0 ) + 4;
    EXPECT_EQ( std::vector<float>( quad, quad + 4 ), ( std::vector<float>{ 0, 1, 0, 1 } ) );
}

// Needs no graphics device, because the script functions under test are expected to draw nothing.
class VisDebugScriptTest : public ::testing::Test, public ScriptRunner
{
protected:
    void SetUp() override
    {
        gmBindStandardLibraries( &m_machine );
        debug_gui::gm_visdebug_init( m_machine );
    }
};

TEST_F( VisDebugScriptTest, TheFunctionsDoNothingButAnswerTheMask )
{
    const char* const names[] = { "VisDebugDraw", "VisDebugVector", "VisDebugPoint", "VisDebugCircle",
                                  "VisDebugDisk", "VisDebugLineSegment", "VisDebugQuad", "VisDebugCross",
                                  "VisDebugText", "VisDebugClearAll", "VisDebugClearByChannelsMask",
                                  "VisDebugSetChannelsMask", "VisDebugPushConfig", "VisDebugPopConfig" };
    for ( const char* name : names )
    {
        // The same int, string and null go to every function, so none may reject an argument's
        // type. The empty log matters as much as the null result: g_a is already null from the
        // previous name, so null alone would not reveal a failed call.
        EXPECT_EQ( RunScript( std::string( "global g_a = Z." ) + name + "( 1, \"x\", null );" ), "" ) << name;
        EXPECT_EQ( Global( "g_a" ).m_type, GM_NULL ) << name;
    }
    EXPECT_EQ( RunScript( "global g_a = Z.VisDebugGetChannelsMask( 7 );" ), "" );
    EXPECT_EQ( Global( "g_a" ).m_type, GM_INT );
    EXPECT_EQ( Global( "g_a" ).m_value.m_int, 0 );
}

} // namespace
