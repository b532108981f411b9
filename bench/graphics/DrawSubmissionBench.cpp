// Draw submission through the graphics context on the null device (recording off): the cost
// of PrepareDraw + Draw of one quad with unchanged state and with one state change per draw,
// against a plain chain of virtual calls of the same depth, and one draw of 100,000 quad
// vertices in batches. "allocs/draw" counts heap allocations inside the timed loop.

#include "graphics/GfxContext.h"
#include "graphics/null/NullDevice.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kel;

namespace
{
// The objects one draw binds.
struct Scene_s
{
    std::unique_ptr<NullDevice_c> device{ NullDevice_c::Create() };
    IntrusivePtr_c<BlendState_c> blends[2] = { BlendState_c::Create( BlendStateDesc_c() ),
                                               BlendState_c::Create( BlendStateDesc_c() ) };
    IntrusivePtr_c<RasterState_c> raster = RasterState_c::Create( RasterStateDesc_c() );
    IntrusivePtr_c<VertexArray_c> vertexArray = VertexArray_c::Create( VertexArrayDesc_c() );
};

// One draw as drawing code issues it: bind the state, commit constants, draw a quad.
void DrawOnce( GfxContext_c& context, const Scene_s& scene, int blend )
{
    context.BindBlendState( scene.blends[blend] );
    context.BindRasterState( scene.raster );
    context.BindVertexArray( scene.vertexArray );
    context.PrepareDraw();
    context.GetDeviceContext().Draw( kQuads, 0, 4 );
}

void CountAllocations( benchmark::State& state, long before, long draws )
{
    state.counters["allocs/draw"] = double( AllocationCount() - before ) / double( draws );
}

void BM_DrawUnchangedState( benchmark::State& state )
{
    Scene_s scene;
    GfxContext_c& context = *GfxContext_c::Get();
    DrawOnce( context, scene, 0 ); // warm-up: the shared quad indices
    const long before = AllocationCount();
    long draws = 0;
    for ( auto _ : state )
    {
        DrawOnce( context, scene, 0 );
        ++draws;
    }
    CountAllocations( state, before, draws );
}
BENCHMARK( BM_DrawUnchangedState );

void BM_DrawOneStateChange( benchmark::State& state )
{
    Scene_s scene;
    GfxContext_c& context = *GfxContext_c::Get();
    DrawOnce( context, scene, 0 );
    const long before = AllocationCount();
    long draws = 0;
    for ( auto _ : state )
    {
        DrawOnce( context, scene, int( draws & 1 ) );
        ++draws;
    }
    CountAllocations( state, before, draws );
}
BENCHMARK( BM_DrawOneStateChange );

// A plain call chain of the same shape as a quad draw through the context: three
// non-virtual binds that compare an id, two commits, and a virtual draw that updates the index
// buffer, makes a virtual bind, forgets the cached index buffer and makes a virtual indexed draw.
struct Chain_c
{
    virtual ~Chain_c() = default;
    [[gnu::noinline]] void Bind( int slot, unsigned id )
    {
        if ( m_ids[slot] != id )
            m_ids[slot] = id;
    }
    [[gnu::noinline]] void Commit( int slot ) { benchmark::DoNotOptimize( m_ids[slot] ); }
    [[gnu::noinline]] bool Update( int count ) { return m_capacity >= count; }
    [[gnu::noinline]] void Forget() { m_ids[4] = 0; }
    virtual void Draw( int first, int count )
    {
        if ( !Update( count ) )
            return;
        BindIndexBuffer( 7 );
        Forget();
        DrawIndexed( first, count );
    }
    virtual void BindIndexBuffer( unsigned id ) { benchmark::DoNotOptimize( m_ids[5] = id ); }
    virtual void DrawIndexed( int first, int count ) { benchmark::DoNotOptimize( m_drawn += first + count ); }

    unsigned m_ids[6] = {};
    int m_capacity = 4096;
    int m_drawn = 0;
};

void BM_PlainCallChain( benchmark::State& state )
{
    std::unique_ptr<Chain_c> chain( new Chain_c );
    Chain_c* volatile target = chain.get();
    for ( auto _ : state )
    {
        Chain_c* c = target;
        c->Bind( 0, 1 );
        c->Bind( 1, 2 );
        c->Bind( 2, 3 );
        c->Commit( 0 );
        c->Commit( 1 );
        c->Draw( 0, 4 );
    }
}
BENCHMARK( BM_PlainCallChain );

void BM_QuadBatching100000( benchmark::State& state )
{
    Scene_s scene;
    GfxDeviceContext_c& deviceContext = GfxContext_c::Get()->GetDeviceContext();
    deviceContext.Draw( kQuads, 0, 100000 );
    const long before = AllocationCount();
    long draws = 0;
    for ( auto _ : state )
    {
        deviceContext.Draw( kQuads, 0, 100000 );
        ++draws;
    }
    CountAllocations( state, before, draws );
}
BENCHMARK( BM_QuadBatching100000 );
} // namespace
