// Starts the job manager, runs simulation-like steps of six jobs on its workers, checks
// them against the same steps run serially, and prints a summary. Exit status 1 on a mismatch.
// It takes no arguments: --help prints the usage, anything else prints it with status 2.

#include "StepScene.h"

#include "core/common/Platform.h"

#include <cstdio>
#include <cstring>

using namespace kel;

namespace
{
// Two scenes are filled by the same call; one is stepped through the job manager, the other by the
// serial stepper, and their positions and velocities are then compared. The parallel steps share
// one tag, while a second tag gathers their completion jobs. The job counters and the completion
// count join the comparison in deciding the exit status.
constexpr s32 kParticleCount = 8192;
constexpr int kStepCount = 240;

double MillisecondsSince( u64 startTicks )
{
    // Subtracting as integers before the conversion keeps small differences exact; at 1,000,000
    // ticks a second, 2,500 ticks give 2.5 ms.
    return double( Platform_c::GetHiResTimerVal() - startTicks ) * 1000.0 /
           double( Platform_c::GetHiResTimerFreq() );
}

// Gets the address of main's counter, which must outlive the jobs; the atomic add keeps calls on
// different threads from losing a count.
void CountCompletion( void* counter )
{
    static_cast<std::atomic<int>*>( counter )->fetch_add( 1 );
}

const char* const kUsage = "usage: jobsmoke\n"
                           "Runs %d steps of %d particles as six jobs each on the job manager's workers and\n"
                           "checks them against the same steps run serially; status 1 when they differ.\n";
} // namespace

int main( int argc, char** argv )
{
    if ( argc > 1 )
    {
        const bool asked = argc == 2 && ( strcmp( argv[1], "--help" ) == 0 || strcmp( argv[1], "-h" ) == 0 );
        fprintf( asked ? stdout : stderr, kUsage, kStepCount, kParticleCount );
        return asked ? 0 : 2;
    }
    JobManager_c* jobs = JobManager_c::Create( 1 );
    printf( "job manager: %d workers\n", JobManager_c::GetNumberOfThreads() );

    scenes::StepScene_s parallel;
    scenes::StepScene_s serial;
    scenes::FillScene( parallel, kParticleCount );
    scenes::FillScene( serial, kParticleCount );
    scenes::StepSlice_s halves[2];
    scenes::SplitScene( parallel, halves );

    // Each step also starts a completion job once its last stage is done.
    std::atomic<int> completions{ 0 };
    JobManager_c::Tag_c stepTag;
    JobManager_c::Tag_c completionTag;
    u64 start = Platform_c::GetHiResTimerVal();
    for ( int step = 0; step < kStepCount; ++step )
    {
        scenes::RunStep( *jobs, halves, stepTag );
        // The steps' completion jobs share one tag, so a single wait after the loop covers them,
        // before the clock is read.
        stepTag.SetCompletionJob( Platform_c::KEL_THREAD_PRIORITY_ABOVE_NORMAL, &CountCompletion,
                                  &completions, &completionTag, "StepDone" );
    }
    completionTag.WaitForCompletion();
    double parallelMs = MillisecondsSince( start );

    start = Platform_c::GetHiResTimerVal();
    for ( int step = 0; step < kStepCount; ++step )
        scenes::RunStepSerial( serial );
    double serialMs = MillisecondsSince( start );

    jobs->Shutdown();
    delete jobs;

    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 differ, so both paths must
    // produce identical bits.
    bool matches =
        memcmp( parallel.position.Begin(), serial.position.Begin(), sizeof( float ) * kParticleCount ) == 0 &&
        memcmp( parallel.velocity.Begin(), serial.velocity.Begin(), sizeof( float ) * kParticleCount ) == 0;
    int workerJobs = parallel.jobsByWorker[1].load() + parallel.jobsByWorker[2].load();
    printf( "steps: %d of %d particles, 6 jobs each\n", kStepCount, kParticleCount );
    printf( "jobs run: %d on workers (worker 1: %d, worker 2: %d), %d elsewhere\n", workerJobs,
            parallel.jobsByWorker[1].load(), parallel.jobsByWorker[2].load(),
            parallel.jobsByWorker[0].load() );
    printf( "completion jobs run: %d\n", completions.load() );
    printf( "time: %.2f ms on the workers, %.2f ms serial\n", parallelMs, serialMs );
    printf( "result: %s\n", matches ? "matches the serial run" : "DIFFERS from the serial run" );

    // Equal results are not enough: 6 * 240 = 1440 jobs must have run on workers 1 and 2, none
    // elsewhere, and 240 completions must have been counted.
    bool ok = matches && workerJobs == 6 * kStepCount && parallel.jobsByWorker[0].load() == 0 &&
              completions.load() == kStepCount;
    return ok ? 0 : 1;
}
