// The rock drawer's GPU passes: the splats into "Rocks" and "RocksExt", the binarised
// "RocksBW", the rock layer and the ice highlight bands.

#include "effects/liquid/RockDrawer.h"

#include "core/common/StrId.h"
#include "graphics/DrawBundles.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "graphics/SamplerState.h"
#include "render/glutils/DebugMarker.h"
#include "render/glutils/ProgramConstants.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"
#include "terrain/OffscreenPassState.h"

#include <cmath>

namespace fluidtest
{

namespace
{

// Capabilities every rock pass switches off besides the depth test.
constexpr int OFF_CAPS[] = { 257, 260, 265 };
// Scroll measure: x translation times this aspect minus y translation.
constexpr float SCROLL_ASPECT = 1.7777778f;

// Returns a transposed copy; drawBand sends it as _MV.
math::matrix StateMatrix( zon::GlWrap& wrap, zon::StateMatrix which )
{
    math::matrix m;
    wrap.getStateMatrix( m, which, zon::MATRIX_TRANSPOSE );
    return m;
}

// Default texture and blending on, the rock passes' capabilities off.
void LayerState( zon::GlWrap& wrap )
{
    wrap.enable( zon::TEXTURE_2D );
    wrap.enable( zon::BLEND );
    for ( int cap : OFF_CAPS )
        wrap.disable( cap );
}

// An empty handle leaves its unit as it was, so a pass may run with only one of the two bound.
void BindPair( const common::StrongHandle<zon::Texture2DObject>& unit0,
               const common::StrongHandle<zon::Texture2DObject>& unit1 )
{
    if ( unit0 )
        unit0->bind_to_unit( 0 );
    if ( unit1 )
        unit1->bind_to_unit( 1 );
}

// Frees both units so that the rock targets are not still bound as inputs when a later pass
// renders into them.
void UnbindPair()
{
    zon::TextureObject::unbind_unit( 1 );
    zon::TextureObject::unbind_unit( 0 );
}

} // namespace

// Must be paired with endOffscreen, which undoes the steps in reverse: the pass state is popped
// while the target is still bound, then the target ends.
void RockDrawer::beginOffscreen( glutils::OffscreenBits& target, const math::matrix& projection )
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    target.begin( nullptr, nullptr );
    PushOffscreenPassState( wrap, projection );
    LayerState( wrap );
    wrap.disable( zon::DEPTH_TEST );
}

void RockDrawer::endOffscreen( glutils::OffscreenBits& target )
{
    PopOffscreenPassState( *zon::GlWrap::_context );
    target.end();
}

void RockDrawer::splatPass( const char* marker, glutils::OffscreenBits& target,
                            const math::matrix& projection,
                            const kel::IntrusivePtr_c<kel::ShaderProgram_c>& program )
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    const glutils::DebugMarker pass( wrap, marker );
    beginOffscreen( target, projection );
    wrap.clearColor( 0.0f, 0.0f, 0.0f, 0.0f );
    // Needed because the splats blend by maximum: over the last step's picture a value could only
    // grow, and rocks that moved would leave trails. It also means that a missing program leaves
    // an empty target, not a stale one.
    wrap.clear( zon::COLOR_BUFFER_BIT );
    wrap.blendFunc( zon::ONE, zon::ONE );
    // Overlapping rocks keep the larger value in each channel: 0.3 over 0.7 stays 0.7 where adding
    // would give 1. The result therefore does not depend on the order of the quads.
    wrap.blendEquation( zon::FUNC_MAX );
    if ( program )
    {
        glutils::BindWithModelviewProjection( wrap, program, "_MVP" );
        // render has already checked that the falloff texture exists before it starts the passes.
        s_res.falloff->bind_to_unit( 0 );
        m_vertices->render( kel::kQuads, 0, -1, 0 );
        zon::TextureObject::unbind_unit( 0 );
    }
    endOffscreen( target );
}

void RockDrawer::binarizePass()
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    const glutils::DebugMarker pass( wrap, "rock draw binarize" );
    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    // Where the device reports a negative flip, bottom and top of the projection change places, so
    // the mask is drawn the other way up. Without a device the usual orientation is used.
    const float sign = device != nullptr ? device->GetRenderTargetFlip() : 1.0f;
    beginOffscreen( m_rocksBW, math::matrix::Ortho( -1.0f, 1.0f, -sign, sign, -1.0f, 1.0f ) );
    // beginOffscreen has just switched blending on through LayerState. The mask must replace what
    // is in the target, so blending goes off and the maximum equation of the splats is put back to
    // add.
    wrap.disable( zon::BLEND );
    wrap.blendFunc( zon::ONE, zon::ZERO );
    wrap.blendEquation( zon::FUNC_ADD );
    if ( s_res.binarize )
    {
        glutils::BindWithModelviewProjection( wrap, s_res.binarize, "_MVP" );
        // Reads both splat targets, so it has to follow both splat passes.
        BindPair( m_rocks.getColourTexture(), m_rocksExt.getColourTexture() );
        wrap.drawQuad();
    }
    endOffscreen( m_rocksBW );
    UnbindPair();
}

// The passes need a context, the falloff texture and initialised targets. The bands advance
// without them, so their timing does not depend on whether anything was drawn.
void RockDrawer::render( [[maybe_unused]] TrivialFluidManager& manager, [[maybe_unused]] float unused )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap != nullptr && s_res.falloff && m_rocks.isInitialised() )
    {
        // Maps the world rectangle onto the whole target: with an origin x of 10 and a width of
        // 20, world x from 10 to 30 spans it from side to side.
        const math::matrix world =
            math::matrix::Ortho( m_worldOrigin.x, m_worldOrigin.x + m_worldWidth, m_worldOrigin.y,
                                 m_worldOrigin.y + m_worldHeight, -1.0f, 1.0f );
        // The splats need the alpha channel written as well, and drawing in the scene may have
        // left it masked.
        wrap->colorMask( true, true, true, true );
        splatPass( "rock draw offscreen", m_rocks, world, s_res.render );
        splatPass( "rock draw ext", m_rocksExt, world, s_res.renderExt );
        binarizePass();
    }
    advanceBands();
    if ( wrap != nullptr )
    {
        // Leaves ordinary alpha blending with alpha writes off for whatever is drawn next, in
        // place of the state of the passes.
        wrap->colorMask( true, true, true, false );
        wrap->blendFunc( zon::SRC_ALPHA, zon::ONE_MINUS_SRC_ALPHA );
        wrap->blendEquation( zon::FUNC_ADD );
    }
}

void RockDrawer::renderQuads( [[maybe_unused]] TrivialFluidManager& manager )
{
    m_vertices->render( kel::kQuads, 0, -1, 0 );
}

void RockDrawer::drawOffscreen( float z )
{
    zon::GlWrap* context = zon::GlWrap::_context;
    if ( context == nullptr )
        return;
    zon::GlWrap& wrap = *context;
    const glutils::DebugMarker pass( wrap, "rock draw resample" );
    wrap.pushAttrib();
    LayerState( wrap );
    // The caller's matrix mode is read here and put back at the end, since the code between works
    // on the model-view stack.
    const int mode = wrap.getMatrixMode();
    wrap.matrixMode( zon::MODELVIEW );
    wrap.pushMatrix();
    wrap.loadIdentity();
    // A quad from -1 to 1 is stretched over the world rectangle. For an origin of 0, 0 and a 20 x
    // 10 world it is scaled by 10 and 5 and moved to 10, 5, covering 0 to 20 and 0 to 10. The
    // projection is still the caller's.
    wrap.translate( m_worldOrigin.x + 0.5f * m_worldWidth, m_worldOrigin.y + 0.5f * m_worldHeight, z );
    wrap.scale( 0.5f * m_worldWidth, 0.5f * m_worldHeight, 1.0f );
    wrap.color( { 1.0f, 1.0f, 1.0f, 1.0f } );
    wrap.colorMask( true, true, true, false );
    wrap.blendFunc( zon::SRC_ALPHA, zon::ONE_MINUS_SRC_ALPHA );
    wrap.blendEquation( zon::FUNC_ADD );
    if ( s_res.offscreen )
    {
        kel::ConstantBuffer_c& pixel = glutils::BindWithModelviewProjection( wrap, s_res.offscreen, "_MVP" );
        glutils::SetConstant( pixel, "_Param0", m_colours[0], int( sizeof( m_colours[0] ) ) );
        // Only the first three colours of row 1 go to the program, 48 bytes against the 64 of row
        // 0.
        glutils::SetConstant( pixel, "_Param1", m_colours[1], int( 3 * sizeof( math::v4 ) ) );
        const math::v4 zeros[4] = {};
        glutils::SetConstant( pixel, "_Param2", zeros, int( sizeof( zeros ) ) );
        pixel.Commit();
        BindPair( m_rocks.getColourTexture(), m_rocksExt.getColourTexture() );
        wrap.drawQuad();
        UnbindPair();
    }
    // The pop has to come before the mode is restored, because it acts on the stack of the current
    // mode.
    wrap.popMatrix();
    wrap.matrixMode( mode );
    wrap.popAttrib();
}

void RockDrawer::drawHilites( float z )
{
    zon::GlWrap* context = zon::GlWrap::_context;
    if ( context == nullptr )
        return;
    zon::GlWrap& wrap = *context;
    const glutils::DebugMarker pass( wrap, "ice hilite draw" );
    // Offset and scale that take world coordinates to 0..1 across the world. For an origin x of 10
    // and a width of 20 they are -0.5 and 0.05, so x = 20 gives 20 x 0.05 - 0.5 = 0.5. The world's
    // sides must not be 0.
    const math::v4 mapping{ -m_worldOrigin.x / m_worldWidth, -m_worldOrigin.y / m_worldHeight,
                            1.0f / m_worldWidth, 1.0f / m_worldHeight };
    wrap.pushAttrib();
    LayerState( wrap );
    wrap.color( { 1.0f, 1.0f, 1.0f, 1.0f } );
    wrap.colorMask( true, true, true, false );
    const math::matrix& projection = wrap.getStack( zon::PROJECTION ).top().matrix;
    // Tracked before the texture test, so that a texture set later does not meet one large step
    // built up while nothing was drawn. A translation of 0.1, 0.05 measures 0.1778 - 0.05 =
    // 0.1278.
    trackScroll( projection.m[12] * SCROLL_ASPECT - projection.m[13] );
    if ( m_iceHilite && s_res.iceHilite )
    {
        const int mode = wrap.getMatrixMode();
        for ( const Band& band : m_bands )
            drawBand( band, z, mapping );
        // drawBand leaves the mode at model-view.
        wrap.matrixMode( mode );
    }
    wrap.color( { 1.0f, 1.0f, 1.0f, 1.0f } );
    wrap.popAttrib();
}

void RockDrawer::drawBand( const Band& band, float z, const math::v4& mapping )
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    const float diagonal = std::sqrt( m_worldWidth * m_worldWidth + m_worldHeight * m_worldHeight );
    // Unit vector along the world's diagonal, the path the bands travel. A 30 x 40 world has a
    // diagonal of 50 and gives 0.6, 0.8.
    const math::v2 n{ m_worldWidth / diagonal, m_worldHeight / diagonal };
    float position = band.position;
    int copies = 1;
    if ( band.scrollFactor != 0.0f )
    {
        const float e = band.scrollFactor * m_accumulatedScroll + band.phase;
        // Taking the floor away keeps the fraction in range for backward scroll too: -0.25 becomes
        // 0.75.
        position = e - std::floor( e );
        copies = 2;
    }
    // Converts the band's width, measured across the band, into the length it covers along the
    // diagonal. For 45 degrees in a 30 x 40 world it is 1 / (0.7071 x 1.4) = 1.01, so a band 100
    // wide covers 101.
    const float across = 1.0f / ( std::cos( band.angle ) * n.x + std::sin( band.angle ) * n.y );
    // The program takes the first colours of rows 2 and 3 side by side, but they are not
    // neighbours in the table, so they are gathered here.
    const math::v4 colours[2] = { m_colours[2][0], m_colours[3][0] };
    for ( int c = 0; c < copies; ++c )
    {
        // The second copy runs half a cycle apart: a position of 0.7 draws at 0.7 and, after
        // wrapping 1.2, at 0.2.
        const float t = float( c ) / float( copies ) + position;
        const float f = t - std::floor( t );
        // Runs from half a band before the first corner to half a band past the opposite one, so
        // the wrap from 1 to 0 happens while the band is outside the world. With a diagonal of 50
        // and a covered length of 101, fraction 0 gives -50.5, 0.5 gives 25 and 1 would give
        // 100.5.
        const float s = f * ( band.width * across + diagonal ) - 0.5f * band.width * across;
        wrap.matrixMode( zon::MODELVIEW );
        wrap.pushMatrix();
        wrap.loadIdentity();
        wrap.translate( m_worldOrigin.x + n.x * s, m_worldOrigin.y + n.y * s, z );
        wrap.rotate( band.angle, 0.0f, 0.0f, 1.0f );
        // The band's length is width plus height of the world, which is more than the diagonal: 70
        // against 50 for 30 x 40.
        wrap.scale( 0.5f * band.width, 0.5f * ( m_worldWidth + m_worldHeight ), 1.0f );
        wrap.blendFunc( zon::SRC_ALPHA, zon::ONE_MINUS_SRC_ALPHA );
        wrap.blendEquation( zon::FUNC_ADD );
        m_iceHilite->texParameter( zon::TextureObject::PARAM_MIN_FILTER, kel::kFilterPoint );
        m_iceHilite->texParameter( zon::TextureObject::PARAM_MAG_FILTER, kel::kFilterPoint );
        kel::GfxContext_c* gfx = kel::GfxContext_c::Get();
        gfx->BindShaderProgram( s_res.iceHilite );
        kel::ConstantBuffer_c& vertex = gfx->ReserveVertexConstants( -1, -1 );
        // Read after the translate, rotate and scale above, so both matrices hold this copy's
        // placement; this is why the constants are sent again for every copy.
        const math::matrix modelView = StateMatrix( wrap, zon::MODELVIEW_MATRIX );
        const math::matrix mvp = glutils::ModelviewProjection( wrap );
        glutils::SetConstant( vertex, "_VParam0", &mapping, int( sizeof( mapping ) ) );
        glutils::SetConstant( vertex, "_MV", modelView.m, int( sizeof( modelView.m ) ) );
        glutils::SetConstant( vertex, "_MVP", mvp.m, int( sizeof( mvp.m ) ) );
        vertex.Commit();
        kel::ConstantBuffer_c& pixel = gfx->ReservePixelConstants( -1, -1 );
        glutils::SetConstant( pixel, "_Param0", colours, int( sizeof( colours ) ) );
        pixel.Commit();
        // Unit 0 gets the splatted rocks and unit 1 the highlight texture, which drawHilites has
        // checked to be set.
        BindPair( m_rocks.getColourTexture(), m_iceHilite );
        wrap.drawQuad();
        UnbindPair();
        wrap.popMatrix();
    }
}

} // namespace fluidtest
