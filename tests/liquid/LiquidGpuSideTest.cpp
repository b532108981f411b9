// The liquid's GPU side on the recording null device: what initVramStuff builds and at which
// sizes, the order and markers of one render, entry points without a GPU side, a grid that does
// not fit, and a new GPU side while pair-test jobs still run on the old grid.

#include "LiquidManagerFixture.h"
#include "LiquidWaterScene.h"
#include "host/PendingSubsystems.h"
#include "render/zon/NullDeviceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace liquidtest;

// Restores the graphical quality a test changes.
class QualityGuard
{
public:
    // Runs at scope exit, also when an ASSERT returns early, so a changed quality never leaks into
    // the next test.
    ~QualityGuard() { pending::g_graphical_quality = m_saved; }

private:
    // Read when the guard is constructed, so the guard has to be declared before the first write
    // to the global.
    int m_saved = pending::g_graphical_quality;
};

TEST( LiquidGpuSide, InitBuildsTheDrawersAtTheirSizes )
{
    const QualityGuard guard;
    // Quality 7 shares the 256 x 128 of quality 0, which pins the size used for a level outside 0
    // to 2.
    const struct
    {
        int quality;
        int width;
        int height;
    } cases[] = { { 0, 256, 128 }, { 1, 256, 256 }, { 2, 512, 256 }, { 7, 256, 128 } };
    for ( const auto& c : cases )
    {
        pending::g_graphical_quality = c.quality;
        // The fixture's constructor calls initVramStuff, so the quality must already be set when
        // it is built.
        LiquidManagerFixture liquid( 32767, 10, 5 );
        const TrivialFluidManager& m = *liquid.manager;
        ASSERT_NE( m.vram(), nullptr );
        EXPECT_EQ( m.getVaporDrawer()->vaporTarget().getWidth(), c.width ) << c.quality;
        EXPECT_EQ( m.getVaporDrawer()->vaporTarget().getHeight(), c.height ) << c.quality;
        if ( c.quality != 0 )
            continue;
        EXPECT_EQ( m.getFluidDrawer()->capacity(), 32767 );
        // Ten cells of 56 units make 560 and five make 280.
        EXPECT_EQ( m.getFluidDrawer()->worldWidth(), 560.0f );
        EXPECT_EQ( m.getFluidDrawer()->worldHeight(), 280.0f );
        // 3276 is 32767 / 10 and, below, 8191 is 32767 / 4, both rounded down before the
        // multiplication by four.
        EXPECT_EQ( m.getRockDecoDrawer()->vertexArray()->getCapacity(), 3276 * 4 );
        EXPECT_EQ( m.getVaporDrawer()->vertexArray()->getCapacity(), 8191 * 4 );
        EXPECT_EQ( m.grid().cellsX(), 10 );
        EXPECT_TRUE( m.vram()->rockCollisionDetector );
        EXPECT_EQ( m.vram()->jumpFlooding->size(), 256 );
        // 2 to the power of 8 is 256, so eight halvings cover the full size.
        EXPECT_EQ( m.vram()->jumpFlooding->maxPasses(), 8 );
        EXPECT_TRUE( m.vram()->jumpFlooding->isFirstFlood() );
        EXPECT_EQ( m.vram()->distField.getWidth(), 256 );
        EXPECT_EQ( m.vram()->distField.getHeight(), 256 );
        EXPECT_FALSE( m.vram()->distField.getReadBackBuffer() );
        for ( const auto& buffer : m.vram()->readBack )
        {
            ASSERT_TRUE( buffer );
            // Four bytes for each texel of the 256 x 256 distance field, 262144 in all.
            EXPECT_EQ( buffer->getSize(), 256 * 256 * 4 );
        }
        EXPECT_EQ( m.vram()->readBackIndex, 0 );
        // Takes world units to texels: the 560 unit width maps onto 256, about 0.457 texels a
        // unit.
        EXPECT_EQ( m.pickingScale().x, 256.0f / 560.0f );
        EXPECT_FALSE( m.getJumpFloodingTex() );
    }
}

class LiquidRenderTest : public NullDeviceFixture
{
};

TEST_F( LiquidRenderTest, RenderDrawsFluidThenRocksUnderTheirMarkersThenTheVapour )
{
    LiquidManagerFixture liquid;
    liquid.manager->generate();
    // Drops what building and generate() recorded, so the next log holds the calls of render()
    // alone.
    TakeLog();
    liquid.manager->render();
    const Log_t log = TakeLog();
    // Gives the position of the first matching line, or log.size() when there is none; the two
    // ASSERT_LT checks rule that out before the order is compared.
    const auto find = [&log]( const char* line )
    { return std::find( log.begin(), log.end(), line ) - log.begin(); };
    const long fluid = find( "PushMarker render fluid FFFFFFFF" );
    const long rocks = find( "PushMarker render rocks FFFFFFFF" );
    ASSERT_LT( fluid, long( log.size() ) );
    ASSERT_LT( rocks, long( log.size() ) );
    EXPECT_LT( fluid, rocks );
    // Compares totals only: each pushed marker needs a pop, whatever its name, but nesting is not
    // looked at.
    EXPECT_EQ( std::count_if( log.begin(), log.end(),
                              []( const std::string& l ) { return l.starts_with( "PushMarker" ); } ),
               std::count( log.begin(), log.end(), "PopMarker" ) );
}

TEST_F( LiquidRenderTest, EntryPointsWithoutAGpuSideDoNothing )
{
    // Built directly and not through the fixture, so initVramStuff has not run and there is
    // neither a grid nor a drawer.
    TrivialFluidManager m( 16 );
    TakeLog();
    m.render();
    m.renderGlow();
    m.renderBack( 1.0f );
    m.renderRocks( 1.0f );
    m.renderVapor( 1.0f );
    m.renderHaze( {} );
    m.releaseVramStuff();
    m.generate();
    EXPECT_EQ( TakeLog(), Log_t() );
    EXPECT_FALSE( m.getFluidDrawer() );
}

TEST( LiquidGpuSide, AGridThatDoesNotFitLeavesNoGpuSide )
{
    LiquidManagerFixture liquid;
    TrivialFluidManager& m = *liquid.manager;
    // Each row breaks one limit: no columns, negative rows, 0x8000 columns where 0x7fff is the
    // largest count used here, a zero cell size, and 4 x 1e38, which overflows a float.
    const struct
    {
        int cellsX;
        int cellsY;
        float cellSize;
    } cases[] = {
        { 0, 4, 56.0f }, { 4, -1, 56.0f }, { 0x8000, 1, 56.0f },
        { 4, 4, 0.0f },  { 4, 4, 1e38f },  { 0x7fff, 0x7fff, 56.0f }, // pair lists beyond a 32-bit byte count
    };
    for ( const auto& c : cases )
    {
        // A valid side comes first in every round, so the failing call has something to remove and
        // the checks below show that the old side and grid do not survive it.
        ASSERT_TRUE( m.initVramStuff( 4, 4, 56.0f, { 0.0f, 0.0f }, LiquidTestDevice::Vram() ) );
        EXPECT_FALSE(
            m.initVramStuff( c.cellsX, c.cellsY, c.cellSize, { 0.0f, 0.0f }, LiquidTestDevice::Vram() ) )
            << c.cellsX << " " << c.cellsY;
        EXPECT_EQ( m.vram(), nullptr );
        EXPECT_EQ( m.grid().cellTotal(), 0 );
    }
    // The manager is still without a grid after the last case; a step must get through that and
    // leave the added particle out of the live ones.
    liquid.add( TFP_WATER );
    m.step( 1.0f / 120.0f );
    EXPECT_EQ( m.liveCount(), 0 );
}

TEST( LiquidGpuSide, ANewGpuSideWaitsForThePairJobsOnTheOldGrid )
{
    // Declared before the manager and so destroyed after it, which keeps the workers there while
    // the manager shuts down.
    JobWorkers workers;
    LiquidManagerFixture liquid( 2048, 8, 6 );
    SetWaterMaterials();
    TrivialFluidManager& m = *liquid.manager;
    // Thirty rows of fifty, 5 units apart, reach x = 305 and y = 185, inside even the narrowest
    // grid below, 6 x 56 = 336 wide.
    for ( int i = 0; i < 1500; ++i )
        liquid.add( TFP_WATER, { 60.0f + float( i % 50 ) * 5.0f, 40.0f + float( i / 50 ) * 5.0f } );
    for ( int k = 0; k < 3; ++k )
    {
        m.step( 1.0f / 120.0f );
        // Without pending jobs the replacement below would have nothing to wait for and the test
        // would prove nothing.
        ASSERT_TRUE( m.hitPending() );
        // The columns go 8, 7, 6, so the later rounds also change the grid's shape while jobs of
        // the previous one are pending.
        ASSERT_TRUE(
            m.initVramStuff( 8 - k, 6, LiquidGrid::CELL_SIZE, { 0.0f, 0.0f }, LiquidTestDevice::Vram() ) );
        EXPECT_FALSE( m.hitPending() );
    }
    m.step( 1.0f / 120.0f );
    // Releasing has to finish the pending jobs just as replacing does.
    m.releaseVramStuff();
    EXPECT_FALSE( m.hitPending() );
}

} // namespace
