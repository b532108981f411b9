// Job manager costs: one empty job's round trip (submit, run on a worker, wait on its tag),
// and simulation-like steps of six jobs on the two workers against the same step run serially.

#include "../../tools/jobsmoke/StepScene.h"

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
    jobsmoke::StepScene_s scene;
    jobsmoke::FillScene( scene, s32( state.range( 0 ) ) );
    jobsmoke::StepSlice_s halves[2];
    jobsmoke::SplitScene( scene, halves );
    JobManager_c::Tag_c tag;
    for ( auto _ : state )
        jobsmoke::RunStep( *jobs, halves, tag );
    benchmark::DoNotOptimize( scene.position.Begin() );
    state.SetItemsProcessed( state.iterations() * state.range( 0 ) );
    jobs->Shutdown();
    delete jobs;
}
BENCHMARK( BM_SimulationStepOnWorkers )->Arg( 1024 )->Arg( 16384 )->Arg( 131072 )->UseRealTime();

void BM_SimulationStepSerial( benchmark::State& state )
{
    jobsmoke::StepScene_s scene;
    jobsmoke::FillScene( scene, s32( state.range( 0 ) ) );
    for ( auto _ : state )
        jobsmoke::RunStepSerial( scene );
    benchmark::DoNotOptimize( scene.position.Begin() );
    state.SetItemsProcessed( state.iterations() * state.range( 0 ) );
}
BENCHMARK( BM_SimulationStepSerial )->Arg( 1024 )->Arg( 16384 )->Arg( 131072 )->UseRealTime();
} // namespace
