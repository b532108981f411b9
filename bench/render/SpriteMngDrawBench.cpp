// A steady scene of 10,000 drawables over 16 bindables drawn by one sprite manager on the null
// device (recording off): the per-frame walk of prepared commands, against the frame after a
// change that rebuilds the visible list and commands. "allocs/frame" counts heap allocations
// inside the timed loop after a warm-up frame.

#include "display/BindableObject.h"
#include "display/DrawableObject.h"
#include "display/SpriteMng.h"
#include "graphics/null/NullDevice.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int kDrawables = 10000;
constexpr int kBindables = 16;

class CountingDrawable : public lumo2d::DrawableObject
{
public:
    CountingDrawable( common::StrongHandle<lumo2d::SpriteMng> manager, lumo2d::BindableObject* info )
        : DrawableObject( std::move( manager ) ), m_info( info )
    {
    }
    int getStrongWrapperType() const override { return 0; }
    void draw( lumo2d::BindableObject* ) override { ++m_draws; }
    lumo2d::BindableObject* getInfo() const override { return m_info.get(); }

    common::StrongHandle<lumo2d::BindableObject> m_info;
    long m_draws = 0;
};

void ManagerFrames( benchmark::State& state, bool rebuildEachFrame )
{
    std::unique_ptr<kel::NullDevice_c> device( kel::NullDevice_c::Create() );
    const common::StrongHandle<lumo2d::SpriteMng> manager( new lumo2d::SpriteMng( nullptr ) );
    std::vector<common::StrongHandle<lumo2d::BindableObject>> bindables;
    for ( int b = 0; b < kBindables; ++b )
        bindables.emplace_back( new lumo2d::BindableObject );
    std::vector<common::StrongHandle<CountingDrawable>> drawables;
    for ( int d = 0; d < kDrawables; ++d )
    {
        drawables.emplace_back( new CountingDrawable( manager, bindables[size_t( d % kBindables )].get() ) );
        drawables.back()->setPriority( unsigned( d % 7 ) );
    }
    lumo2d::SpriteMng::s_rendering_pass = 1;
    manager->draw( nullptr ); // warm-up
    const long before = AllocationCount();
    long frames = 0;
    for ( auto _ : state )
    {
        if ( rebuildEachFrame )
            manager->markDirty();
        manager->draw( nullptr );
        ++frames;
    }
    state.counters["allocs/frame"] = double( AllocationCount() - before ) / double( frames );
    state.counters["ns/drawable"] = benchmark::Counter(
        double( frames ) * kDrawables, benchmark::Counter::kIsRate | benchmark::Counter::kInvert );
}

void BM_SpriteMngSteadyFrame( benchmark::State& state )
{
    ManagerFrames( state, false );
}
BENCHMARK( BM_SpriteMngSteadyFrame )->Unit( benchmark::kMicrosecond );

void BM_SpriteMngRebuiltFrame( benchmark::State& state )
{
    ManagerFrames( state, true );
}
BENCHMARK( BM_SpriteMngRebuiltFrame )->Unit( benchmark::kMicrosecond );
} // namespace
