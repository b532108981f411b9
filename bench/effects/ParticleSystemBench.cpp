// One frame of a particle system on the null device (not recording): 20,000 live particles
// stepped, with the query tree built, and drawn. "per_particle" is the time per particle;
// "allocs/frame" counts heap allocations in the timed loop, which must be none.

#include "effects/particles/ParticleSystem.h"

#include "graphics/null/NullDevice.h"
#include "render/OrthoView.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace
{

using windmere::particles::ParticleSystem;

constexpr int PARTICLES = 20000;

struct Scene
{
    Scene()
    {
        if ( kel::GfxDevice_c::Get() == nullptr )
            device.reset( kel::NullDevice_c::Create() );
        camera->view().setViewport( 1280, 720 );
        camera->view().setViewXY( { -1.0f, -1.0f }, { 1.0f, 1.0f } );
        system->init();
        system->setGroupFriction( 0, { 0.01f, 0.01f, 0.01f, 0.0002f } );
        std::mt19937 rng( 5 );
        std::uniform_real_distribution<float> unit( -1.0f, 1.0f );
        for ( int i = 0; i < PARTICLES; ++i )
            system->imCreateParticle( { unit( rng ), unit( rng ) },
                                      { unit( rng ) * 0.002f, unit( rng ) * 0.002f }, 1.0f, unit( rng ),
                                      unit( rng ) * 0.05f, 0.0f, i % 4, 0 );
    }

    std::unique_ptr<kel::NullDevice_c> device;
    common::StrongHandle<lumo2d::OrthoView> camera{ new lumo2d::OrthoView };
    common::StrongHandle<ParticleSystem> system{
        new ParticleSystem( "bench", PARTICLES, 0.0f, true, zon::DefaultVramManager::Get() ) };
};

void BM_ParticleFrame( benchmark::State& state )
{
    Scene scene;
    long allocations = 0;
    for ( auto _ : state )
    {
        const long before = AllocationCount();
        scene.system->update( 1.0f / 60.0f, scene.camera );
        scene.system->draw();
        allocations += AllocationCount() - before;
    }
    state.counters["live"] = double( scene.system->lastLive() );
    state.counters["per_particle"] = benchmark::Counter(
        double( PARTICLES ), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert );
    state.counters["allocs/frame"] = double( allocations ) / double( state.iterations() );
}
BENCHMARK( BM_ParticleFrame )->Unit( benchmark::kMicrosecond );

} // namespace
