#include "render/zon/WindowLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zon;

namespace
{
constexpr int kNoLimit = 0x7FFFFFFF;

struct LayoutCase_s
{
    int windowWidth, windowHeight, maxWidth, maxHeight;
    int x, y, width, height;
    int backBufferWidth, backBufferHeight;
    bool offscreen;
    WindowLayout::Bars_e bars;
    float barEdge; // r or s
    int mouseWidth, mouseHeight;
    float mouseOffsetX, mouseOffsetY;
    float blitHalfWidth, blitHalfHeight;
};

// The ten strip positions the bars of a layout must have.
std::vector<float> ExpectedBars( WindowLayout::Bars_e bars, float e )
{
    if ( bars == WindowLayout::BARS_PILLARBOX )
        return { -1, -1, -1, 1, -e, -1, -e, 1, -e, 1, e, -1, e, -1, e, 1, 1, -1, 1, 1 };
    return { -1, -1, -1, -e, 1, -1, 1, -e, 1, -e, -1, e, -1, e, -1, 1, 1, e, 1, 1 };
}
} // namespace

TEST( WindowLayoutTest, AreaBarsBackBufferAndMouseForEachWindowShape )
{
    using W = WindowLayout;
    const LayoutCase_s cases[] = {
        // Exactly 16:9: the whole window.
        { 1920, 1080, kNoLimit, kNoLimit, 0, 0, 1920, 1080, 1920, 1080, false, W::BARS_NONE, 0, 1920, 1080, 0,
          0, 1, 1 },
        // Taller: letterbox.
        { 1920, 1200, kNoLimit, kNoLimit, 0, 60, 1920, 1080, 1920, 1200, false, W::BARS_LETTERBOX, 0.9f, 1920,
          1200, 0, 0, 1, 1 },
        // Wider: pillarbox.
        { 2560, 1080, kNoLimit, kNoLimit, 320, 0, 1920, 1080, 2560, 1080, false, W::BARS_PILLARBOX, 0.75f,
          2560, 1080, 0, 0, 1, 1 },
        // Above the limit: drawn at the limit and stretched over the whole window.
        { 2560, 1440, 1280, 720, 0, 0, 1280, 720, 1280, 720, true, W::BARS_NONE, 0, 2560, 1440, 0, 0, 1, 1 },
        // Above the limit and wider: the back buffer keeps the window's shape, the area is
        // stretched into its middle.
        { 2560, 1200, 1280, 720, 0, 0, 1280, 720, 1280, 720, true, W::BARS_PILLARBOX, 1280.0f / 1536.0f, 2133,
          1200, 0.1f, 0, 1280.0f / 1536.0f, 1 },
        // Minimised: nothing to draw, no back buffer.
        { 0, 0, kNoLimit, kNoLimit, 0, 0, 0, 0, 0, 0, false, W::BARS_NONE, 0, 0, 0, 0, 0, 1, 1 },
        // A limit of nothing is raised to 16 x 9 rather than giving an empty back buffer.
        { 1920, 1080, 0, 0, 0, 0, 16, 9, 16, 9, true, W::BARS_NONE, 0, 1920, 1080, 0, 0, 1, 1 },
    };
    for ( const LayoutCase_s& c : cases )
    {
        SCOPED_TRACE( testing::Message() << c.windowWidth << " x " << c.windowHeight << " within "
                                         << c.maxWidth << " x " << c.maxHeight );
        const WindowLayout layout =
            computeWindowLayout( c.windowWidth, c.windowHeight, c.maxWidth, c.maxHeight );
        EXPECT_EQ( layout.x, c.x );
        EXPECT_EQ( layout.y, c.y );
        EXPECT_EQ( layout.width, c.width );
        EXPECT_EQ( layout.height, c.height );
        EXPECT_EQ( layout.backBufferWidth, c.backBufferWidth );
        EXPECT_EQ( layout.backBufferHeight, c.backBufferHeight );
        EXPECT_EQ( layout.offscreen, c.offscreen );
        EXPECT_EQ( layout.bars, c.bars );
        if ( c.bars != W::BARS_NONE )
        {
            const std::vector<float> expected = ExpectedBars( c.bars, c.barEdge );
            for ( int i = 0; i < W::kBarVertexCount * 2; ++i )
                EXPECT_FLOAT_EQ( layout.barVertices[i], expected[i] ) << "component " << i;
        }
        EXPECT_EQ( layout.mouseReferenceWidth, c.mouseWidth );
        EXPECT_EQ( layout.mouseReferenceHeight, c.mouseHeight );
        EXPECT_FLOAT_EQ( layout.mouseOffsetX, c.mouseOffsetX );
        EXPECT_FLOAT_EQ( layout.mouseOffsetY, c.mouseOffsetY );
        EXPECT_FLOAT_EQ( layout.blitHalfWidth, c.blitHalfWidth );
        EXPECT_FLOAT_EQ( layout.blitHalfHeight, c.blitHalfHeight );
        EXPECT_TRUE( std::isfinite( layout.areaWidth ) && std::isfinite( layout.areaHeight ) );
    }
}

TEST( WindowLayoutTest, ZeroSidesAndTinyLimitsGiveFiniteLayoutsAndNoEmptyBackBuffer )
{
    const int sizes[][2] = { { 0, 0 }, { 0, 720 }, { 1280, 0 }, { 1, 1 }, { 4096, 1 }, { 1, 4096 } };
    const int limits[][2] = { { kNoLimit, kNoLimit }, { 0, 0 }, { -5, -5 }, { 1, 1 }, { 1280, 720 } };
    for ( const auto& size : sizes )
        for ( const auto& limit : limits )
        {
            SCOPED_TRACE( testing::Message()
                          << size[0] << " x " << size[1] << " within " << limit[0] << " x " << limit[1] );
            const WindowLayout layout = computeWindowLayout( size[0], size[1], limit[0], limit[1] );
            for ( const float value : layout.barVertices )
                EXPECT_TRUE( std::isfinite( value ) );
            EXPECT_TRUE( std::isfinite( layout.mouseOffsetX ) && std::isfinite( layout.mouseOffsetY ) );
            EXPECT_TRUE( std::isfinite( layout.blitHalfWidth ) && std::isfinite( layout.blitHalfHeight ) );
            EXPECT_GE( layout.width, 0 );
            EXPECT_GE( layout.height, 0 );
            if ( layout.offscreen )
            {
                EXPECT_GE( layout.backBufferWidth, 1 );
                EXPECT_GE( layout.backBufferHeight, 1 );
            }
        }
}
