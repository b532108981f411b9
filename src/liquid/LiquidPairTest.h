#pragma once
// The pair test of the liquid: finds every touching pair in the grid's cells, gathers the push,
// heat exchange, pressure and contact types of each particle into one job's accumulators, and
// records the pairs the material table asks to report. Two jobs split the cells like a
// checkerboard (job 0: x + y odd, job 1: x + y even), so each writes only its own accumulators and
// the pair lists of its own cells; the merge then folds both jobs' accumulators into the
// particles, each merge job over its own half of the particle array.

#include "liquid/LiquidGrid.h"
#include "liquid/TrivialFluidParticle.h"

#include <algorithm>
#include <cstdint>

namespace fluidtest
{

// One job's sums for one particle; zero at construction and after every merge.
struct TrivialFluidMergeInfo
{
    math::v2 push;         // sum of pair pushes
    float heatSum;         // sum of (touching temperature x heat factor)
    float heatWeight;      // sum of the heat factors
    float maxPressure;     // largest (overlap x mass factor)
    uint32_t touchedTypes; // bit t: touched material t
};
static_assert( sizeof( TrivialFluidMergeInfo ) == 24 );

// Selects the four-lane pair test, which tests each particle only against those near it
// (non-zero, the default), or the scalar one, which tests every pair of a cell; both give the
// same accumulators and pair lists, bit for bit.
extern int g_HitTestVectorised;

// The pair test of one cell (x, y), every pair of its list in list order.
void HitTestCell( LiquidGrid& grid, int x, int y, const TrivialFluidParticle* particles,
                  const TrivialFluidGridInfo* gridInfo, TrivialFluidMergeInfo* accumulators );

// The cells of pair-test job `job` (0 or 1), rows in order, into that job's accumulators (one per
// particle slot).
void HitTestJob( LiquidGrid& grid, int job, bool vectorised, const TrivialFluidParticle* particles,
                 const TrivialFluidGridInfo* gridInfo, TrivialFluidMergeInfo* accumulators );

// Folds both pair-test jobs' accumulators of one particle into it and resets them.
inline void MergeHitTest( TrivialFluidParticle& p, TrivialFluidMergeInfo& a0, TrivialFluidMergeInfo& a1 )
{
    p.accel = p.accel + ( a0.push + a1.push );
    const float w = 1.0f + a0.heatWeight + a1.heatWeight;
    const float s = p.temperature + a0.heatSum + a1.heatSum;
    p.nextTemperature = w > 1.000001f ? s / w : s;
    p.pressure = std::max( { p.pressure, a0.maxPressure, a1.maxPressure } );
    p.contactTypes = a0.touchedTypes | a1.touchedTypes;
    a0 = TrivialFluidMergeInfo{};
    a1 = TrivialFluidMergeInfo{};
}

// Merge job `job` (0 or 1) over its half of [0, liveCount): job 0 [0, L / 2), job 1 [L / 2, L).
// Folds both pair-test jobs' accumulators into the particles and resets them.
void MergeHitTestJob( int job, int liveCount, TrivialFluidParticle* particles, TrivialFluidMergeInfo* job0,
                      TrivialFluidMergeInfo* job1 );

} // namespace fluidtest
