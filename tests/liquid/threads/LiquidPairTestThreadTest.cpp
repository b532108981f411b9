// The pair-test units claimed by three threads at once on a shared grid and particle array, then
// the two merge jobs on their halves: the cell classes, the row blocks and the per-class
// accumulators leave nothing for them to race on, also with ranges taller than two rows, and the
// results equal a run on one thread.

#include "liquid/LiquidScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace
{

using namespace liquidtest;

template <typename Job> void RunOnThreads( int count, Job job )
{
    std::vector<std::thread> threads;
    for ( int k = 0; k < count; ++k )
    {
        threads.emplace_back( job, k );
    }
    for ( std::thread& thread : threads )
    {
        thread.join();
    }
}

void Fill( LiquidScene& scene, float tallBias )
{
    FillRandomScene( scene, 7u, 3000 );
    for ( size_t i = 0; tallBias != 0.0f && i < scene.particles.size(); i += 97 )
    {
        scene.particles[i].radiusBias = tallBias;
    }
    scene.build();
}

TEST( LiquidPairTestThreads, UnitsOnThreeThreadsAndTwoMergesMatchOneThread )
{
    MaterialTableGuard table;
    for ( const float tallBias : { 0.0f, 70.0f } )
    {
        for ( const bool vectorised : { false, true } )
        {
            SCOPED_TRACE( testing::Message() << "tall bias " << tallBias << ", vectorised " << vectorised );
            LiquidScene serial( 6, 9 );
            Fill( serial, tallBias );
            LiquidScene parallel( 6, 9 );
            Fill( parallel, tallBias );

            serial.runAll( vectorised );
            serial.merge();
            const int blocks = parallel.rowBlocks();
            std::atomic<int> next{ 0 };
            RunOnThreads( 3,
                          [&]( int )
                          {
                              for ( int unit = next++; unit < PAIR_TEST_UNITS; unit = next++ )
                              {
                                  parallel.runUnit( unit, vectorised, blocks );
                              }
                          } );
            const std::vector<LiquidPair> pairs = parallel.reported();
            RunOnThreads( 2,
                          [&]( int job ) {
                              MergeHitTestJob( job, int( parallel.particles.size() ),
                                               parallel.particles.data(), parallel.sums() );
                          } );

            const std::vector<LiquidPair> expected = serial.reported();
            ASSERT_EQ( pairs.size(), expected.size() );
            EXPECT_EQ( std::memcmp( pairs.data(), expected.data(), pairs.size() * sizeof( LiquidPair ) ), 0 );
            for ( size_t i = 0; i < serial.particles.size(); ++i )
            {
                const TrivialFluidParticle& got = parallel.particles[i];
                const TrivialFluidParticle& want = serial.particles[i];
                ASSERT_EQ( got.accel.x, want.accel.x ) << i;
                ASSERT_EQ( got.accel.y, want.accel.y ) << i;
                ASSERT_EQ( got.nextTemperature, want.nextTemperature ) << i;
                ASSERT_EQ( got.pressure, want.pressure ) << i;
                ASSERT_EQ( got.contactTypes, want.contactTypes ) << i;
            }
        }
    }
}

} // namespace
