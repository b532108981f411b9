#pragma once
// A stand-in for one liquid-simulation step as the job manager sees it: two pair jobs,
// then two merge jobs, then two update jobs, each job of a stage owning one half of the
// particle arrays, with one wait on a tag between the stages. Every element is computed
// by the same code whichever thread runs it, so a serial run checks a parallel one bit for bit.
// Shared by the job smoke tool and the benchmarks.

#include "core/container/Vector.h"
#include "core/threading/JobManager.h"

#include <atomic>

namespace scenes
{

constexpr kel::s32 kNeighbourReach = 4;      // pair forces act between particles this many apart
constexpr float kStepSeconds = 1.0f / 60.0f; // simulated time per step
constexpr float kSpringPerSecond2 = 40.0f;   // pull towards the rest spacing
constexpr float kDampingPerStep = 0.998f;    // velocity kept each step

struct StepScene_s
{
    kel::Vector_c<float> position;         // metres along a line; rest spacing 1
    kel::Vector_c<float> velocity;         // metres per second
    kel::Vector_c<float> force;            // metres per second squared, written by the pair jobs
    std::atomic<int> jobsByWorker[3] = {}; // jobs run per worker index (0: not a worker)
};

// The part of the arrays one job owns: [first, last).
struct StepSlice_s
{
    StepScene_s* scene;
    kel::s32 first;
    kel::s32 last;
};

inline void FillScene( StepScene_s& scene, kel::s32 count )
{
    scene.position.Resize( count );
    scene.velocity.Resize( count, 0.0f );
    scene.force.Resize( count, 0.0f );
    for ( kel::s32 i = 0; i < count; ++i )
        scene.position[i] = float( i ) + float( ( i * 37 ) % 11 ) * 0.02f;
}

inline void CountJob( StepScene_s& scene )
{
    scene.jobsByWorker[kel::JobManager_c::GetWorkerThreadIndex()].fetch_add( 1, std::memory_order_relaxed );
}

// Reads every position near the slice, writes the slice's forces.
inline void PairJob( void* argument )
{
    StepSlice_s& slice = *static_cast<StepSlice_s*>( argument );
    const float* position = slice.scene->position.Begin();
    float* force = &slice.scene->force[0];
    kel::s32 count = slice.scene->position.Size();
    for ( kel::s32 i = slice.first; i < slice.last; ++i )
    {
        kel::s32 from = i - kNeighbourReach < 0 ? 0 : i - kNeighbourReach;
        kel::s32 to = i + kNeighbourReach >= count ? count - 1 : i + kNeighbourReach;
        float sum = 0.0f;
        for ( kel::s32 j = from; j <= to; ++j )
            sum += ( position[j] - position[i] ) - float( j - i );
        force[i] = sum * kSpringPerSecond2;
    }
    CountJob( *slice.scene );
}

// Folds the slice's forces into its velocities.
inline void MergeJob( void* argument )
{
    StepSlice_s& slice = *static_cast<StepSlice_s*>( argument );
    float* velocity = &slice.scene->velocity[0];
    const float* force = slice.scene->force.Begin();
    for ( kel::s32 i = slice.first; i < slice.last; ++i )
        velocity[i] = ( velocity[i] + force[i] * kStepSeconds ) * kDampingPerStep;
    CountJob( *slice.scene );
}

// Moves the slice's particles.
inline void UpdateJob( void* argument )
{
    StepSlice_s& slice = *static_cast<StepSlice_s*>( argument );
    float* position = &slice.scene->position[0];
    const float* velocity = slice.scene->velocity.Begin();
    for ( kel::s32 i = slice.first; i < slice.last; ++i )
        position[i] += velocity[i] * kStepSeconds;
    CountJob( *slice.scene );
}

// Splits the scene into the two halves the jobs of a stage own.
inline void SplitScene( StepScene_s& scene, StepSlice_s ( &halves )[2] )
{
    kel::s32 middle = scene.position.Size() / 2;
    halves[0] = { &scene, 0, middle };
    halves[1] = { &scene, middle, scene.position.Size() };
}

// One step on the workers: three stages of two jobs, waiting on the tag after each.
inline void RunStep( kel::JobManager_c& jobs, StepSlice_s ( &halves )[2], kel::JobManager_c::Tag_c& tag )
{
    struct Stage_s
    {
        kel::JobManager_c::JobFunction_t function;
        kel::JobManager_c::Priority_t priority;
        const char* name;
    };
    static const Stage_s kStages[] = {
        { &PairJob, kel::Platform_c::KEL_THREAD_PRIORITY_ABOVE_NORMAL, "StepPairs" },
        { &MergeJob, kel::Platform_c::KEL_THREAD_PRIORITY_HIGHEST, "StepMerge" },
        { &UpdateJob, kel::Platform_c::KEL_THREAD_PRIORITY_HIGHEST, "StepUpdate" },
    };
    for ( const Stage_s& stage : kStages )
    {
        jobs.SubmitJob( stage.priority, stage.function, &halves[0], &tag, stage.name );
        jobs.SubmitJob( stage.priority, stage.function, &halves[1], &tag, stage.name );
        tag.WaitForCompletion();
    }
}

// The same step on the calling thread, one slice over the whole scene.
inline void RunStepSerial( StepScene_s& scene )
{
    StepSlice_s all = { &scene, 0, scene.position.Size() };
    PairJob( &all );
    MergeJob( &all );
    UpdateJob( &all );
}

} // namespace scenes
