// One update of a skinned mesh of 4,096 vertices (a 64 x 64 grid of position and colour, four
// floats each) bound to 64 joints (an 8 x 8 grid whose radii reach the neighbouring joints, so
// most vertices blend several), on the null device: the joints' hierarchies turn a little each
// frame, then the mesh skins and uploads. "allocs/update" counts heap allocations inside the
// timed loop after a warm-up update.

#include "graphics/null/NullDevice.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "softbody/AnimatedMesh.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using Record = lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4F;

constexpr int kGrid = 64;
constexpr int kJointGrid = 8;
constexpr float kJointSpacing = float( kGrid ) / kJointGrid;

void BM_AnimatedMeshUpdate( benchmark::State& state )
{
    std::unique_ptr<kel::NullDevice_c> device( kel::NullDevice_c::Create() );
    const common::StrongHandle<zon::VramManager> vram = zon::VramManager::Create( "" );
    common::StrongHandle<lumo2d::NBufferedVertexArray> grid( new lumo2d::NBufferedVertexArray(
        0, kGrid * kGrid, vram, zon::VertexArraySpec::POSITION_4F_COLOR_4F, zon::USAGE_STATIC ) );
    for ( int y = 0; y < kGrid; ++y )
        for ( int x = 0; x < kGrid; ++x )
            grid->pushBack( Record{ { float( x ), float( y ), 0, 1 }, { 1, 1, 1, 1 } } );

    common::StrongHandle<tidewell::AnimSkeleton> skeleton( new tidewell::AnimSkeleton );
    skeleton->setVertexBuffer( grid, { 0, 0 }, 0, { 1, 1 }, nullptr );
    common::StrongHandle<tidewell::AnimatedMesh> mesh( new tidewell::AnimatedMesh );
    std::vector<common::StrongHandle<lumo2d::SpriteHierarchy>> hierarchies;
    for ( int j = 0; j < kJointGrid * kJointGrid; ++j )
    {
        const math::v2 position = { ( float( j % kJointGrid ) + 0.5f ) * kJointSpacing,
                                    ( float( j / kJointGrid ) + 0.5f ) * kJointSpacing };
        skeleton->addJoint( position, 0, 1.5f * kJointSpacing );
        hierarchies.emplace_back( new lumo2d::SpriteHierarchy );
        hierarchies.back()->m_localPos = position;
        mesh->addJoint( hierarchies.back() );
    }
    if ( !skeleton->create() || !mesh->setSkeleton( skeleton ) )
        state.SkipWithError( "the skeleton did not bind" );
    mesh->update(); // warm-up

    const long before = AllocationCount();
    long updates = 0;
    for ( auto _ : state )
    {
        for ( size_t j = 0; j < hierarchies.size(); ++j )
            hierarchies[j]->m_localAngle = 0.001f * float( ( updates + long( j ) ) % 100 );
        mesh->update();
        benchmark::DoNotOptimize( mesh->getVertexBuffer()->data() );
        ++updates;
    }
    state.counters["allocs/update"] = double( AllocationCount() - before ) / double( updates );
    state.counters["ns/vertex"] = benchmark::Counter(
        double( updates ) * kGrid * kGrid, benchmark::Counter::kIsRate | benchmark::Counter::kInvert );
}
BENCHMARK( BM_AnimatedMeshUpdate )->Unit( benchmark::kMicrosecond );

} // namespace
