// The liquid's particle update: both jobs' halves of 32767 water particles in a walled box of
// 1792 x 1008 units, run one after the other on one thread. Reports heap allocations per step.

#include "AllocationCount.h"

#include "app/fluidtest/LiquidUpdate.h"
#include "app/fluidtest/MappedDistanceFieldAllocatable.h"
#include "app/fluidtest/TrivialFluidDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace
{

using namespace fluidtest;

// Times a particle update over one scene that is built once and then stepped again and again.
// BoxScene's constructor fills the global material and parameter tables, samples the walls into a
// distance field, sizes the grid and lays out the particles. Each step then passes raw pointers to
// these members to UpdateParticleRange, once per half. The halves share the grid, the event list
// and the random sequence, so their order is part of the result.
constexpr int PARTICLES = 32767;
constexpr float WIDTH = 1792.0f;
constexpr float HEIGHT = 1008.0f;
constexpr float UNITS_PER_CELL = 4.0f;
constexpr float BORDER = 16.0f;

struct BoxScene
{
    BoxScene()
    {
        MaterialRecord& water = g_tfp_database[TFP_WATER];
        water.word[MaterialRecord::RADIUS].f = 1.0f;
        water.word[MaterialRecord::GRAVITY].f = 1.0f;
        water.word[MaterialRecord::DAMPING].f = 0.1f;
        water.word[MaterialRecord::GROUND_BOUNCE].f = 0.01f;
        water.word[MaterialRecord::MAX_VELOCITY].f = 4.0f;
        water.word[MaterialRecord::INITIAL_TEMPERATURE].f = 20.0f;
        water.word[MaterialRecord::TYPEWISE_LIMIT].i = -1;
        g_tfp_misc_param[TFP_WATER_VAPORIZE_TEMP].f = 100.0f;
        g_tfp_misc_param[TFP_WATER_SURFACE_RAD_BIAS_THRES].f = 0.5f;
        g_tfp_misc_param[TFP_WATER_SURFACE_AVG_VEL_THRES].f = 0.5f;
        g_tfp_misc_param[TFP_TOTAL_PARTICLE_LIMIT].i = 100000;

        const int cellsX = int( WIDTH / UNITS_PER_CELL );
        const int cellsY = int( HEIGHT / UNITS_PER_CELL );
        walls = std::make_unique<MappedDistanceFieldAllocatable<unsigned char>>( cellsX, cellsY, false );
        for ( int y = 0; y < cellsY; ++y )
        {
            for ( int x = 0; x < cellsX; ++x )
            {
                const float wx = ( float( x ) + 0.5f ) * UNITS_PER_CELL;
                const float wy = ( float( y ) + 0.5f ) * UNITS_PER_CELL;
                // Distance to the nearest inner wall face, positive in the open box and negative
                // within the border.
                const float inside =
                    std::min( { wx - BORDER, WIDTH - BORDER - wx, wy - BORDER, HEIGHT - BORDER - wy } );
                // The stored value is 128 on the wall face and grows into the wall: the centre of
                // cell x = 0 is at 2, so inside is -14 and the value 142, while x = 4 gives 18, 2
                // and 126.
                walls->set_at( x, y, 128.0f - inside );
            }
        }
        walls->setMapping( { 0.0f, 0.0f }, { WIDTH, HEIGHT } );

        grid.init( LiquidGrid::CellsForSize( WIDTH ), LiquidGrid::CellsForSize( HEIGHT ),
                   LiquidGrid::CELL_SIZE, { 0.0f, 0.0f } );
        // Rows start at y = 988 and step towards smaller y. A full row holds 251 particles (x = 20
        // to 1770), so 32767 take 130 full rows and 137 particles of another, at y = 208.
        for ( float y = HEIGHT - BORDER - 4.0f; int( particles.size() ) < PARTICLES; y -= 6.0f )
        {
            for ( float x = BORDER + 4.0f; x < WIDTH - BORDER - 4.0f && int( particles.size() ) < PARTICLES;
                  x += 7.0f )
                particles.emplace_back( TFP_WATER, math::v2{ x, y } );
        }
        // Must follow the fill, as it takes one entry per particle.
        gridInfo.assign( particles.size(), TrivialFluidGridInfo::Empty() );
        events.init( PARTICLES / 32 );
    }

    void step( math::Rand1Sequence& random )
    {
        const int half = PARTICLES / 2;
        // 32767 is odd, so the first half has 16383 particles and the second 16384.
        const int ranges[2][2] = { { 0, half }, { half, PARTICLES } };
        for ( int j = 0; j < 2; ++j )
        {
            const LiquidUpdateInput input{
                particles.data(), ranges[j][0], ranges[j][1], 1.0f / 120.0f,  counts.data(),
                &magnets,         effect,       walls.get(),  { 0.0f, 0.0f }, WIDTH,
                HEIGHT,           true,         &grid,        gridInfo.data() };
            // Both halves write to the same candidates array, each with a new output.
            LiquidUpdateOutput output{ &events, candidates.data(), 0 };
            UpdateParticleRange( input, random, output );
        }
        // Cleared once both halves have run, so that events do not pile up from step to step.
        events.clear();
    }

    std::unique_ptr<MappedDistanceFieldAllocatable<unsigned char>> walls;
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
    // Static because the library may call this function several times while it settles the
    // iteration count; the scene is built once, before the allocation count is read, and keeps its
    // state between calls.
    static BoxScene scene;
    math::Rand1Sequence random( 7 );
    const long allocationsBefore = AllocationCount();
    for ( auto _ : state )
    {
        scene.step( random );
        benchmark::DoNotOptimize( scene.particles.data() );
    }
    state.counters["allocations_per_step"] = double( AllocationCount() - allocationsBefore ) /
                                             double( std::max<int64_t>( state.iterations(), 1 ) );
    state.SetItemsProcessed( int64_t( state.iterations() ) * PARTICLES );
}
BENCHMARK( BM_LiquidUpdate )->Unit( benchmark::kMillisecond );

} // namespace
