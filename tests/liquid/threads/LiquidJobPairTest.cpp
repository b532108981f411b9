// A job pair runs each of its two units exactly once a round, whoever claims it: two queued jobs,
// one job and the starting thread, the starting thread alone, or, without workers, the start
// itself. Each unit sees the inputs set before the round and its output is seen after it.

#include "liquid/LiquidJobPair.h"
#include "liquid/LiquidWaterScene.h"

#include <gtest/gtest.h>

namespace
{

using namespace liquidtest;

struct Round
{
    int input = 0;    // set before each round
    int seen[2] = {}; // the input each unit saw
    int runs[2] = {}; // how often each unit ran
};

void RecordUnit( void* round, int unit )
{
    Round& r = *static_cast<Round*>( round );
    r.seen[unit] = r.input;
    ++r.runs[unit];
}

TEST( LiquidJobPair, WithoutWorkersTheStartRunsBothUnits )
{
    Round round;
    LiquidJobPair pair( RecordUnit, &round, "test pair", 0 );
    round.input = 7;
    pair.start( 1, 0 );
    EXPECT_EQ( round.runs[0], 1 );
    EXPECT_EQ( round.runs[1], 1 );
    pair.finish( false );
    EXPECT_EQ( round.seen[0], 7 );
    EXPECT_EQ( round.seen[1], 7 );
}

TEST( LiquidJobPair, OnTheWorkersEachUnitRunsOnceARoundWhoeverClaimsIt )
{
    JobWorkers workers;
    constexpr uint64_t SPIN = kel::kIdleWorkerSpinNanoseconds;
    // Workers that sleep as soon as a job is done are woken for the next round's jobs.
    const struct
    {
        int jobs;
        bool help;
        uint64_t idleSpin;
    } cases[] = { { 2, false, SPIN }, { 1, false, SPIN }, { 1, true, SPIN }, { 2, true, SPIN },
                  { 0, true, SPIN },  { 2, false, 0 },    { 1, true, 0 } };
    for ( const auto& c : cases )
    {
        Round round;
        LiquidJobPair pair( RecordUnit, &round, "test pair", c.idleSpin );
        for ( int k = 1; k <= 300; ++k )
        {
            round.input = k;
            pair.start( c.jobs, 0 );
            pair.finish( c.help );
            ASSERT_EQ( round.runs[0], k ) << c.jobs << " jobs, help " << c.help << ", spin " << c.idleSpin;
            ASSERT_EQ( round.runs[1], k ) << c.jobs << " jobs, help " << c.help << ", spin " << c.idleSpin;
            ASSERT_EQ( round.seen[0], k );
            ASSERT_EQ( round.seen[1], k );
        }
    }
}

} // namespace
