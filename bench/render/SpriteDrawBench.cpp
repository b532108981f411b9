// A steady frame of 10,000 sprites in 50 sheets over 20 sprite managers, both passes drawn
// through the shared quad stream on the null device (recording off). Each manager holds 500
// sprites of 5 sheets, grouped by priority, so a frame binds 100 sheets; every sheet is used by
// two managers. The sprites are made manager by manager and sheet by sheet, or (interleaved:1)
// round robin over managers and sheets, so that the walk meets them scattered in memory. The
// baseline writes the same 256 bytes of vertices per sprite into a buffer from plain sprite
// data. "allocs/frame" counts heap allocations inside the timed loop after a warm-up frame.

#include "core/common/StrId.h"
#include "core/framework/FrameCount.h"
#include "display/ShaderProgram.h"
#include "display/Sprite2D.h"
#include "display/Sprite2DDrawer.h"
#include "display/SpriteInfo.h"
#include "display/SpriteMng.h"
#include "display/Vertex_SpriteQuad.h"
#include "graphics/null/NullDevice.h"
#include "graphics/null/NullShader.h"
#include "render/zon/GlWrap.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int kSprites = 10000;
constexpr int kSheets = 50;
constexpr int kManagers = 20;
constexpr int kSheetsPerManager = 5;

// A null stage whose default block holds the named constant.
kel::IntrusivePtr_c<kel::Shader_c> MakeShader( bool vertex, const char* name, int type )
{
    kel::NullShader_c* shader = new kel::NullShader_c;
    const kel::ConstantInfo_c constant{ 0, type, 1, kel::MakeStrId( name ) };
    shader->GetLayouts().PushBack( kel::ConstantLayout_c() );
    shader->GetLayouts()[0].Create( -1, &constant, 1, vertex, 0 );
    return kel::IntrusivePtr_c<kel::Shader_c>( shader );
}

// The null device, the shared render-state wrapper and quad stream, and the scene.
class SpriteScene
{
public:
    explicit SpriteScene( bool interleaved )
    {
        m_wrap->init();
        m_savedWrap = std::exchange( zon::GlWrap::_context, m_wrap.get() );
        m_drawer.init( 2000, nullptr );
        lumo2d::SpriteMng::_drawer = &m_drawer;

        common::StrongHandle<cg_internal::VertexProgram> vertex(
            new cg_internal::VertexProgram( 0, 1, 0, nullptr ) );
        vertex->load( MakeShader( true, "_ModelviewProjection", kel::kConstantFloat4x4 ) );
        vertex->m_matrixNames[0].Set( "ModelviewProjection" );
        common::StrongHandle<cg_internal::FragmentProgram> fragment(
            new cg_internal::FragmentProgram( 0, 0, 1, nullptr ) );
        fragment->load( MakeShader( false, "_Tint", kel::kConstantFloat4 ) );
        for ( int s = 0; s < kSheets; ++s )
        {
            common::StrongHandle<zon::Texture2DObject> texture( new zon::Texture2DObject( nullptr ) );
            texture->allocBuffer2D( 4, 4, 17, 1, 3, 1, {} );
            common::StrongHandle<lumo2d::SpriteInfo> sheet( new lumo2d::SpriteInfo );
            sheet->m_vertProgram = vertex;
            sheet->m_fragProgram = fragment;
            sheet->setTex( 0, texture );
            sheet->m_tileNumX = 4;
            sheet->m_tileNumY = 2;
            sheet->m_srcWidth = 128;
            sheet->m_srcHeight = 64;
            m_sheets.push_back( sheet );
        }
        for ( int m = 0; m < kManagers; ++m )
            m_managers.emplace_back( new lumo2d::SpriteMng( nullptr ) );
        for ( int i = 0; i < kSprites; ++i )
        {
            constexpr int kPerManager = kSprites / kManagers;
            const int manager = interleaved ? i % kManagers : i / kPerManager;
            const int local = interleaved ? ( i / kManagers ) % kSheetsPerManager
                                          : ( i % kPerManager ) / ( kPerManager / kSheetsPerManager );
            const int sheet = ( manager * kSheetsPerManager / 2 + local ) % kSheets;
            common::StrongHandle<lumo2d::Sprite2D> sprite(
                new lumo2d::Sprite2D( m_sheets[size_t( sheet )], m_managers[size_t( manager )] ) );
            sprite->setPriority( unsigned( local ) );
            sprite->m_pos[0] = float( i % 100 ) * 19.2f;
            sprite->m_pos[1] = float( i / 100 ) * 10.8f;
            sprite->m_angle = float( i % 7 ) * 0.1f;
            sprite->m_frame = float( i % 8 );
            m_sprites.push_back( sprite );
        }
    }

    ~SpriteScene()
    {
        m_sprites.clear();
        m_managers.clear();
        m_sheets.clear();
        lumo2d::SpriteMng::_drawer = nullptr;
        lumo2d::SpriteMng::s_rendering_pass = 0;
        m_drawer.release();
        zon::GlWrap::_context = m_savedWrap;
    }

    void DrawFrame()
    {
        framework::IncrFrameCount();
        for ( int pass = 0; pass < 2; ++pass )
        {
            lumo2d::SpriteMng::s_rendering_pass = pass;
            for ( const common::StrongHandle<lumo2d::SpriteMng>& manager : m_managers )
                manager->draw( nullptr );
        }
    }

private:
    std::unique_ptr<kel::NullDevice_c> m_device{ kel::NullDevice_c::Create() };
    common::StrongHandle<zon::GlWrap> m_wrap{ new zon::GlWrap };
    zon::GlWrap* m_savedWrap = nullptr;
    lumo2d::Sprite2DDrawer m_drawer;
    std::vector<common::StrongHandle<lumo2d::SpriteInfo>> m_sheets;
    std::vector<common::StrongHandle<lumo2d::SpriteMng>> m_managers;
    std::vector<common::StrongHandle<lumo2d::Sprite2D>> m_sprites;
};

void ReportPerSprite( benchmark::State& state, long frames, long allocations )
{
    state.counters["allocs/frame"] = double( allocations ) / double( frames );
    state.counters["ns/sprite"] = benchmark::Counter(
        double( frames ) * kSprites, benchmark::Counter::kIsRate | benchmark::Counter::kInvert );
}

void BM_SpriteManagersFrame( benchmark::State& state )
{
    SpriteScene scene( state.range( 0 ) != 0 );
    scene.DrawFrame(); // warm-up: the stream grows to the frame's quads
    const long before = AllocationCount();
    long frames = 0;
    for ( auto _ : state )
    {
        scene.DrawFrame();
        ++frames;
    }
    ReportPerSprite( state, frames, AllocationCount() - before );
}
BENCHMARK( BM_SpriteManagersFrame )
    ->ArgName( "interleaved" )
    ->Arg( 0 )
    ->Arg( 1 )
    ->Unit( benchmark::kMicrosecond );

// What a sprite carries into its quad.
struct PlainSprite
{
    float pos[2], depth, angle, color[4], scale[2], pivot[2], frame;
};

void BM_SpriteVerticesBaseline( benchmark::State& state )
{
    std::vector<PlainSprite> sprites( kSprites );
    for ( int i = 0; i < kSprites; ++i )
        sprites[size_t( i )] = { { float( i % 100 ), float( i / 100 ) },
                                 0,
                                 0.1f,
                                 { 1, 1, 1, 1 },
                                 { 1, 1 },
                                 { 0, 0 },
                                 float( i % 8 ) };
    std::vector<lumo2d::Vertex_SpriteQuad> buffer( size_t( kSprites ) * 4 );
    const float corners[4][2] = { { -1, 1 }, { 1, 1 }, { 1, -1 }, { -1, -1 } };
    const long before = AllocationCount();
    long frames = 0;
    for ( auto _ : state )
    {
        lumo2d::Vertex_SpriteQuad* out = buffer.data();
        for ( const PlainSprite& s : sprites )
        {
            const float u = float( int( s.frame ) % 4 ) * 0.25f;
            const float v = float( ( int( s.frame ) / 4 ) % 2 ) * 0.5f;
            for ( int c = 0; c < 4; ++c, ++out )
                *out = { { s.pos[0], s.pos[1], s.depth, s.angle },
                         { s.color[0], s.color[1], s.color[2], s.color[3] },
                         { corners[c][0] * 16.0f * s.scale[0], corners[c][1] * 16.0f * s.scale[1], s.pivot[0],
                           s.pivot[1] },
                         { u, v, u + 0.25f, v } };
        }
        benchmark::DoNotOptimize( buffer.data() );
        benchmark::ClobberMemory();
        ++frames;
    }
    ReportPerSprite( state, frames, AllocationCount() - before );
}
BENCHMARK( BM_SpriteVerticesBaseline )->Unit( benchmark::kMicrosecond );
} // namespace
