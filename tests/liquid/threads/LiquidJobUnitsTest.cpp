// Job units run each of their units exactly once a round, whoever claims it: two queued jobs, one
// job and the starting thread, the starting thread alone, or, without workers, the start itself.
// Each unit sees the inputs set before the round and its output is seen after it.

#include "liquid/LiquidJobUnits.h"
#include "liquid/LiquidWaterScene.h"

#include <gtest/gtest.h>

namespace
{

using namespace liquidtest;

struct Round
{
    int input = 0;    // set before each round
    int seen[12] = {}; // the input each unit saw
    int runs[12] = {}; // how often each unit ran
};

void RecordUnit( void* round, int unit )
{
    Round& r = *static_cast<Round*>( round );
    r.seen[unit] = r.input;
    ++r.runs[unit];
}

TEST( LiquidJobUnits, WithoutWorkersTheStartRunsEveryUnit )
{
    Round round;
    LiquidJobUnits units( RecordUnit, &round, "test units", 0, 3 );
    round.input = 7;
    units.start( 1, 0 );
    EXPECT_EQ( round.runs[0], 1 );
    EXPECT_EQ( round.runs[2], 1 );
    EXPECT_EQ( round.runs[3], 0 );
    units.finish( false );
    EXPECT_EQ( round.seen[0], 7 );
    EXPECT_EQ( round.seen[2], 7 );
}

TEST( LiquidJobUnits, OnTheWorkersEachUnitRunsOnceARoundWhoeverClaimsIt )
{
    JobWorkers workers;
    constexpr uint64_t SPIN = kel::kIdleWorkerSpinNanoseconds;
    // Workers that sleep as soon as a job is done are woken for the next round's jobs.
    const struct
    {
        int jobs;
        bool help;
        uint64_t idleSpin;
        int units;
    } cases[] = { { 2, false, SPIN, 2 }, { 1, false, SPIN, 2 }, { 1, true, SPIN, 2 }, { 2, true, SPIN, 2 },
                  { 0, true, SPIN, 2 },  { 2, false, 0, 2 },    { 1, true, 0, 2 },    { 2, true, 0, 12 },
                  { 2, false, SPIN, 12 }, { 1, true, SPIN, 1 } };
    for ( const auto& c : cases )
    {
        Round round;
        LiquidJobUnits units( RecordUnit, &round, "test units", c.idleSpin, c.units );
        for ( int k = 1; k <= 300; ++k )
        {
            round.input = k;
            units.start( c.jobs, 0 );
            units.finish( c.help );
            for ( int u = 0; u < c.units; ++u )
            {
                ASSERT_EQ( round.runs[u], k ) << c.jobs << " jobs, help " << c.help << ", spin " << c.idleSpin
                                              << ", unit " << u << " of " << c.units;
                ASSERT_EQ( round.seen[u], k );
            }
        }
        // No unit past the last runs.
        if ( c.units < 12 )
        {
            EXPECT_EQ( round.runs[c.units], 0 );
        }
    }
}

} // namespace
