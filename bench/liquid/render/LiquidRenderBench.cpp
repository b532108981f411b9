// The CPU side of one liquid frame on the null device (not recording): generate writing the
// 32767 water particles of scene B1 into the fluid drawer, then render; and, for scale, a memcpy
// of the same vertex bytes.

#include "LiquidBoxScene.h"
#include "LiquidScene.h"
#include "LiquidTestDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{

using namespace liquidtest;

constexpr int PARTICLES = 32767;
constexpr size_t VERTEX_BYTES = size_t( PARTICLES ) * 4 * 48;

struct RenderScene
{
    RenderScene()
    {
        SetWater();
        MaterialWord* colour = &g_tfp_database[TFP_WATER].word[MaterialRecord::COLOR];
        colour[0].f = 0.25f;
        manager = MakeManager( SceneB1( PARTICLES ) );
        manager->commitAddedParticles();
        for ( int i = 0; i < manager->count(); ++i )
            manager->particle( i ).flags |= TrivialFluidParticle::FLAG_DRAWN;
    }

    LiquidTestDevice device;
    MaterialTableGuard table;
    common::StrongHandle<TrivialFluidManager> manager;
};

void BM_GenerateAndRender( benchmark::State& state )
{
    RenderScene scene;
    for ( auto _ : state )
    {
        scene.manager->generate();
        scene.manager->render();
        benchmark::DoNotOptimize( scene.manager->getFluidDrawer()->vertexArray()->data() );
    }
    state.counters["quads"] = double( scene.manager->getFluidDrawer()->vertexArray()->size() / 4 );
    state.SetBytesProcessed( int64_t( state.iterations() ) * int64_t( VERTEX_BYTES ) );
}
BENCHMARK( BM_GenerateAndRender )->Unit( benchmark::kMicrosecond );

void BM_MemcpyOfTheVertexBytes( benchmark::State& state )
{
    std::vector<unsigned char> source( VERTEX_BYTES, 1 );
    std::vector<unsigned char> target( VERTEX_BYTES );
    for ( auto _ : state )
    {
        std::memcpy( target.data(), source.data(), VERTEX_BYTES );
        benchmark::DoNotOptimize( target.data() );
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed( int64_t( state.iterations() ) * int64_t( VERTEX_BYTES ) );
}
BENCHMARK( BM_MemcpyOfTheVertexBytes )->Unit( benchmark::kMicrosecond );

} // namespace
