/*
 * Clocks a moving scene in three separate parts per step: posting the moves, waiting for the pair
 * test left pending, and the step itself. RunBodies collects one series per phase in BodySamples,
 * and summarises and prints them only after the measured loop has ended. Warm-up and measurement
 * share one step counter, so the orbits run on without a jump between them.
 */
#include "LiquidBodiesBench.h"

#include "AllocationCount.h"
#include "LiquidBenchStats.h"
#include "LiquidBodiesScene.h"

#include "liquid/LiquidPairTest.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

namespace liquidtest
{

namespace
{

constexpr float kDt = 1.0f / 120.0f;

using Clock = std::chrono::steady_clock;

double MsSince( Clock::time_point start )
{
    return std::chrono::duration<double, std::milli>( Clock::now() - start ).count();
}

// Per-step samples of one run, reserved before the measured steps.
struct BodySamples
{
    explicit BodySamples( int steps )
    {
        // Room for every step up front keeps the push_back calls from allocating, which would
        // otherwise show up in the allocation count of the measured loop.
        for ( std::vector<double>* s :
              { &total, &wait, &pair, &merge, &step, &update, &grid, &compaction, &serial, &move } )
            s->reserve( size_t( steps ) );
    }

    std::vector<double> total, wait, pair, merge, step, update, grid, compaction, serial, move;
};

} // namespace

void RunBodies( const BodiesSceneSize& size, int workers, int simd, int steps, int warmup )
{
    SetBodyMaterials();
    BodiesScene scene( size );
    TrivialFluidManager& manager = scene.manager();
    manager.setJobWorkers( workers );
    g_HitTestVectorised = simd;
    // The first step takes in the particles the scene appended.
    manager.step( kDt );
    // Read only after that first step, since before it the appended particles would be missing
    // from the count.
    const int particles = manager.count();

    int stepIndex = 0;
    for ( ; stepIndex < warmup; ++stepIndex )
    {
        scene.move( stepIndex );
        manager.step( kDt );
    }

    BodySamples samples( steps );
    const long allocationsBefore = AllocationCount();
    for ( int i = 0; i < steps; ++i, ++stepIndex )
    {
        const Clock::time_point moveStart = Clock::now();
        scene.move( stepIndex );
        samples.move.push_back( MsSince( moveStart ) );

        const Clock::time_point waitStart = Clock::now();
        manager.waitHitTest();
        const double wait = MsSince( waitStart );
        samples.wait.push_back( wait );
        // Read between the wait and the next step: these two times belong to the pair test that
        // the wait has just finished.
        samples.pair.push_back( manager.lastStepTimes().pair );
        samples.merge.push_back( manager.lastStepTimes().merge );

        const Clock::time_point stepStart = Clock::now();
        manager.step( kDt );
        const double step = MsSince( stepStart );
        const LiquidStepTimes& times = manager.lastStepTimes();
        samples.step.push_back( step );
        // The moves are left out of the total and reported on their own.
        samples.total.push_back( wait + step );
        samples.update.push_back( times.update );
        samples.grid.push_back( times.calcGrid );
        samples.compaction.push_back( times.compaction );
        // What the three timed phases leave of the step: a step of 2.0 ms with 0.9 update, 0.3
        // grid and 0.1 compaction gives 0.7.
        samples.serial.push_back( step - times.update - times.calcGrid - times.compaction );
    }
    const long allocations = AllocationCount() - allocationsBefore;
    // The last step may leave a pair test pending, so it is finished before the particles are
    // read.
    manager.waitHitTest();
    const ParticleCheck check = Check( manager );

    const Summary total = Summarise( samples.total );
    std::printf( "B4 particles=%d bodies=%d workers=%d simd=%d ms_per_step=%.3f median=%.3f p95=%.3f",
                 particles, manager.bodyCount(), workers, simd, total.mean, total.median, total.p95 );
    const std::pair<const char*, std::vector<double>*> phases[] = {
        { "wait", &samples.wait },
        { "pair", &samples.pair },
        { "merge", &samples.merge },
        { "step", &samples.step },
        { "update", &samples.update },
        { "grid", &samples.grid },
        { "compaction", &samples.compaction },
        { "serial", &samples.serial },
        { "move", &samples.move },
    };
    for ( const auto& [name, values] : phases )
    {
        const Summary summary = Summarise( *values );
        std::printf( " %s_ms=%.3f %s_p95=%.3f", name, summary.mean, name, summary.p95 );
    }
    // step_max is the largest wait plus step, not the step alone. rock_particles is a whole-number
    // average, and the lower bound of 1 avoids a division by zero when no rock was made.
    std::printf( " step_max=%.3f allocations=%ld live=%d not_finite=%d max_speed=%.3f rock_particles=%d\n",
                 total.max, allocations, check.live, check.notFinite, check.maxSpeed,
                 scene.rockParticles() / std::max( scene.rocks(), 1 ) );
    std::fflush( stdout );
}

} // namespace liquidtest
