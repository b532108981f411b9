// The liquid's wall field rebuilt on the real device: the static walls through the snapshot and
// the jump flooding into the combined field, the three-frame schedule and its hold, wall-material
// picking, a field twice as wide as high, and rocks counted as walls.

#include "GlWrapTestContext.h"
#include "liquid/FluidTest.h"
#include "liquid/TrivialFluidManager.h"
#include "render/glutils/TextureObjectHelper.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using fluidtest::TrivialFluidManager;

namespace
{

constexpr int kSide = 256;
constexpr int kSentinel = 77; // written over the field to see whether a rebuild copied into it
constexpr int kCellCode = 4;  // field code per cell of distance

// A kSide x kSide wall texture whose red byte at texel (x, y), row 0 at the bottom, is code(x, y).
common::StrongHandle<zon::Texture2DObject> WallTexture( const std::function<int( int, int )>& code )
{
    std::vector<unsigned> words( kSide * kSide );
    for ( int y = 0; y < kSide; ++y )
        for ( int x = 0; x < kSide; ++x )
            words[x + y * kSide] = unsigned( code( x, y ) ) | 0xff000000u;
    return glutils::CreateTexture<unsigned int>( zon::DefaultVramManager::Get(), kSide, kSide, words.data(),
                                                 {}, 1 );
}

bool InRect( int x, int y, int x0, int y0, int x1, int y1 )
{
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// Field codes of walls by brute force: 128 + 4 d, d from a cell's centre to the nearest centre of a
// cell of the other kind less half a cell, positive inside; clamped to 0 .. 255.
std::vector<int> ExpectedCodes( const std::function<bool( int, int )>& wall, int width, int height )
{
    std::vector<std::pair<int, int>> edges[2];
    for ( int y = 0; y < height; ++y )
        for ( int x = 0; x < width; ++x )
        {
            const bool inside = wall( x, y );
            const bool edge =
                ( x > 0 && wall( x - 1, y ) != inside ) || ( x + 1 < width && wall( x + 1, y ) != inside ) ||
                ( y > 0 && wall( x, y - 1 ) != inside ) || ( y + 1 < height && wall( x, y + 1 ) != inside );
            if ( edge )
                edges[inside].emplace_back( x, y );
        }
    std::vector<int> codes( std::size_t( width * height ) );
    for ( int y = 0; y < height; ++y )
        for ( int x = 0; x < width; ++x )
        {
            const bool inside = wall( x, y );
            int nearest = std::numeric_limits<int>::max();
            for ( const auto& [ex, ey] : edges[!inside] )
                nearest = std::min( nearest, ( ex - x ) * ( ex - x ) + ( ey - y ) * ( ey - y ) );
            const double d = std::sqrt( double( nearest ) ) - 0.5;
            codes[x + y * width] =
                int( std::clamp( std::floor( 128.0 + kCellCode * ( inside ? d : -d ) ), 0.0, 255.0 ) );
        }
    return codes;
}

class WallFieldGlTest : public GlWrapTestContext
{
protected:
    void TearDown() override
    {
        m_liquid = nullptr;
        fluidtest::ShutdownFluidTest();
        GlWrapTestContext::TearDown();
    }

    // A liquid on a 5 x 5 grid of 56 (a world of 280 x 280 from the origin) with its combined
    // field over the rectangle position .. position + size.
    TrivialFluidManager& Liquid( math::v2 position, math::v2 size )
    {
        m_liquid = common::StrongHandle<TrivialFluidManager>( new TrivialFluidManager( 64 ) );
        EXPECT_TRUE( m_liquid->initVramStuff( 5, 5, 56.0f, { 0.0f, 0.0f }, zon::DefaultVramManager::Get() ) );
        m_liquid->initDistanceField( position, size );
        return *m_liquid;
    }

    fluidtest::TrivialFluidVramData::WallField& Field() { return *m_liquid->getCombinedDistanceField(); }

    int Cell( int x, int y ) { return Field().at( x, y ); }

    void FillField( int value )
    {
        for ( int y = 0; y < Field().height(); ++y )
            for ( int x = 0; x < Field().width(); ++x )
                Field().at( x, y ) = static_cast<unsigned char>( value );
    }

    // One render; true when it copied into the field.
    bool RenderCopies()
    {
        FillField( kSentinel );
        m_liquid->render();
        for ( int y = 0; y < Field().height(); ++y )
            for ( int x = 0; x < Field().width(); ++x )
                if ( Cell( x, y ) != kSentinel )
                    return true;
        return false;
    }

    common::StrongHandle<TrivialFluidManager> m_liquid;
};

TEST_F( WallFieldGlTest, AStaticWallUpdateFloodsDecodesAndCopiesWithinTheFirstHeldRender )
{
    TrivialFluidManager& liquid = Liquid( { 0.0f, 0.0f }, { 256.0f, 256.0f } );
    const auto wall = []( int x, int y ) { return InRect( x, y, 40, 20, 99, 49 ); };
    liquid.setStaticWallTex( WallTexture( [&]( int x, int y ) { return wall( x, y ) ? 255 : 0; } ) );
    liquid.updateStaticWallTex();
    EXPECT_EQ( liquid.holdCounter(), 2 );
    EXPECT_EQ( liquid.frameCounter(), 0 );

    liquid.render();
    EXPECT_EQ( liquid.holdCounter(), 1 );
    ASSERT_EQ( Field().width(), kSide );
    ASSERT_EQ( Field().height(), kSide );
    const std::vector<int> expected = ExpectedCodes( wall, kSide, kSide );
    for ( int y = 0; y < kSide; ++y )
        for ( int x = 0; x < kSide; ++x )
            ASSERT_LE( std::abs( Cell( x, y ) - expected[x + y * kSide] ), kCellCode )
                << "cell " << x << ", " << y;
    // Inside >= 128, outside falling by a cell's code per cell; world bottom-left is cell (0, 0).
    EXPECT_GE( Cell( 70, 35 ), 128 + 10 * kCellCode );
    EXPECT_LT( Cell( 39, 35 ), 128 );
    EXPECT_NEAR( Cell( 30, 35 ) - Cell( 31, 35 ), -kCellCode, 1 );
    EXPECT_LT( Cell( 70, 256 - 35 ), 128 );
}

TEST_F( WallFieldGlTest, TheRebuildRunsInThreeFrameCyclesAndHoldsTwoFramesAfterAStaticWallUpdate )
{
    TrivialFluidManager& liquid = Liquid( { 0.0f, 0.0f }, { 256.0f, 256.0f } );
    liquid.setStaticWallTex(
        WallTexture( []( int x, int y ) { return InRect( x, y, 10, 10, 30, 30 ) ? 255 : 0; } ) );
    const glutils::JumpFlooding& flooding = *liquid.vram()->jumpFlooding;

    // Right after creation the first flood runs passes 1 to 4 as it seeds and 5 to 8 next.
    EXPECT_FALSE( RenderCopies() );
    EXPECT_EQ( flooding.getState(), 5 );
    EXPECT_FALSE( RenderCopies() );
    EXPECT_EQ( flooding.getState(), 0 );
    EXPECT_EQ( liquid.readBackCountdown(), 1 );
    EXPECT_TRUE( RenderCopies() );
    EXPECT_EQ( liquid.frameCounter(), 3 );

    liquid.updateStaticWallTex();
    struct Frame
    {
        bool copies;
        int hold;
        int frames;
        int state; // of the jump flooding afterwards
    };
    const Frame frames[] = {
        { true, 1, 0, 0 },  // combine, seed, all 8 passes, decode and copy
        { false, 0, 0, 1 }, // combine and seed only
        { false, 0, 1, 5 }, // passes 1 to 4
        { false, 0, 2, 0 }, // passes 5 to 8 and decode
        { true, 0, 3, 1 },  // combine, seed and copy
        { false, 0, 4, 5 }, { false, 0, 5, 0 }, { true, 0, 6, 1 },
    };
    for ( std::size_t i = 0; i < std::size( frames ); ++i )
    {
        SCOPED_TRACE( "held render " + std::to_string( i ) );
        EXPECT_EQ( RenderCopies(), frames[i].copies );
        EXPECT_EQ( liquid.holdCounter(), frames[i].hold );
        EXPECT_EQ( liquid.frameCounter(), frames[i].frames );
        EXPECT_EQ( flooding.getState(), frames[i].state );
    }

    // Paused and not held: no rebuild at all.
    liquid.setPaused( true );
    for ( int i = 0; i < 3; ++i )
        EXPECT_FALSE( RenderCopies() );
    EXPECT_EQ( liquid.frameCounter(), 6 );
    EXPECT_EQ( flooding.getState(), 1 );
    EXPECT_EQ( liquid.readBackCountdown(), 0 );
    liquid.setPaused( false );

    // Settled after 60 rebuild frames; the frame counter stops at 600.
    while ( liquid.frameCounter() < 60 )
        liquid.rebuildWallField();
    EXPECT_FALSE( liquid.settled() );
    liquid.rebuildWallField();
    EXPECT_TRUE( liquid.settled() );
}

TEST_F( WallFieldGlTest, PickingReadsTheCombinedMaterialThroughTheFieldRectangle )
{
    // The field rectangle is not the grid's world: picking follows the field.
    TrivialFluidManager& liquid = Liquid( { 20.0f, 10.0f }, { 256.0f, 256.0f } );
    EXPECT_EQ( liquid.pickUserData( { 50.5f, 15.5f } ), 0 ); // before any combination
    liquid.setStaticWallTex( WallTexture(
        []( int x, int y )
        {
            if ( x == 30 && y == 5 )
                return 236;
            if ( InRect( x, y, 200, 100, 254, 120 ) )
                return 240;
            return InRect( x, y, 255, 100, 255, 120 ) ? 250 : 0;
        } ) );
    liquid.updateStaticWallTex();
    liquid.render(); // held: this frame's picture is picked

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        math::v2 point;
        int code;
    } cases[] = {
        { { 20.0f + 30.5f, 10.0f + 5.5f }, 236 },
        { { 20.0f + 210.0f, 10.0f + 110.0f }, 240 },
        { { 20.0f + 150.0f, 10.0f + 110.0f }, 0 },
        { { 5000.0f, 10.0f + 110.5f }, 240 }, // beyond the right edge: column 254, never 255
        { { nan, nan }, 0 },
    };
    for ( const auto& c : cases )
        EXPECT_EQ( liquid.pickUserData( c.point ), c.code ) << c.point.x << ", " << c.point.y;
}

TEST_F( WallFieldGlTest, PickingReadsNoWallUntilTheFirstCombinationIsReadBack )
{
    TrivialFluidManager& liquid = Liquid( { 0.0f, 0.0f }, { 256.0f, 256.0f } );
    liquid.setDynamicWallTex( WallTexture( []( int, int ) { return 248; } ) );
    // Unheld, a combination picks the picture of the one before; the first has none.
    liquid.render();
    EXPECT_EQ( liquid.pickUserData( { 100.0f, 100.0f } ), 0 );
    liquid.render();
    liquid.render();
    EXPECT_EQ( liquid.pickUserData( { 100.0f, 100.0f } ), 248 );
}

TEST_F( WallFieldGlTest, AFieldTwiceAsWideAsHighFillsTheBottomHalfOfTheSeedPicture )
{
    // 512 x 256 world units: 256 x 128 cells, two world units each.
    TrivialFluidManager& liquid = Liquid( { 0.0f, 0.0f }, { 512.0f, 256.0f } );
    ASSERT_EQ( Field().width(), 256 );
    ASSERT_EQ( Field().height(), 128 );
    liquid.setStaticWallTex( WallTexture( []( int, int y ) { return y >= 128 ? 255 : 0; } ) );
    liquid.updateStaticWallTex();
    liquid.render();
    EXPECT_GE( Cell( 10, 100 ), 128 + 10 * kCellCode );
    EXPECT_LT( Cell( 10, 30 ), 128 - 10 * kCellCode );
    EXPECT_EQ( liquid.pickUserData( { 100.0f, 200.0f } ), 255 );
    EXPECT_EQ( liquid.pickUserData( { 100.0f, 60.0f } ), 0 );
}

TEST_F( WallFieldGlTest, RocksCountAsWalls )
{
    // The field over the grid's world, where the rocks are drawn.
    TrivialFluidManager& liquid = Liquid( { 0.0f, 0.0f }, { 280.0f, 280.0f } );
    fluidtest::RockDrawer& rocks = *liquid.getRockDrawer();
    rocks.begin();
    rocks.putCircle( { 70.0f, 60.0f }, 6.0f, { 1.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f } );
    rocks.end();
    liquid.updateStaticWallTex(); // no static walls
    liquid.render();
    // Cells of 280 / 256 world units.
    const auto cell = []( float world ) { return int( world * 256.0f / 280.0f ); };
    EXPECT_GE( Cell( cell( 70.0f ), cell( 60.0f ) ), 128 );
    EXPECT_LT( Cell( cell( 70.0f ), cell( 280.0f - 60.0f ) ), 128 );
    EXPECT_LT( Cell( cell( 200.0f ), cell( 60.0f ) ), 128 );
    EXPECT_EQ( liquid.pickUserData( { 70.0f, 60.0f } ), 255 );
}

} // namespace
