// The liquid's pair test, one pass of every unit over a dense random scene, scalar against four
// lanes. Contact radius 3.5 on a 7-unit spacing gives about 90 particles per 56-unit cell.

#include "liquid/LiquidGrid.h"
#include "liquid/LiquidPairContact.h"
#include "liquid/LiquidPairTest.h"
#include "liquid/TrivialFluidDatabase.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

using namespace fluidtest;

struct DenseScene
{
    DenseScene()
    {
        // Writes to the global material table, so these values stay in force for whatever runs
        // later in the same process.
        MaterialRecord& water = g_tfp_database[TFP_WATER];
        water.word[MaterialRecord::RADIUS].f = 3.5f;
        water.word[MaterialRecord::MASS_FACTOR + TFP_WATER].f = 1.0f;
        water.word[MaterialRecord::HEAT_FACTOR + TFP_WATER].f = 0.1f;
        water.word[MaterialRecord::REPORT_FLAGS + TFP_WATER].i = 0;

        constexpr int cellsX = 16;
        constexpr int cellsY = 9;
        grid.init( cellsX, cellsY, LiquidGrid::CELL_SIZE, { 0.0f, 0.0f } );
        // The fixed seed gives the same layout in every run, so results can be compared.
        std::mt19937 rng( 11 );
        std::uniform_real_distribution<float> jitter( -1.5f, 1.5f );
        // A grid of points 6 apart, each shifted by up to 1.5 per axis, so neighbours in a row end
        // up 3 to 9 apart in x. The margin of 4 keeps them at least 2.5 inside the grid. With
        // 56-unit cells this makes 148 columns and 83 rows, 12284 particles.
        for ( float y = 4.0f; y < cellsY * LiquidGrid::CELL_SIZE - 4.0f; y += 6.0f )
        {
            for ( float x = 4.0f; x < cellsX * LiquidGrid::CELL_SIZE - 4.0f; x += 6.0f )
            {
                particles.emplace_back( TFP_WATER, math::v2{ x + jitter( rng ), y + jitter( rng ) } );
            }
        }
        for ( const TrivialFluidParticle& p : particles )
        {
            // One entry per particle in the same order, as both arrays are indexed by particle.
            gridInfo.push_back( grid.cellRange( p.pos, ContactRadius( p ) ) );
        }
        grid.calcGrid( gridInfo.data(), int( particles.size() ) );
        for ( size_t c = 0; c < PAIR_TEST_CLASSES; ++c )
        {
            classSums[c].assign( particles.size(), TrivialFluidMergeInfo{} );
            // sums points into the vectors of classSums, so these must not be resized afterwards,
            // and a copied scene would still point at the original's arrays.
            sums[c] = classSums[c].data();
        }
    }

    LiquidGrid grid;
    std::vector<TrivialFluidParticle> particles;
    std::vector<TrivialFluidGridInfo> gridInfo;
    std::vector<TrivialFluidMergeInfo> classSums[PAIR_TEST_CLASSES];
    PairTestSums sums;
};

void BM_LiquidPairTest( benchmark::State& state )
{
    // Static, so the scene is built once, outside the timed loop, and both the scalar and the
    // vectorised run work on the same particles.
    static DenseScene scene;
    const bool vectorised = state.range( 0 ) != 0;
    for ( auto _ : state )
    {
        // One iteration is a full pass: every unit in turn on the calling thread.
        for ( int unit = 0; unit < PAIR_TEST_UNITS; ++unit )
        {
            HitTestUnit( scene.grid, unit, PAIR_TEST_ROW_BLOCKS, vectorised, scene.particles.data(),
                         scene.gridInfo.data(), scene.sums );
        }
        benchmark::DoNotOptimize( scene.classSums[0].data() );
    }
    state.counters["particles"] = double( scene.particles.size() );
    state.SetItemsProcessed( int64_t( state.iterations() ) * int64_t( scene.particles.size() ) );
}
BENCHMARK( BM_LiquidPairTest )->ArgName( "vectorised" )->Arg( 0 )->Arg( 1 )->Unit( benchmark::kMillisecond );

} // namespace
