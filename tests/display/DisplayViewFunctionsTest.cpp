// Clear values, clears, viewport and scissor of the script table Z on the recording null device.

#include "DisplayScriptFixture.h"
#include "render/zon/Caps.h"

#include <string>
#include <vector>

namespace
{

// Reads the two rectangles as x, y, width, height, the order in which the script functions take
// them.
class DisplayViewFunctionsTest : public DisplayScriptFixture
{
protected:
    std::vector<int> Viewport() const
    {
        const zon::Viewport& v = m_wrap.m_viewport;
        return { v.x, v.y, v.width, v.height };
    }
    std::vector<int> Scissor() const
    {
        const zon::GlWrap::Scissor& s = m_wrap.m_scissor;
        return { s.x, s.y, s.width, s.height };
    }
};

TEST_F( DisplayViewFunctionsTest, ViewportAndScissorTruncateTowardZero )
{
    // Z.Viewport sets the scissor to the same rectangle, while Z.Scissor leaves the viewport
    // alone. The cases share one wrapper and build on each other: the second still expects the
    // viewport of the first.
    const struct
    {
        const char* call;
        std::vector<int> viewport;
        std::vector<int> scissor;
    } cases[] = {
        { "Z.Viewport( 10.9, 20.2, 100.7, 50.5 );", { 10, 20, 100, 50 }, { 10, 20, 100, 50 } },
        { "Z.Scissor( -1.9, 2, 30.99, 4 );", { 10, 20, 100, 50 }, { -1, 2, 30, 4 } },
        // Values no target reaches stop at 2^24; NaN is 0.
        { "Z.Viewport( 1.0e30, -1.0e30, 0.0 / 0.0, 8 );",
          { 16777216, -16777216, 0, 8 },
          { 16777216, -16777216, 0, 8 } },
    };
    for ( const auto& c : cases )
    {
        EXPECT_EQ( RunScript( c.call ), "" ) << c.call;
        EXPECT_EQ( Viewport(), c.viewport ) << c.call;
        EXPECT_EQ( Scissor(), c.scissor ) << c.call;
    }
}

TEST_F( DisplayViewFunctionsTest, GetViewportGivesANewVector4 )
{
    m_wrap.viewport( 3, 4, 640, 480 );
    EXPECT_EQ( Floats( Evaluate( "Z.GetViewport()" ) ), ( std::vector<float>{ 3, 4, 640, 480 } ) );
}

TEST_F( DisplayViewFunctionsTest, ClearValuesAndClearsTakeTheirArguments )
{
    // Sets the values that later clears use; the Clear entry below shows them arriving at the
    // device.
    EXPECT_EQ( RunScript( "Z.ClearDepthStencil( 0.5, 3 ); Z.ClearColor( 0, 0, 0, 1 );" ), "" );
    EXPECT_EQ( m_wrap.m_clearDepth, 0.5f );
    EXPECT_EQ( m_wrap.m_clearStencil, 3 );
    TakeLog();
    m_wrap.enable( zon::SCISSOR_TEST );
    EXPECT_EQ( RunScript( "Z.ClearNoScissor( 6 );" ), "" );
    // The entry holds the colour 0 0 0 1, the depth 0.5, the stencil 3 and last the mask 6 from
    // the call.
    EXPECT_EQ( Calls( "Clear" ), ( Log_t{ "Clear 0 0 0 1 0.5 3 6" } ) );
    // The scissor test was on before the call and has to be on after it, whatever the clear does
    // in between.
    EXPECT_TRUE( m_wrap.getScissorEnabled() );
    m_wrap.disable( zon::SCISSOR_TEST );
}

TEST_F( DisplayViewFunctionsTest, RefusedCallsReportAndChangeNothing )
{
    // Four different numbers, so that a value stored in the wrong place would show as well.
    m_wrap.viewport( 1, 2, 3, 4 );
    m_wrap.scissor( 1, 2, 3, 4 );
    m_wrap.clearDepthStencil( 1.0f, 0 );
    const struct
    {
        const char* call;
        // Int parameters take no float, so 1.0 is refused as a stencil or a mask, while
        // coordinates and depth take either type.
        const char* message;
    } cases[] = {
        { "Z.Viewport( 1, 2, 3 );", "expecting param 3 (h) as float or int" },
        { "Z.Viewport( 1, \"2\", 3, 4 );", "expecting param 1 (y) as float or int" },
        { "Z.Scissor( null, 2, 3, 4 );", "expecting param 0 (x) as float or int" },
        { "Z.ClearDepthStencil( \"far\", 1 );", "expecting param 0 (depth) as float or int" },
        { "Z.ClearDepthStencil( 0.5, 1.0 );", "expecting param 1 (stencil) as int" },
        { "Z.Clear( 1.0 );", "expecting param 0 (mask) as int" },
        { "Z.ClearNoScissor();", "expecting param 0 (mask) as int" },
    };
    TakeLog();
    for ( const auto& c : cases )
    {
        ExpectErrorStops( c.call, c.message );
        // Z.Viewport( 1, 2, 3 ) fails on its missing height, after three valid arguments; nothing
        // may be stored until all four have been read.
        EXPECT_EQ( Viewport(), ( std::vector<int>{ 1, 2, 3, 4 } ) ) << c.call;
        EXPECT_EQ( Scissor(), ( std::vector<int>{ 1, 2, 3, 4 } ) ) << c.call;
        EXPECT_EQ( m_wrap.m_clearDepth, 1.0f ) << c.call;
        EXPECT_EQ( m_wrap.m_clearStencil, 0 ) << c.call;
    }
    // Covers the two refused clears: neither may reach the device with a made-up mask.
    EXPECT_TRUE( Calls( "Clear" ).empty() );
}

} // namespace
