#pragma once
// The pair test of the liquid: finds every touching pair in the grid's cells, gathers the push,
// heat exchange, pressure and contact types of each particle into accumulators, and records the
// pairs the material table asks to report. The rows of cells fall into two classes by the parity
// of y, each summing into its own accumulators. A range of at most two rows meets at most one row
// of each class, so the rows of a class split into blocks that run as units on any thread, in any
// order or at once; each unit writes only the pair lists of its own cells. The merge then folds
// both classes' accumulators into the particles, each merge job over its own half of the particle
// array.

#include "liquid/LiquidGrid.h"
#include "liquid/TrivialFluidParticle.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace fluidtest
{

// One class's sums for one particle; zero at construction and after every merge. Every contact
// sets a bit of touchedTypes, so a record with none is all zero.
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

// Cell (x, y) is of class y & 1.
constexpr int PAIR_TEST_CLASSES = 2;
// The rows of each class are cut into this many blocks; unit u runs block u / PAIR_TEST_CLASSES
// of class u % PAIR_TEST_CLASSES. Fixed, so the results do not depend on the worker count.
constexpr int PAIR_TEST_ROW_BLOCKS = 16;
constexpr int PAIR_TEST_UNITS = PAIR_TEST_CLASSES * PAIR_TEST_ROW_BLOCKS;

// Each class's accumulators, one per particle slot.
using PairTestSums = std::array<TrivialFluidMergeInfo*, PAIR_TEST_CLASSES>;

// The pair test of one cell (x, y), every pair of its list in list order.
void HitTestCell( LiquidGrid& grid, int x, int y, const TrivialFluidParticle* particles,
                  const TrivialFluidGridInfo* gridInfo, TrivialFluidMergeInfo* accumulators );

// The row blocks the units may run at once: PAIR_TEST_ROW_BLOCKS when no particle in the grid
// covers more than two rows, else 1 (a taller range meets two rows of one class, so each class
// runs as one unit and the units of the other blocks have no cells). The results are the same
// either way.
inline int PairTestRowBlocks( const LiquidGrid& grid )
{
    return grid.hasTallRange() ? 1 : PAIR_TEST_ROW_BLOCKS;
}

// The cells of pair-test unit `unit` (below PAIR_TEST_UNITS) with the rows cut into rowBlocks
// blocks, rows in order, into its class's accumulators.
void HitTestUnit( LiquidGrid& grid, int unit, int rowBlocks, bool vectorised,
                  const TrivialFluidParticle* particles, const TrivialFluidGridInfo* gridInfo,
                  const PairTestSums& sums );

// Folds one class's accumulator into the particle where the other class's is all zero, and resets
// it. The zero record would change no bit: a sum that starts at +0 is never -0, so adding +0 to it,
// or to the particle's value with it, keeps it, and the largest pressure, at least +0, already
// bounds the other class's +0.
inline void MergeOneClass( TrivialFluidParticle& p, TrivialFluidMergeInfo& a )
{
    p.accel = p.accel + a.push;
    const float w = 1.0f + a.heatWeight;
    const float s = p.temperature + a.heatSum;
    p.nextTemperature = w > 1.000001f ? s / w : s;
    p.pressure = std::max( p.pressure, a.maxPressure );
    p.contactTypes = a.touchedTypes;
    a = TrivialFluidMergeInfo{};
}

// Folds both classes' accumulators of particle i into it and resets them. Most particles lie in
// one row of cells, so one class's record is untouched.
inline void MergeHitTest( TrivialFluidParticle& p, const PairTestSums& sums, int i )
{
    TrivialFluidMergeInfo& a0 = sums[0][i];
    TrivialFluidMergeInfo& a1 = sums[1][i];
    if ( a1.touchedTypes == 0 )
    {
        MergeOneClass( p, a0 );
        return;
    }
    if ( a0.touchedTypes == 0 )
    {
        MergeOneClass( p, a1 );
        return;
    }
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
// Folds both classes' accumulators into the particles and resets them.
void MergeHitTestJob( int job, int liveCount, TrivialFluidParticle* particles, const PairTestSums& sums );

} // namespace fluidtest
