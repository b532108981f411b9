// The liquid's particle update: both jobs' halves of the 32767 water particles of scene B1 (a
// walled box of 1792 x 1008 units), run one after the other on one thread. Reports heap allocations per step.

#include "AllocationCount.h"
#include "LiquidBoxScene.h"

#include "liquid/LiquidUpdate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

using namespace liquidtest;

constexpr int PARTICLES = 32767;

// Scene B1's water, walls and particles, updated without the pair test.
struct BoxScene
{
    BoxScene()
    {
        const LiquidBoxScene box = SceneB1( PARTICLES );
        width = box.width;
        height = box.height;
        SetWater();
        walls = MakeBoxWalls( width, height, kWallCellSize, kWallMargin );
        grid.init( box.cellsX, box.cellsY, kSceneCellSize, { 0.0f, 0.0f } );
        for ( const math::v2 pos : box.positions )
            particles.emplace_back( TFP_WATER, pos );
        // One entry per particle, allocated here so that the steps need not grow the array.
        gridInfo.assign( particles.size(), TrivialFluidGridInfo::Empty() );
        events.init( PARTICLES / 32 );
    }

    void step( math::Rand1Sequence& random )
    {
        // The count is odd, so the halves differ by one: 0 to 16383 and 16383 to 32767, the end
        // being exclusive.
        const int half = PARTICLES / 2;
        const int ranges[2][2] = { { 0, half }, { half, PARTICLES } };
        for ( int j = 0; j < 2; ++j )
        {
            const LiquidUpdateInput input{
                particles.data(), ranges[j][0], ranges[j][1], 1.0f / 120.0f,  counts.data(),
                &magnets,         effect,       walls.get(),  { 0.0f, 0.0f }, width,
                height,           true,         &grid,        gridInfo.data() };
            // Each half gets a fresh output whose last member starts at 0, while the event list
            // and the candidate buffer are shared. Nothing here reads the candidates between the
            // halves, so both can use the same buffer.
            LiquidUpdateOutput output{ &events, candidates.data(), 0 };
            UpdateParticleRange( input, random, output );
        }
        // Emptied once both halves are done, so events do not pile up from one step to the next.
        events.clear();
    }

    float width;
    float height;
    common::StrongHandle<WallField> walls;
    LiquidGrid grid;
    std::vector<TrivialFluidParticle> particles;
    std::vector<TrivialFluidGridInfo> gridInfo;
    TFP_EventList events;
    std::array<int32_t, LiquidUpdateOutput::ROCK_CANDIDATE_CAPACITY> candidates{};
    std::array<int32_t, 32> counts{};
    TFP_Magnets magnets;
    TFP_GlobalEffect effect;
};

void BM_LiquidUpdate( benchmark::State& state )
{
    // Built on the first call only. Later calls carry on from the particles as the earlier ones
    // left them, although the random sequence starts again from its seed.
    static BoxScene scene;
    math::Rand1Sequence random( 7 );
    // Taken after the scene exists, so building it does not count as allocations of the steps.
    const long allocationsBefore = AllocationCount();
    for ( auto _ : state )
    {
        scene.step( random );
        benchmark::DoNotOptimize( scene.particles.data() );
    }
    // An average over all iterations: 50 allocations in 100 steps give 0.5. The lower bound of 1
    // guards the division.
    state.counters["allocations_per_step"] = double( AllocationCount() - allocationsBefore ) /
                                             double( std::max<int64_t>( state.iterations(), 1 ) );
    state.SetItemsProcessed( int64_t( state.iterations() ) * PARTICLES );
}
BENCHMARK( BM_LiquidUpdate )->Unit( benchmark::kMillisecond );

} // namespace
