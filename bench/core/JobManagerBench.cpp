// Job manager costs: one empty job's round trip (submit, run on a worker, wait on its tag),
// and simulation-like steps of six jobs on the two workers against the same step run serially.
// Targets on an idle machine: the round trip within 5 µs; the step on the workers faster than
// serial from 16384 particles up. Compare medians of repeated runs (--benchmark_repetitions=5).

#include "StepScene.h"

#include <benchmark/benchmark.h>

using namespace kel;

namespace
{
void EmptyJob( void* )
{
}

void BM_EmptyJobRoundTrip( benchmark::State& state )
{
    JobManager_c* jobs = JobManager_c::Create( 1 );
    JobManager_c::Tag_c tag;
    for ( auto _ : state )
    {
        jobs->SubmitJob( Platform_c::KEL_THREAD_PRIORITY_ABOVE_NORMAL, &EmptyJob, nullptr, &tag, nullptr );
        tag.WaitForCompletion();
    }
    jobs->Shutdown();
    delete jobs;
}
BENCHMARK( BM_EmptyJobRoundTrip )->UseRealTime();

// Items are particles stepped; one iteration is one step, run serially on this thread
// (workers:0) or as three stages of two jobs on the two workers with a wait after each
// (workers:2), so each particle count shows both side by side.
void BM_SimulationStep( benchmark::State& state )
{
    scenes::StepScene_s scene;
    scenes::FillScene( scene, s32( state.range( 0 ) ) );
    if ( state.range( 1 ) == 0 )
    {
        for ( auto _ : state )
            scenes::RunStepSerial( scene );
    }
    else
    {
        JobManager_c* jobs = JobManager_c::Create( 1 );
        scenes::StepSlice_s halves[2];
        scenes::SplitScene( scene, halves );
        JobManager_c::Tag_c tag;
        for ( auto _ : state )
            scenes::RunStep( *jobs, halves, tag );
        jobs->Shutdown();
        delete jobs;
    }
    benchmark::DoNotOptimize( scene.position.Begin() );
    state.SetItemsProcessed( state.iterations() * state.range( 0 ) );
}
void StepArguments( benchmark::internal::Benchmark* benchmark )
{
    for ( int64_t particleCount = 1024; particleCount <= 131072; particleCount *= 2 )
    {
        benchmark->Args( { particleCount, 0 } );
        benchmark->Args( { particleCount, 2 } );
    }
}
BENCHMARK( BM_SimulationStep )->ArgNames( { "particles", "workers" } )->Apply( StepArguments )->UseRealTime();
} // namespace
