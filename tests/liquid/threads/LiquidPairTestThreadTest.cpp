// The two pair-test jobs run at the same time on a shared grid and particle array, then the two
// merge jobs on their halves: the checkerboard split and the per-job accumulators leave nothing
// for them to race on, and the results equal a run on one thread.

#include "liquid/LiquidScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{

using namespace liquidtest;

template <typename Job> void RunOnTwoThreads( Job job )
{
    std::thread first( job, 0 );
    std::thread second( job, 1 );
    first.join();
    second.join();
}

TEST( LiquidPairTestThreads, TwoJobsAndTwoMergesOnTwoThreadsMatchOneThread )
{
    MaterialTableGuard table;
    for ( const bool vectorised : { false, true } )
    {
        LiquidScene serial( 6, 5 );
        FillRandomScene( serial, 7u, 3000 );
        LiquidScene parallel( 6, 5 );
        FillRandomScene( parallel, 7u, 3000 );

        serial.runBoth( vectorised );
        serial.merge();
        RunOnTwoThreads( [&]( int job ) { parallel.runJob( job, vectorised ); } );
        const std::vector<LiquidPair> pairs = parallel.reported();
        RunOnTwoThreads(
            [&]( int job )
            {
                MergeHitTestJob( job, int( parallel.particles.size() ), parallel.particles.data(),
                                 parallel.jobs[0].data(), parallel.jobs[1].data() );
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

} // namespace
