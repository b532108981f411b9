/*
 * Collects turned, textured quads on the CPU and draws them in one call with a program shared by
 * all drawers. A fill runs begin, putCircle for each sprite, then end, which uploads it; render
 * draws what was uploaded, so it comes after end. The world origin and size matter only in render,
 * where they become a matrix for the shader.
 */
#include "liquid/drawers/RockDecoDrawer.h"

#include "core/common/StrId.h"
#include "core/maths/Matrix.h"
#include "graphics/DrawBundles.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/glutils/DebugMarker.h"
#include "render/glutils/ProgramConstants.h"
#include "render/kel_cgbase.h"
#include "render/zon/GlWrap.h"

#include <cmath>

namespace fluidtest
{

RockDecoDrawer::DrawResources RockDecoDrawer::s_res;

namespace
{

using Vertex = lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4F_TEXCOORD0_4F;

// Maps a point after the model-view to its 0 .. 1 place in the world rectangle.
math::matrix WorldToScene( math::v2 origin, math::v2 size )
{
    math::matrix scale = math::matrix::IDENTITY;
    scale.at( 0, 0 ) = 1.0f / size.x;
    scale.at( 1, 1 ) = 1.0f / size.y;
    math::matrix translation = math::matrix::IDENTITY;
    translation.at( 0, 3 ) = -origin.x;
    translation.at( 1, 3 ) = -origin.y;
    // The translation applies first, then the scale: with origin 10 and width 20, x = 20 becomes (
    // 20 - 10 ) / 20 = 0.5. Neither size may be 0.
    return scale * translation;
}

} // namespace

void RockDecoDrawer::InitRockDecoDrawer( [[maybe_unused]] const common::StrongHandle<zon::VramManager>& vram )
{
    if ( !s_res.program )
        s_res.program =
            framework::cgbase::loadProgramPair( "RockDrawerDecoRender.vpo", "RockDrawerDecoRender.fpo" );
}

void RockDecoDrawer::Shutdown()
{
    s_res.program = nullptr;
}

RockDecoDrawer::RockDecoDrawer( int capacity, float worldWidth, float worldHeight,
                                const common::StrongHandle<zon::VramManager>& vram )
    : m_capacity( capacity > 0 ? capacity : 0 ), m_worldSize{ worldWidth, worldHeight }, m_vram( vram )
{
    // Loads only while no program is held, so building a drawer after Shutdown loads it again.
    InitRockDecoDrawer( zon::DefaultVramManager::Get() );
    m_vertices = common::StrongHandle<lumo2d::NBufferedVertexArray>( new lumo2d::NBufferedVertexArray(
        1, 4 * m_capacity, m_vram, zon::VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F,
        zon::USAGE_DYNAMIC ) );
}

RockDecoDrawer::~RockDecoDrawer() = default;

void RockDecoDrawer::begin()
{
    m_vertices->begin();
}

void RockDecoDrawer::end()
{
    m_vertices->end();
}

// size is the distance from the centre to each corner, not half a side. At angle 0 and size 2 the
// first corner is ( x - 2, y ), so the quad stands on a corner; at pi / 4 its sides follow the
// axes.
void RockDecoDrawer::putCircle( math::v2 centre, float size, const math::v4& colour, float angle,
                                const math::v4& rectangle, float extra )
{
    // Tests for all four corners at once, so a quad is stored whole or not at all.
    if ( m_vertices->room() < 4 )
        return;
    const float c = std::cos( angle ) * size;
    const float t = std::sin( angle ) * size;
    const float left = rectangle.x;
    const float right = rectangle.x + rectangle.z;
    // The atlas measures from the top edge but v grows upwards: top 0.5 and height 0.125 give v
    // from 0.5 down to 0.375.
    const float top = 1.0f - rectangle.y;
    const float bottom = 1.0f - rectangle.y - rectangle.w;
    const auto put = [&]( float x, float y, float u, float v ) {
        m_vertices->pushBack( Vertex{ { x, y, 0.0f, 1.0f }, colour, { u, v, extra, 0.0f } } );
    };
    put( centre.x - c, centre.y - t, left, top );
    put( centre.x + t, centre.y - c, right, top );
    put( centre.x + c, centre.y + t, right, bottom );
    put( centre.x - t, centre.y + c, left, bottom );
}

void RockDecoDrawer::render( [[maybe_unused]] TrivialFluidManager& manager,
                             const common::StrongHandle<zon::TextureObject>& rocks, float z )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    // Returns before pushMatrix, so the stack stays balanced.
    if ( wrap == nullptr || !m_texture || !rocks || !s_res.program )
        return;
    const glutils::DebugMarker marker( *wrap, " rock draw deco" );
    wrap->pushMatrix();
    wrap->translate( 0.0f, 0.0f, z );
    wrap->blendFunc( zon::SRC_ALPHA, zon::ONE_MINUS_SRC_ALPHA );

    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->BindShaderProgram( s_res.program );
    kel::ConstantBuffer_c& vertex = context->ReserveVertexConstants( -1, -1 );
    // Read after the translate so that z is part of it.
    const math::matrix modelviewProjection = glutils::ModelviewProjection( *wrap );
    glutils::SetConstant( vertex, "_MVP", modelviewProjection.m, int( sizeof( modelviewProjection.m ) ) );
    const math::matrix toScene =
        ( WorldToScene( m_worldOrigin, m_worldSize ) * wrap->getStack( zon::MODELVIEW ).top().matrix )
            .transpose();
    glutils::SetConstant( vertex, "_ToSceneMtx", toScene.m, int( sizeof( toScene.m ) ) );
    vertex.Commit();

    m_texture->bind_to_unit( 0 );
    rocks->bind_to_unit( 1 );
    // A count of -1 takes the whole current fill, limited to the vertices end has uploaded.
    m_vertices->render( kel::kQuads, 0, -1, 0 );
    zon::TextureObject::unbind_unit( 1 );
    zon::TextureObject::unbind_unit( 0 );

    wrap->blendFunc( zon::SRC_ALPHA, zon::ONE_MINUS_SRC_ALPHA );
    wrap->popMatrix();
}

} // namespace fluidtest
