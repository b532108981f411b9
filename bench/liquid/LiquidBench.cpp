// The liquid's whole step on the water-in-a-box scenes: B1, 32767 particles filling the bottom of
// a box, B4, 1060 bodies in that box and then 1500 (LiquidBodiesBench.h), and B5, the same count
// spawned in 4 x 4 grid cells. Each run warms up, then times the measured steps and prints one line:
//   <scene> particles=<n> workers=<w> simd=<0|1> ms_per_step=<mean> median=<ms> p95=<ms> pair_ms=<mean>
// continued by the 95th percentile of the pair test, the means and 95th percentiles of the other
// phases, the slowest step, the heap allocations made during the measured steps, the state of
// the particles at the end, the process's peak resident memory so far and, of it, the bytes the
// null device holds as copies of the drawers' vertex buffers.
// Usage: liquid_bench [--scene B1|B4|B5] [--workers 1|2] [--simd 0|1] [--steps N] [--warmup N];
// without --scene, --workers or --simd every value of it is run.

#include "AllocationCount.h"
#include "LiquidBenchStats.h"
#include "LiquidBodiesBench.h"
#include "LiquidBoxScene.h"
#include "LiquidTestDevice.h"

#include "core/threading/JobManager.h"
#include "effects/liquid/RockDrawer.h"
#include "effects/liquid/VaporDrawer.h"
#include "liquid/LiquidPairTest.h"
#include "liquid/TrivialFluidVramData.h"
#include "liquid/drawers/FluidDrawer.h"
#include "liquid/drawers/RockDecoDrawer.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace liquidtest;

constexpr float kDt = 1.0f / 120.0f;

struct Options
{
    std::vector<std::string> scenes{ "B1", "B4", "B5" };
    std::vector<int> workers{ 1, 2 };
    std::vector<int> simd{ 0, 1 };
    int steps = 1200;
    int warmup = 600;
};

// Per-step samples of one run, reserved before the measured steps.
struct Samples
{
    explicit Samples( int steps )
    {
        for ( std::vector<double>* s : { &step, &pair, &merge, &update, &grid, &compaction } )
            s->reserve( size_t( steps ) );
    }

    std::vector<double> step, pair, merge, update, grid, compaction;
};

double PeakResidentMb()
{
    rusage usage{};
    getrusage( RUSAGE_SELF, &usage );
    return double( usage.ru_maxrss ) / 1024.0; // kilobytes on Linux
}

// The null device keeps a copy of every vertex buffer the drawers upload, as large as the array,
// unless the array's store is the buffer's own memory.
double DeviceCopiesMb( const TrivialFluidManager& manager )
{
    const TrivialFluidVramData* vram = manager.vram();
    double bytes = 0.0;
    const auto add = [&bytes]( const common::StrongHandle<lumo2d::NBufferedVertexArray>& array )
    {
        if ( !array )
            return;
        const common::StrongHandle<zon::VertexBufferRef>& buffer = array->getBuffer();
        const bool shared =
            buffer && buffer->getBuffer() && buffer->getBuffer()->GetResidentBytes() == array->data();
        if ( !shared )
            bytes += double( array->getCapacity() ) * double( array->getStride() ) * array->getRingSize();
    };
    if ( vram->fluidDrawer )
        add( vram->fluidDrawer->vertexArray() );
    if ( vram->rockDrawer )
        add( vram->rockDrawer->vertexArray() );
    if ( vram->rockDecoDrawer )
        add( vram->rockDecoDrawer->vertexArray() );
    if ( vram->vaporDrawer )
        add( vram->vaporDrawer->vertexArray() );
    return bytes / ( 1024.0 * 1024.0 );
}

void Run( const std::string& sceneName, int workers, int simd, const Options& options )
{
    const LiquidBoxScene scene = sceneName == "B5" ? SceneB5() : SceneB1();
    const common::StrongHandle<TrivialFluidManager> manager = MakeManager( scene );
    manager->setJobWorkers( workers );
    g_HitTestVectorised = simd;
    const int particles = manager->count();

    for ( int i = 0; i < options.warmup; ++i )
        manager->step( kDt );

    Samples samples( options.steps );
    const long allocationsBefore = AllocationCount();
    for ( int i = 0; i < options.steps; ++i )
    {
        const auto start = std::chrono::steady_clock::now();
        manager->step( kDt );
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        const LiquidStepTimes& times = manager->lastStepTimes();
        samples.step.push_back( elapsed.count() );
        samples.pair.push_back( times.pair );
        samples.merge.push_back( times.merge );
        samples.update.push_back( times.update );
        samples.grid.push_back( times.calcGrid );
        samples.compaction.push_back( times.compaction );
    }
    const long allocations = AllocationCount() - allocationsBefore;
    manager->waitHitTest();
    const ParticleCheck check = Check( *manager );

    const Summary step = Summarise( samples.step );
    const Summary pair = Summarise( samples.pair );
    const Summary merge = Summarise( samples.merge );
    const Summary update = Summarise( samples.update );
    const Summary grid = Summarise( samples.grid );
    const Summary compaction = Summarise( samples.compaction );
    std::printf(
        "%s particles=%d workers=%d simd=%d ms_per_step=%.3f median=%.3f p95=%.3f pair_ms=%.3f pair_p95=%.3f "
        "merge_ms=%.3f merge_p95=%.3f update_ms=%.3f update_p95=%.3f grid_ms=%.3f grid_p95=%.3f "
        "compaction_ms=%.3f compaction_p95=%.3f step_max=%.3f allocations=%ld live=%d not_finite=%d "
        "max_speed=%.3f rss_peak_mb=%.1f device_copies_mb=%.1f\n",
        scene.name, particles, workers, simd, step.mean, step.median, step.p95, pair.mean, pair.p95,
        merge.mean, merge.p95, update.mean, update.p95, grid.mean, grid.p95, compaction.mean, compaction.p95,
        step.max, allocations, check.live, check.notFinite, check.maxSpeed, PeakResidentMb(),
        DeviceCopiesMb( *manager ) );
    std::fflush( stdout );
}

bool ParseInt( const char* text, int low, int high, int& value )
{
    char* end = nullptr;
    const long parsed = std::strtol( text, &end, 10 );
    if ( end == text || *end != '\0' || parsed < low || parsed > high )
        return false;
    value = int( parsed );
    return true;
}

// False after printing the usage when an argument is not understood.
bool ParseOptions( int argc, char** argv, Options& options )
{
    // Options come in name and value pairs.
    for ( int i = 1; i < argc; i += 2 )
    {
        const char* name = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        int number = 0;
        bool ok = value != nullptr;
        if ( ok && std::strcmp( name, "--scene" ) == 0 )
        {
            ok = std::strcmp( value, "B1" ) == 0 || std::strcmp( value, "B4" ) == 0 ||
                 std::strcmp( value, "B5" ) == 0;
            options.scenes = { value };
        }
        else if ( ok && std::strcmp( name, "--workers" ) == 0 )
        {
            ok = ParseInt( value, 1, 2, number );
            options.workers = { number };
        }
        else if ( ok && std::strcmp( name, "--simd" ) == 0 )
        {
            ok = ParseInt( value, 0, 1, number );
            options.simd = { number };
        }
        else if ( ok && std::strcmp( name, "--steps" ) == 0 )
            ok = ParseInt( value, 1, 1000000, options.steps );
        else if ( ok && std::strcmp( name, "--warmup" ) == 0 )
            ok = ParseInt( value, 0, 1000000, options.warmup );
        else
            ok = false;
        if ( !ok )
        {
            std::fprintf( stderr,
                          "usage: liquid_bench [--scene B1|B4|B5] [--workers 1|2] [--simd 0|1] [--steps N] "
                          "[--warmup N]\n" );
            return false;
        }
    }
    return true;
}

} // namespace

int main( int argc, char** argv )
{
    Options options;
    if ( !ParseOptions( argc, argv, options ) )
        return 2;
    SetWater();
    const LiquidTestDevice device; // the liquid's GPU side on the null device
    kel::JobManager_c* jobs = kel::JobManager_c::Create( 2 );
    for ( const std::string& scene : options.scenes )
        for ( int workers : options.workers )
            for ( int simd : options.simd )
            {
                if ( scene == "B4" )
                {
                    RunBodies( BodiesSceneSize{}, workers, simd, options.steps, options.warmup );
                    RunBodies( BodiesSceneSize::FullTable(), workers, simd, options.steps, options.warmup );
                }
                else
                    Run( scene, workers, simd, options );
            }
    jobs->Shutdown();
    delete jobs;
    return 0;
}
