// The stream drawer's GPU side: ribbons into a "Stream" target, the read-back scan of the other
// target, and the sprites over the current target.

#include "effects/liquid/StreamDrawer.h"

#include "core/maths/Matrix.h"
#include "graphics/BlendState.h"
#include "graphics/DrawBundles.h"
#include "graphics/GfxContext.h"
#include "render/glutils/DebugMarker.h"
#include "render/glutils/ProgramConstants.h"
#include "render/zon/GlWrap.h"

namespace fluidtest
{

namespace
{
constexpr int kPixelBytes = 4;
constexpr math::v4 kStreamClear{ 0.5f, 0.5f, 0.0f, 1.0f };
// Fixed-function tests off in both passes, besides the depth test.
constexpr int kOffTests[] = { 260, 265 };

// Works on whichever target is bound, so callers use it between a target's begin and end.
void ClearTarget( zon::GlWrap& wrap )
{
    wrap.clearColor( kStreamClear.x, kStreamClear.y, kStreamClear.z, kStreamClear.w );
    wrap.clear( zon::COLOR_BUFFER_BIT );
}

// Binds program with the model-view-projection as "_MVP" and commits its constants.
void BindProgram( zon::GlWrap& wrap, const kel::IntrusivePtr_c<kel::ShaderProgram_c>& program )
{
    glutils::BindWithModelviewProjection( wrap, program, "_MVP" ).Commit();
}
} // namespace

// Streams are left alone: those in m_active get ribbons again at the next generate. The arrays are
// emptied before the context test, so that part happens even without a context.
void StreamDrawer::clear()
{
    m_ribbons->clear();
    m_spriteQuads->clear();
    m_spriteCount = 0;
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    for ( glutils::OffscreenBits& target : m_targets )
    {
        if ( !target.begin( nullptr, nullptr ) )
            continue;
        ClearTarget( *wrap );
        target.end();
    }
}

void StreamDrawer::render( const common::StrongHandle<zon::Texture2DObject>& texture )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    // Flipping makes the scan read the previous render's target, not the one just drawn: the first
    // call draws into 1 and scans 0 as clear left it. A call without a context returns earlier and
    // keeps the roles.
    m_selector ^= 1;
    drawRibbons( *wrap, m_targets[m_selector], texture );
    genStreamSprite( m_targets[m_selector ^ 1] );
    if ( m_spriteCount > 0 )
        drawSprites( *wrap, texture );
}

void StreamDrawer::drawRibbons( zon::GlWrap& wrap, glutils::OffscreenBits& target,
                                const common::StrongHandle<zon::Texture2DObject>& texture )
{
    if ( !target.begin( nullptr, nullptr ) )
        return;
    {
        const glutils::DebugMarker marker( wrap, "StreamDrawer::drawRibbons" );
        wrap.pushAttrib();
        wrap.enable( zon::TEXTURE_2D );
        wrap.disable( zon::BLEND );
        wrap.disable( zon::ALPHA_TEST );
        for ( int test : kOffTests )
            wrap.disable( test );
        wrap.disable( zon::DEPTH_TEST );
        wrap.matrixMode( zon::PROJECTION );
        wrap.pushMatrix();
        // The 1920 x 1080 space is squeezed into 256 x 256, so a target pixel covers 7.5 units
        // across and about 4.2 up. The caller's model-view still applies.
        wrap.loadMatrix( math::matrix::Ortho( 0.0f, 1920.0f, 0.0f, 1080.0f, -1.0f, 1.0f ) );
        // Done even when the program is null, so the next scan finds plain background instead of
        // old ribbons.
        ClearTarget( wrap );
        if ( s_res.ribbonProgram )
        {
            // Set before the stage begins, since the holders bind their textures while it is
            // begun. The stages are shared, so each pass sets its own textures.
            s_res.ribbonFrag->ResampleTex.set( texture );
            s_res.ribbonFrag->StreamTex.set( m_streamTexture );
            s_res.ribbonFrag->ResampleTex.enableTex();
            s_res.ribbonFrag->StreamTex.enableTex();
            BindProgram( wrap, s_res.ribbonProgram );
            s_res.ribbonVert->begin( wrap );
            s_res.ribbonFrag->begin( wrap );
            m_ribbons->render( kel::kQuads, 0, -1, 0 );
            s_res.ribbonFrag->end();
            s_res.ribbonVert->end();
        }
        wrap.matrixMode( zon::PROJECTION );
        wrap.popMatrix();
        wrap.matrixMode( zon::MODELVIEW );
        wrap.popAttrib();
    }
    target.end();
}

void StreamDrawer::genStreamSprite( glutils::OffscreenBits& target )
{
    const common::StrongHandle<glutils::OffscreenBits::PixelBuffer>& readBack = target.getReadBackBuffer();
    // begin is tested last, so it runs only when there is a buffer to read into, and each success
    // is matched by the end below.
    if ( !readBack || !readBack->getBuffer() || !target.begin( nullptr, nullptr ) )
        return;
    if ( target.read( readBack ) )
    {
        kel::GfxDeviceContext_c& context = kel::GfxContext_c::Get()->GetDeviceContext();
        // The whole image, 256 x 256 x 4 = 262144 bytes. The pointer holds only until Unmap, so
        // the scan runs in between.
        const auto* pixels = static_cast<const uint8_t*>(
            context.Map( readBack->getBuffer(), kel::kMapRead, 0, TARGET_SIZE * TARGET_SIZE * kPixelBytes ) );
        if ( pixels != nullptr )
        {
            scanStreamPixels( pixels );
            context.Unmap( readBack->getBuffer() );
        }
    }
    target.end();
}

void StreamDrawer::drawSprites( zon::GlWrap& wrap, const common::StrongHandle<zon::Texture2DObject>& texture )
{
    const glutils::DebugMarker marker( wrap, "StreamDrawer::drawSprites" );
    // Set ahead of pushAttrib, so popAttrib does not undo it: white stays current after the pass.
    wrap.color( { 1.0f, 1.0f, 1.0f, 1.0f } );
    wrap.pushAttrib();
    wrap.enable( zon::TEXTURE_2D );
    wrap.enable( zon::BLEND );
    // Colour is mixed by source alpha while the target keeps its own alpha: a sprite pixel with
    // alpha 0.25 gives a quarter sprite and three quarters target. The description is written
    // directly, so dropBlendState follows to discard state built from the old one.
    wrap.m_blendDesc.SetBlendModes( kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha, kel::kBlendZero,
                                    kel::kBlendOne, kel::kBlendAdd, kel::kBlendAdd );
    wrap.dropBlendState();
    wrap.enable( zon::ALPHA_TEST );
    for ( int test : kOffTests )
        wrap.disable( test );
    wrap.disable( zon::DEPTH_TEST );
    wrap.matrixMode( zon::PROJECTION );
    wrap.pushMatrix();
    wrap.matrixMode( zon::MODELVIEW );
    wrap.pushMatrix();
    // Sprites are placed by the caller's projection alone, unlike the ribbons, which load their
    // own.
    wrap.loadIdentity();
    if ( s_res.spriteProgram )
    {
        s_res.spriteFrag->Tex0.set( texture );
        s_res.spriteFrag->Tex1.set( m_streamTexture );
        s_res.spriteFrag->Tex0.enableTex();
        s_res.spriteFrag->Tex1.enableTex();
        BindProgram( wrap, s_res.spriteProgram );
        s_res.spriteVert->begin( wrap );
        s_res.spriteFrag->begin( wrap );
        m_spriteQuads->render( kel::kQuads, 0, -1, 0 );
        s_res.spriteFrag->end();
        s_res.spriteVert->end();
    }
    wrap.matrixMode( zon::PROJECTION );
    wrap.popMatrix();
    wrap.matrixMode( zon::MODELVIEW );
    wrap.popMatrix();
    wrap.popAttrib();
}

} // namespace fluidtest
