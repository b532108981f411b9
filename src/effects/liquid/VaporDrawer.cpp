/*
 * Collects vapour quads in a vertex array, merges them into an offscreen picture and lays that
 * picture over the scene. A fill runs begin, putCircle for the quads, then end; render then
 * refreshes the offscreen picture and drawOffscreen composites it. The drawers share two programs,
 * loaded by the constructor, while each has its own vertices, colours and target. Drawing goes
 * through the current GlWrap context and is skipped without one.
 */
#include "effects/liquid/VaporDrawer.h"

#include "core/common/StrId.h"
#include "core/maths/Matrix.h"
#include "graphics/BlendState.h"
#include "graphics/DrawBundles.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/glutils/DebugMarker.h"
#include "render/glutils/ProgramConstants.h"
#include "render/kel_cgbase.h"
#include "render/zon/GlWrap.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace fluidtest
{

VaporDrawer::DrawResources VaporDrawer::s_res;

namespace
{
using Vertex = lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4F_TEXCOORD0_4F;

constexpr int kVerticesPerQuad = 4;

// The vertical orientation of render targets: -1 on OpenGL.
float TargetOrientation()
{
    // Without a device the OpenGL orientation is assumed.
    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    return device != nullptr ? device->GetRenderTargetFlip() : -1.0f;
}

// Colour and alpha have separate factors but share one blend function.
void SetBlend( zon::GlWrap& wrap, int srcColour, int destColour, int srcAlpha, int destAlpha, int function )
{
    wrap.m_blendDesc.SetBlendModes( srcColour, destColour, srcAlpha, destAlpha, function, function );
    wrap.dropBlendState();
}
} // namespace

void VaporDrawer::InitVaporDrawer( [[maybe_unused]] const common::StrongHandle<zon::VramManager>& vram )
{
    // Only the render program is tested, so while it is empty each new drawer tries both loads
    // again.
    if ( s_res.render )
        return;
    s_res.render = framework::cgbase::loadProgramPair( "VaporDrawerRender.vpo", "VaporDrawerRender.fpo" );
    s_res.offscreen = framework::cgbase::loadProgramPair( "lib/zon/default.vpo", "VaporDrawerOffscreen.fpo" );
}

void VaporDrawer::Shutdown()
{
    // Drawers may outlive this: render then only clears their target and drawOffscreen does
    // nothing, until a newly built drawer loads the programs again.
    s_res = DrawResources{};
}

// The clamp turns a negative capacity into 0 and keeps capacity x 4 vertices within an int. m_vram
// is set in the initialiser list because initOffscreen reads it.
VaporDrawer::VaporDrawer( int capacity, int referenceWidth, int referenceHeight, int offscreenWidth,
                          int offscreenHeight, const common::StrongHandle<zon::VramManager>& vram )
    : m_capacity( std::clamp( capacity, 0, INT_MAX / kVerticesPerQuad ) ), m_referenceWidth( referenceWidth ),
      m_referenceHeight( referenceHeight ), m_offscreenWidth( offscreenWidth ),
      m_offscreenHeight( offscreenHeight ), m_vram( vram )
{
    InitVaporDrawer( vram );
    m_vertices = common::StrongHandle<lumo2d::NBufferedVertexArray>(
        new lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4F_TEXCOORD0_4F( 1, m_capacity * kVerticesPerQuad,
                                                                            vram, zon::USAGE_DYNAMIC ) );
    initOffscreen();
    m_vertices->clear();
}

VaporDrawer::~VaporDrawer() = default;

void VaporDrawer::initOffscreen()
{
    // The target then stays uninitialised, which render tests for before it draws.
    if ( m_offscreenWidth == 0 )
        return;
    glutils::OffscreenBits::Args args;
    // No depth buffer is needed: the quads are merged by maximum, which gives the same result in
    // whatever order they come.
    args.depth = false;
    args.colour = true;
    args.readBack = false;
    m_vapor.init( m_vram, "Vapor", m_offscreenWidth, m_offscreenHeight, args );
}

void VaporDrawer::clear()
{
    m_vertices->clear();
}

void VaporDrawer::begin()
{
    m_vertices->begin();
}

void VaporDrawer::end()
{
    m_vertices->end();
}

void VaporDrawer::putCircle( math::v2 position, float halfSize, const math::v4& colour, math::v2 random,
                             int atlasColumn )
{
    // Room for all four vertices is checked first, so a quad is stored whole or not at all.
    if ( m_vertices->room() < kVerticesPerQuad )
        return;
    // The factor stays below 3 so that random.y = 1 still gives row 2; 0.5 gives 1.4995 and so row
    // 1.
    const float row = std::trunc( random.y * 2.999f );
    const float u0 = 0.5f * float( atlasColumn );
    const float u1 = u0 + 0.5f;
    // Rows count down from v = 1: row 1 spans 0.75 to 0.5, and the lowest quarter of the atlas is
    // not used.
    const float v0 = 1.0f - 0.25f * row;
    const float v1 = 1.0f - 0.25f * ( row + 1.0f );
    const float x = position.x;
    const float y = position.y;
    const float s = halfSize;
    // u grows along y and v along x, so the atlas cell appears turned by a quarter. All four
    // vertices carry the same colour.
    const Vertex quad[kVerticesPerQuad] = {
        { { x + s, y - s, 0.0f, 1.0f }, colour, { u0, v0, 0.0f, 0.0f } },
        { { x + s, y + s, 0.0f, 1.0f }, colour, { u1, v0, 0.0f, 0.0f } },
        { { x - s, y + s, 0.0f, 1.0f }, colour, { u1, v1, 0.0f, 0.0f } },
        { { x - s, y - s, 0.0f, 1.0f }, colour, { u0, v1, 0.0f, 0.0f } },
    };
    for ( const Vertex& vertex : quad )
        m_vertices->pushBack( vertex );
}

void VaporDrawer::beginOffscreen( glutils::OffscreenBits& target )
{
    // The context is used without a test here; render has already returned if there is none.
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    target.begin( nullptr, nullptr );
    wrap.pushAttrib();
    wrap.enable( zon::TEXTURE_2D );
    wrap.enable( zon::BLEND );
    for ( int cap : { int( zon::DEPTH_TEST ), int( zon::ALPHA_TEST ), 260, 265 } )
        wrap.disable( cap );
}

void VaporDrawer::endOffscreen( glutils::OffscreenBits& target )
{
    // Undone in reverse order of beginOffscreen: the attributes were pushed after the target
    // began, so they are popped before it ends.
    zon::GlWrap::_context->popAttrib();
    target.end();
}

void VaporDrawer::render( [[maybe_unused]] TrivialFluidManager& manager )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr || !m_vapor.isInitialised() )
        return;
    beginOffscreen( m_vapor );
    {
        const glutils::DebugMarker marker( *wrap, "VaporDrawer::renderOffscreen" );
        // Alpha writes must be on before the clear, because the colour mask applies to clearing
        // too.
        wrap->colorMask( true, true, true, true );
        wrap->clearColor( 0.0f, 0.0f, 0.0f, 0.0f );
        wrap->clear( zon::COLOR_BUFFER_BIT );
        // Overlapping quads keep the larger value per channel: 0.3 over 0.5 leaves 0.5, not 0.8,
        // so dense vapour does not add up to white.
        SetBlend( *wrap, kel::kBlendOne, kel::kBlendOne, kel::kBlendOne, kel::kBlendOne, kel::kBlendMax );
        wrap->color( { 1.0f, 1.0f, 1.0f, 1.0f } );
        if ( s_res.render && m_texture )
        {
            kel::GfxContext_c* context = kel::GfxContext_c::Get();
            context->BindShaderProgram( s_res.render );
            m_texture->bind_to_unit( 0 );
            kel::ConstantBuffer_c& vertex = context->ReserveVertexConstants( -1, -1 );
            math::matrix modelviewProjection = glutils::ModelviewProjection( *wrap );
            // With an orientation of -1, which is also the fallback, the matrix is sent unchanged.
            if ( TargetOrientation() > 0.0f )
                for ( int i = 4; i < 8; ++i )
                    modelviewProjection.m[i] = -modelviewProjection.m[i];
            glutils::SetConstant( vertex, "_MVP", modelviewProjection.m,
                                  int( sizeof( modelviewProjection.m ) ) );
            // The constants are committed before the draw that depends on them.
            vertex.Commit();
            renderQuads( manager );
            zon::TextureObject::unbind_unit( 0 );
        }
        // Done even when no quads were drawn, so both paths leave the same state: ordinary alpha
        // blending for colour, with alpha writes off. The factors zero and one would keep the
        // target's alpha as well.
        wrap->colorMask( true, true, true, false );
        SetBlend( *wrap, kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha, kel::kBlendZero, kel::kBlendOne,
                  kel::kBlendAdd );
    }
    endOffscreen( m_vapor );
}

void VaporDrawer::renderQuads( [[maybe_unused]] TrivialFluidManager& manager )
{
    // Program, texture and matrix must already be bound, as render does just before this call.
    m_vertices->render( kel::kQuads, 0, -1, 0 );
}

void VaporDrawer::drawOffscreen( const common::StrongHandle<zon::TextureObject>& texture, float depth )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    // The quad count is that of the current fill, so an empty fill leaves the scene untouched even
    // if the target exists.
    if ( m_vertices->size() == 0 || wrap == nullptr || !s_res.offscreen || !texture ||
         !m_vapor.getColourTexture() )
        return;
    const glutils::DebugMarker marker( *wrap, "VaporDrawer::drawOffscreen" );
    wrap->pushAttrib();
    wrap->enable( zon::TEXTURE_2D );
    wrap->enable( zon::BLEND );
    // Unlike in beginOffscreen, the depth test is not switched off here but stays as the caller
    // set it.
    for ( int cap : { int( zon::ALPHA_TEST ), 260, 265 } )
        wrap->disable( cap );

    const float h = TargetOrientation();
    wrap->matrixMode( zon::PROJECTION );
    wrap->pushMatrix();
    // An orientation of -1 passes -1 and 1 as the vertical limits; 1 swaps them and mirrors the
    // picture vertically.
    wrap->loadMatrix( math::matrix::Ortho( -1.0f, 1.0f, h, -h, -1.0f, 1.0f ) );
    wrap->matrixMode( zon::MODELVIEW );
    wrap->pushMatrix();
    wrap->loadIdentity();
    // Depth enters only through this shift, against near and far planes at -1 and 1.
    wrap->translate( 0.0f, 0.0f, -depth );

    wrap->color( { 1.0f, 1.0f, 1.0f, 1.0f } );
    wrap->colorMask( true, true, true, false );
    SetBlend( *wrap, kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha, kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha,
              kel::kBlendAdd );

    kel::ConstantBuffer_c& pixel =
        glutils::BindWithModelviewProjection( *wrap, s_res.offscreen, "_ModelviewProjection" );
    // Two neighbouring colours are sent from the start of each row: _Param0 takes columns 0 and 1
    // of row 0, _Param1 those of row 1.
    glutils::SetConstant( pixel, "_Param0", &m_colours[0][0], int( 2 * sizeof( math::v4 ) ) );
    glutils::SetConstant( pixel, "_Param1", &m_colours[1][0], int( 2 * sizeof( math::v4 ) ) );
    pixel.Commit();

    m_vapor.getColourTexture()->bind_to_unit( 0 );
    texture->bind_to_unit( 1 );
    wrap->drawQuad();
    // Unbound after the draw, so the vapour picture is not still bound for reading when the next
    // render draws into it.
    zon::TextureObject::unbind_unit( 1 );
    zon::TextureObject::unbind_unit( 0 );

    // Each matrix mode has its own stack, so the mode is selected before each pop. The modelview
    // mode is left selected.
    wrap->matrixMode( zon::PROJECTION );
    wrap->popMatrix();
    wrap->matrixMode( zon::MODELVIEW );
    wrap->popMatrix();
    wrap->popAttrib();
}

} // namespace fluidtest
