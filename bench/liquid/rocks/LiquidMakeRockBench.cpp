// Building rocks from polygons: a square rock of about 10,000 particles (its outline, its fill,
// its body links and its bound directions), and a round one whose many edges weigh on the bound
// directions.

#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/TrivialRigidBody.h"
#include "terrain/Polygon2d.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

using namespace fluidtest;

common::StrongHandle<nimbus_misc::Polygon2d> RoundPolygon( int corners, float radius )
{
    common::StrongHandle<nimbus_misc::Polygon2d> polygon( new nimbus_misc::Polygon2d() );
    for ( int i = 0; i < corners; ++i )
    {
        const float a = 6.2831853f * float( i ) / float( corners );
        polygon->addPoint( { radius * std::cos( a ), radius * std::sin( a ) } );
    }
    return polygon;
}

// corners 4: a square of side 186 (about 10,000 particles at radius 1); more corners: a disc of
// the same area.
void BM_MakeRock( benchmark::State& state )
{
    const int corners = int( state.range( 0 ) );
    g_tfp_database[TFP_ROCK_A].word[MaterialRecord::RADIUS].f = 1.0f;
    const common::StrongHandle<nimbus_misc::Polygon2d> polygon = RoundPolygon(
        corners, 186.0f / std::sqrt( 0.5f * float( corners ) * std::sin( 6.2831853f / float( corners ) ) ) );
    int made = 0;
    for ( auto _ : state )
    {
        state.PauseTiming();
        common::StrongHandle<TrivialFluidManager> manager(
            new TrivialFluidManager( TrivialFluidManager::MAX_CAPACITY ) );
        state.ResumeTiming();
        const common::StrongHandle<TrivialRigidBody> rock =
            manager->makeRock( { 500.0f, 500.0f }, polygon, TFP_ROCK_A, 1.0f, 1.0f, 0, 0.2f );
        made = rock->countParticles();
        benchmark::DoNotOptimize( rock.get() );
        state.PauseTiming();
        manager = nullptr;
        state.ResumeTiming();
    }
    state.counters["particles"] = float( made );
    state.counters["edges"] = float( corners );
}
BENCHMARK( BM_MakeRock )->Arg( 4 )->Arg( 64 )->Arg( 512 )->Unit( benchmark::kMillisecond );

} // namespace
