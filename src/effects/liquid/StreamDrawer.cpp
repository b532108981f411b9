/*
 * Keeps a fixed pool of streams and turns the active ones into ribbon quads once a frame. A slot
 * goes from FREE to FED when a stream is made, to DRAWN when generate has built its ribbon, and
 * back to FED when its owner feeds it. A stream still DRAWN at the next generate is popped
 * instead, until its slot returns to the free list, so feeding has to come before generate in a
 * frame.
 */
#include "effects/liquid/StreamDrawer.h"

#include "devtools/GM_Profiler.h"
#include "graphics/GfxDevice.h"
#include "render/NBufferedVertexArrayPresets.h"

#include <algorithm>

namespace fluidtest
{

StreamDrawer::DrawResources StreamDrawer::s_res;

namespace
{
using Vertex = lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4F_TEXCOORD0_4F;

constexpr float kRibbonV = 5.5f;
constexpr float kRibbonHalfWidth = 7.0f; // times min( 2 x width, stream length )
constexpr float kFirstMark = 10.0f;      // running length the first quad's end waits beyond

template <class Stage>
common::StrongHandle<Stage> LoadStage( const common::StrongHandle<zon::VramManager>& vram, const char* name )
{
    common::StrongHandle<Stage> stage( new Stage( vram ) );
    stage->load( name );
    return stage;
}

// Null without a graphics device; the draw passes test the program and skip their quads. Both
// stages must be loaded first, as their shaders are read here.
kel::IntrusivePtr_c<kel::ShaderProgram_c> Link( const zon::CgShader& vertex, const zon::CgShader& fragment )
{
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    return device != nullptr ? device->GetShaderProgram( vertex.getShader(), fragment.getShader() ) : nullptr;
}
} // namespace

void StreamDrawer::InitStreamDrawer( const common::StrongHandle<zon::VramManager>& vram )
{
    using namespace stream_drawer_internal;
    // One handle stands for the whole set: Shutdown empties it with the rest, so the next call
    // loads everything again.
    if ( s_res.ribbonFrag )
        return;
    s_res.ribbonFrag = LoadStage<StreamDrawerRenderFragShader>( vram, "StreamDrawerRender.fpo" );
    s_res.ribbonVert = LoadStage<StreamDrawerRenderVertShader>( vram, "StreamDrawerRender.vpo" );
    s_res.spriteVert = LoadStage<StreamSpriteVert>( vram, "RenderStreamSprite.vpo" );
    s_res.spriteFrag = LoadStage<StreamSpriteFrag>( vram, "RenderStreamSprite.fpo" );
    s_res.ribbonProgram = Link( *s_res.ribbonVert, *s_res.ribbonFrag );
    s_res.spriteProgram = Link( *s_res.spriteVert, *s_res.spriteFrag );
}

void StreamDrawer::Shutdown()
{
    s_res = DrawResources{};
}

StreamDrawer::StreamDrawer( int capacity, const common::StrongHandle<zon::VramManager>& vram )
    : m_capacity( std::clamp( capacity, 0, MAX_CAPACITY ) ), m_streams( std::size_t( m_capacity ) )
{
    InitStreamDrawer( zon::DefaultVramManager::Get() );
    // Ascending pushes leave the highest index at the back: with capacity 3 the first streams get
    // 2, 1 and 0. A freed index also goes to the back, so it is the next one reused.
    for ( int i = 0; i < m_capacity; ++i )
        m_free.push_back( i );
    m_ribbons = common::StrongHandle<lumo2d::NBufferedVertexArray>(
        new lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4F_TEXCOORD0_4F(
            1, VERTICES_PER_STREAM * m_capacity, vram, zon::USAGE_DYNAMIC ) );
    m_spriteQuads = common::StrongHandle<lumo2d::NBufferedVertexArray>(
        new lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4F_TEXCOORD0_4F( 1, 4 * SPRITE_CAPACITY, vram,
                                                                            zon::USAGE_DYNAMIC ) );
    glutils::OffscreenBits::Args args;
    args.depth = true;
    args.readBack = true;
    for ( glutils::OffscreenBits& target : m_targets )
    {
        if ( !target.init( vram, "Stream", TARGET_SIZE, TARGET_SIZE, args ) || !target.getColourTexture() )
            continue;
        zon::Texture2DObject& colour = *target.getColourTexture();
        colour.texParameter( zon::TextureObject::PARAM_MIN_FILTER, 2 );
        colour.texParameter( zon::TextureObject::PARAM_MAG_FILTER, 2 );
        colour.texParameter( zon::TextureObject::PARAM_ADDRESS_U, 1 );
        colour.texParameter( zon::TextureObject::PARAM_ADDRESS_V, 1 );
    }
    // Comes last because it empties both vertex arrays and fills the targets, one of which the
    // first render scans before anything is drawn into it.
    clear();
}

StreamDrawer::~StreamDrawer() = default;

int StreamDrawer::makeStreamObject( math::v2 head, math::v2 tail, float width, int pushes )
{
    if ( m_free.empty() )
        return -1;
    const int index = m_free.back();
    m_free.pop_back();
    StreamObject& stream = m_streams[std::size_t( index )];
    stream.init( width, pushes );
    // FED keeps the next generate from popping the new stream, and makes updateStreamObject refuse
    // it until that generate has run.
    stream.state = StreamObject::FED;
    stream.pushNode( tail );
    stream.pushNode( head );
    m_active.push_back( index );
    return index;
}

int StreamDrawer::updateStreamObject( int index, math::v2 position )
{
    if ( index < 0 || index >= m_capacity )
        return 0;
    StreamObject& stream = m_streams[std::size_t( index )];
    if ( stream.state != StreamObject::DRAWN )
        return 0;
    stream.state = StreamObject::FED;
    return stream.update( position ) ? 1 : 0;
}

void StreamDrawer::generate()
{
    const GM_Profiler::Scope timer( "StreamDrawer::generate" );
    m_ribbons->begin();
    // n moves on only past a kept stream. Freeing copies the last active index into slot n, so the
    // same slot must be looked at again; the order of m_active is not preserved.
    for ( std::size_t n = 0; n < m_active.size(); )
    {
        const int index = m_active[n];
        StreamObject& stream = m_streams[std::size_t( index )];
        if ( stream.state == StreamObject::DRAWN && stream.popNode() )
        {
            stream.state = StreamObject::FREE;
            m_free.push_back( index );
            m_active[n] = m_active.back();
            m_active.pop_back();
            continue;
        }
        putRibbon( stream );
        stream.state = StreamObject::DRAWN;
        ++n;
    }
    m_ribbons->end();
    ageSprites();
}

// Merges short segments: nodes are skipped until the running length exceeds mark by at least the
// stream's width, and the last node closes whatever is left. With width 5 and lengths of 6, nodes
// 1 and 2 give -4 and 2 and are skipped; node 3 gives 18 - 10 = 8, so the first quad spans nodes 0
// to 3. Then mark is 18 and node 4 gives 6, a quad of its own.
void StreamDrawer::putRibbon( const StreamObject& stream )
{
    if ( stream.count < 2 )
        return;
    float total = 0.0f;
    for ( int i = 1; i < stream.count; ++i )
        total += stream.node( i ).length;
    // With width 10, a total of 30 gives 7 x 20 = 140 to each side and a total of 12 gives 84, so
    // a short stream is also narrow.
    const float h = kRibbonHalfWidth * std::min( 2.0f * stream.width, total );
    float running = 0.0f;
    float mark = kFirstMark;
    int k = 0;
    for ( int i = 1; i < stream.count; ++i )
    {
        running += stream.node( i ).length;
        if ( i != stream.count - 1 && running - mark < stream.width )
            continue;
        const StreamNode& from = stream.node( k );
        const StreamNode& to = stream.node( i );
        const math::v2 d = to.position - from.position;
        const math::v4 colour{ d.x, d.y, 1.0f, 1.0f };
        const auto at = [&]( math::v2 p, float side ) {
            return Vertex{ { p.x, p.y, 0.0f, 1.0f }, colour, { side, kRibbonV, 0.0f, 0.0f } };
        };
        // The corners run round the outline. The next quad starts at this node with the same
        // normal and h, so neighbours share an edge.
        const Vertex quad[4] = {
            at( from.position + from.normal * h, 1.0f ), at( to.position + to.normal * h, 1.0f ),
            at( to.position - to.normal * h, 0.0f ), at( from.position - from.normal * h, 0.0f ) };
        if ( m_ribbons->room() < 4 )
            return;
        for ( const Vertex& vertex : quad )
            m_ribbons->pushBack( vertex );
        mark = running;
        k = i;
    }
}

} // namespace fluidtest
