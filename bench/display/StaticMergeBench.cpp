// Merging 1,000 static prebuilt meshes of 36 vertices each (four infos, half coloured by their
// vertices, half by their palettes) on the null device: the merge's one-time cost, and a frame of
// the manager's depth-writing pass over the meshes unmerged and merged. "draws/frame" is the
// number of device draw calls of one frame ("Draw" lines of the device's log; the null device
// logs each as an indexed draw as well, which is not counted), recorded before the timed loop.

#include "display/BufferedVertex.h"
#include "display/SpriteMng.h"
#include "graphics/null/NullDevice.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/zon/VertexLayout.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>
#include <vector>

namespace
{

constexpr int kMeshes = 1000;
// Mesh m uses info m % kInfos, so each of the four infos is shared by 250 meshes.
constexpr int kInfos = 4;
constexpr int kTriangles = 12;

using InfoHandle = common::StrongHandle<lumo2d::BufferedVertexInfo>;
using MeshHandle = common::StrongHandle<lumo2d::BufferedVertex>;

// Builds one static array of 36 vertices. The two layouts differ in type but are returned through
// their common base handle. In both, end() must follow the last pushBack.
common::StrongHandle<lumo2d::NBufferedVertexArray> MeshArray( bool coloured )
{
    const common::StrongHandle<zon::VramManager> vram = zon::DefaultVramManager::Get();
    if ( coloured )
    {
        common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H> array(
            new lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H( 1, 3 * kTriangles, vram,
                                                                   zon::USAGE_STATIC ) );
        for ( int v = 0; v < 3 * kTriangles; ++v )
            array->pushBack(
                { { float( v % 5 ), float( v % 7 ), 0, 1 }, zon::halfv4( math::v4{ 1, 0.5f, 0.25f, 1 } ) } );
        array->end();
        return array;
    }
    common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F> array(
        new lumo2d::NBufferedVertexArray_POSITION_4F( 1, 3 * kTriangles, vram, zon::USAGE_STATIC ) );
    for ( int v = 0; v < 3 * kTriangles; ++v )
        array->pushBack( { { float( v % 5 ), float( v % 7 ), 0, float( v % 8 ) } } );
    array->end();
    return array;
}

// The meshes registered with one manager, spread over a grid with their own placements.
class MergeScene
{
public:
    // Infos are completed first because each mesh takes one at construction. All infos share one
    // vertex and one fragment program, the same pair that merge() lists, and differ in their
    // vertex arrays: infos 0 and 2 are coloured, 1 and 3 are not.
    MergeScene()
    {
        for ( int i = 0; i < kInfos; ++i )
        {
            InfoHandle info( new lumo2d::BufferedVertexInfo );
            info->m_depthMode = lumo2d::BindableObject::DEPTH_TEST_WRITE;
            info->m_mergeable = true;
            info->setVertProgram( m_vp );
            info->setFragProgram( m_fp );
            info->setVertexBufferArray( info->addVertexBuffer(), MeshArray( i % 2 == 0 ) );
            m_infos.push_back( info );
        }
        for ( int m = 0; m < kMeshes; ++m )
        {
            MeshHandle mesh( new lumo2d::BufferedVertex( m_infos[size_t( m % kInfos )], m_manager ) );
            mesh->m_pos[0] = float( m % 40 ) * 20.0f;
            // Integer division gives the row, in a grid of 40 columns by 25 rows. Mesh 85 lands in
            // column 5, row 2, at (100, 40), with angle 0.7, x scale 1.25 and info 1.
            mesh->m_pos[1] = float( m / 40 ) * 20.0f;
            mesh->m_angle = float( m % 13 ) * 0.1f;
            mesh->m_scale[0] = 1.0f + float( m % 3 ) * 0.25f;
            mesh->m_scale[1] = 1.0f;
            mesh->m_pivot[0] = 2.0f;
            m_meshes.push_back( mesh );
        }
    }
    // Drops the scene's handles to the meshes, then the infos, then the manager, before the shared
    // vertex array specs are shut down. The programs and the device are members released after
    // this body.
    ~MergeScene()
    {
        m_meshes.clear();
        m_infos.clear();
        m_manager = nullptr;
        zon::VertexArraySpec::Shutdown();
    }

    void merge()
    {
        m_manager->mergeStaticObj( zon::DefaultVramManager::Get(), { m_vp }, { m_fp }, m_mergeVp, m_fp );
    }
    // The merged meshes go and the members come back.
    void unmerge()
    {
        m_manager->clearMergedStaticObj();
        // Merged objects are cleared first, then every mesh is attached to the manager again, so
        // the next merge() starts from the full set of 1,000.
        for ( const MeshHandle& mesh : m_meshes )
            mesh->setManager( m_manager );
    }
    void drawFrame()
    {
        // The pass is a static shared by all managers, so it is set before each draw to make every
        // frame start from pass 0.
        lumo2d::SpriteMng::s_rendering_pass = 0;
        m_manager->draw( nullptr );
    }
    // Records a single frame and counts its log lines. Recording is switched off and the log
    // emptied again before returning, so later timed frames do not pay for logging.
    int drawsPerFrame()
    {
        m_device->SetRecording( true );
        m_device->ClearLog();
        drawFrame();
        int draws = 0;
        for ( const kel::String_c& line : m_device->GetLog() )
            draws += std::string_view( line.c_str() ).starts_with( "Draw " ) ? 1 : 0;
        m_device->SetRecording( false );
        m_device->ClearLog();
        return draws;
    }
    size_t merged() const { return m_manager->m_merged.size(); }

private:
    // Declared first, so the device exists before the manager and programs are created and is
    // destroyed after them, since members go in reverse order.
    std::unique_ptr<kel::NullDevice_c> m_device{ kel::NullDevice_c::Create() };
    common::StrongHandle<lumo2d::SpriteMng> m_manager{ new lumo2d::SpriteMng( nullptr ) };
    common::StrongHandle<cg_internal::VertexProgram> m_vp{
        new cg_internal::VertexProgram( 0, 2, 0, zon::DefaultVramManager::Get() ) };
    common::StrongHandle<cg_internal::VertexProgram> m_mergeVp{
        new cg_internal::VertexProgram( 0, 2, 0, zon::DefaultVramManager::Get() ) };
    common::StrongHandle<cg_internal::FragmentProgram> m_fp{
        new cg_internal::FragmentProgram( 0, 0, 0, zon::DefaultVramManager::Get() ) };
    std::vector<InfoHandle> m_infos;
    std::vector<MeshHandle> m_meshes;
};

void BM_MergeStaticMeshes( benchmark::State& state )
{
    MergeScene scene;
    for ( auto _ : state )
    {
        // Restoring the unmerged state is kept out of the timing. On the first iteration nothing
        // has been merged yet and the call only reattaches the meshes.
        state.PauseTiming();
        scene.unmerge();
        state.ResumeTiming();
        scene.merge();
    }
    state.counters["merged meshes"] = double( scene.merged() );
    // The rate is meshes per second, and inverting it gives seconds per mesh. For 200 iterations
    // in 0.02 s, 200,000 meshes make 10,000,000 per second, or 100 ns each.
    state.counters["ns/mesh"] = benchmark::Counter(
        double( state.iterations() ) * kMeshes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert );
}
BENCHMARK( BM_MergeStaticMeshes )->Unit( benchmark::kMicrosecond );

// Shared body of both frame benchmarks, so merging before the first draw is the only difference
// between them. The draw count is taken after the warm-up and before the loop, on a frame like the
// timed ones.
void StaticMeshFrames( benchmark::State& state, bool merged )
{
    MergeScene scene;
    if ( merged )
        scene.merge();
    scene.drawFrame(); // warm-up: the lists are built
    state.counters["draws/frame"] = double( scene.drawsPerFrame() );
    for ( auto _ : state )
        scene.drawFrame();
}

void BM_StaticMeshesUnmergedFrame( benchmark::State& state )
{
    StaticMeshFrames( state, false );
}
BENCHMARK( BM_StaticMeshesUnmergedFrame )->Unit( benchmark::kMicrosecond );

void BM_StaticMeshesMergedFrame( benchmark::State& state )
{
    StaticMeshFrames( state, true );
}
BENCHMARK( BM_StaticMeshesMergedFrame )->Unit( benchmark::kMicrosecond );

} // namespace
