// Whole liquid steps on the engine's job workers: the update, pair-test and merge units share the
// particle array with each other and with the main thread only through their chunks, cells and
// per-unit buffers, and the particles equal those of the same steps run without workers.

#include "liquid/LiquidTestDevice.h"
#include "liquid/LiquidWaterScene.h"

#include <gtest/gtest.h>

namespace
{

using namespace liquidtest;

uint64_t RunSteps( const std::vector<TrivialFluidParticle>& start, int steps )
{
    LiquidTestDevice device;
    TrivialFluidManager m( 4096 );
    m.initVramStuff( 8, 8, LiquidGrid::CELL_SIZE, { 0.0f, 0.0f }, LiquidTestDevice::Vram() );
    m.seedRandom( 5u );
    for ( const TrivialFluidParticle& p : start )
        m.addParticle( p );
    for ( int k = 0; k < steps; ++k )
    {
        m.step( 1.0f / 120.0f );
        // Appending past the live range while the pair-test jobs run is allowed.
        if ( k % 4 == 0 && m.count() < m.capacity() )
            m.addParticle( start[size_t( k )] );
    }
    m.waitHitTest();
    return StateHash( m );
}

TEST( LiquidStepThreads, StepsOnTheJobWorkersMatchStepsWithoutThem )
{
    MaterialTableGuard table;
    SetWaterMaterials();
    const std::vector<TrivialFluidParticle> start = WaterBlock( 2500 );
    const uint64_t inline_ = RunSteps( start, 16 );
    JobWorkers workers;
    EXPECT_EQ( RunSteps( start, 16 ), inline_ );
}

// Particles whose ranges span more than two rows meet two rows of one cell class.
TEST( LiquidStepThreads, TallRangesOnTheJobWorkersMatchStepsWithoutThem )
{
    MaterialTableGuard table;
    SetWaterMaterials();
    std::vector<TrivialFluidParticle> start = WaterBlock( 2500 );
    for ( size_t i = 0; i < start.size(); i += 40 )
        start[i].radiusBias = 100.0f;
    const uint64_t inline_ = RunSteps( start, 16 );
    JobWorkers workers;
    EXPECT_EQ( RunSteps( start, 16 ), inline_ );
}

TEST( LiquidStepThreads, ANewGpuSideWaitsForThePairJobsReadingTheOldGrid )
{
    MaterialTableGuard table;
    SetWaterMaterials();
    const std::vector<TrivialFluidParticle> start = WaterBlock( 2500 );
    JobWorkers workers;
    LiquidTestDevice device;
    TrivialFluidManager m( 4096 );
    m.initVramStuff( 8, 8, LiquidGrid::CELL_SIZE, { 0.0f, 0.0f }, LiquidTestDevice::Vram() );
    for ( const TrivialFluidParticle& p : start )
        m.addParticle( p );
    for ( int k = 0; k < 4; ++k )
    {
        m.step( 1.0f / 120.0f );
        ASSERT_TRUE( m.hitPending() );
        ASSERT_TRUE( m.initVramStuff( 8 - k % 2, 8, LiquidGrid::CELL_SIZE, { 0.0f, 0.0f },
                                      LiquidTestDevice::Vram() ) );
    }
    m.step( 1.0f / 120.0f );
    m.releaseVramStuff();
    EXPECT_FALSE( m.hitPending() );
}

} // namespace
