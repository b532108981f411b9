// Job manager costs: one empty job's round trip (submit, run on a worker, wait on its tag),
// and simulation-like steps of six jobs on the two workers against the same step run serially.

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

// Items are particles stepped; one iteration is one step (three stages, six jobs, three waits).
void BM_SimulationStepOnWorkers( benchmark::State& state )
{
    JobManager_c* jobs = JobManager_c::Create( 1 );
    scenes::StepScene_s scene;
    scenes::FillScene( scene, s32( state.range( 0 ) ) );
    scenes::StepSlice_s halves[2];
    scenes::SplitScene( scene, halves );
    JobManager_c::Tag_c tag;
    for ( auto _ : state )
        scenes::RunStep( *jobs, halves, tag );
    benchmark::DoNotOptimize( scene.position.Begin() );
    state.SetItemsProcessed( state.iterations() * state.range( 0 ) );
    jobs->Shutdown();
    delete jobs;
}
BENCHMARK( BM_SimulationStepOnWorkers )->RangeMultiplier( 2 )->Range( 1024, 131072 )->UseRealTime();

void BM_SimulationStepSerial( benchmark::State& state )
{
    scenes::StepScene_s scene;
    scenes::FillScene( scene, s32( state.range( 0 ) ) );
    for ( auto _ : state )
        scenes::RunStepSerial( scene );
    benchmark::DoNotOptimize( scene.position.Begin() );
    state.SetItemsProcessed( state.iterations() * state.range( 0 ) );
}
BENCHMARK( BM_SimulationStepSerial )->RangeMultiplier( 2 )->Range( 1024, 131072 )->UseRealTime();
} // namespace
