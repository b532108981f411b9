#pragma once
// The particle update of one step: integrates the pair pushes with gravity and damping, pushes
// particles out of the walls, limits speed, takes over the new temperatures, applies the
// type-wise limits and runs each material's rules, then recomputes each particle's grid range.
// The manager runs it as jobs over fixed chunks of the live particles; each writes only its
// own particles, events and rock candidates, and draws from its own random sequence. It may also
// fold in the pair test's results first, particle by particle, instead of a separate merge pass.

#include "core/maths/Rand1.h"
#include "liquid/LiquidEvents.h"
#include "liquid/LiquidGrid.h"
#include "liquid/LiquidPairTest.h"
#include "liquid/LiquidWallBound.h"
#include "liquid/TrivialFluidParticle.h"

#include <cstdint>

namespace fluidtest
{

template <class Cell> class MappedDistanceFieldAllocatable;

// What one update job reads; the main thread changes none of it while the jobs run.
struct LiquidUpdateInput
{
    TrivialFluidParticle* particles;
    int begin; // the job's range [begin, end) of the live particles
    int end;
    float dt;
    const int32_t* typeCountPrev; // 32 counts of the previous step
    const TFP_Magnets* magnets;
    TFP_GlobalEffect globalEffect;
    // The combined wall field; null means no walls.
    const MappedDistanceFieldAllocatable<unsigned char>* wallField;
    math::v2 worldOffset;
    float worldWidth;
    float worldHeight;
    bool settled;                   // the wall field has been stable for more than 60 rebuilds
    const LiquidGrid* grid;         // for the cell ranges
    TrivialFluidGridInfo* gridInfo; // one per particle slot
    // The pair-test classes' accumulators, folded into each particle before its update; null
    // when the merge has already run.
    PairTestSums pendingMerge = {};
    // Bounds of wallField's distance built from its current cells: a particle no wall can reach
    // skips the sample. Null samples every particle; the results are the same.
    const LiquidWallBound* wallBound = nullptr;
};

// What one update job writes besides its particles.
struct LiquidUpdateOutput
{
    static constexpr int ROCK_CANDIDATE_CAPACITY = 3276;

    TFP_EventList* events;
    int32_t* rockCandidates; // ROCK_CANDIDATE_CAPACITY entries
    int rockCandidateCount;
};

// Per-material removal fractions of the type-wise limits, from the previous step's counts and the
// material table: fraction[t] for t in 0..22.
void RemovalFractions( const int32_t* typeCountPrev, float* fractions );

// Updates particles [begin, end) of input, in index order.
void UpdateParticleRange( const LiquidUpdateInput& input, math::Rand1Sequence& random,
                          LiquidUpdateOutput& output );

} // namespace fluidtest
