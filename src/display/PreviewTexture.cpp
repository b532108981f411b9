/*
 * Draws a texture as a flat, unblended rectangle over the current viewport, for a quick look at
 * its contents. It first makes sure every push will fit, then changes the blend, enable and matrix
 * state, draws the shared quad with the default shader, and undoes the pushes in reverse.
 */
#include "display/PreviewTexture.h"

#include "core/maths/Matrix.h"
#include "render/zon/GlWrap.h"

namespace lumo2d
{

namespace
{
// Switched off around the draw: blending, alpha test, two more fixed-function tests and the
// depth test.
constexpr int kDisabledCaps[] = { zon::BLEND, zon::ALPHA_TEST, 260, 265, zon::DEPTH_TEST };

// The projection that puts the shared quad (-1 .. 1) on the viewport rectangle at (x, y) of
// w x h pixels, y counted down from the viewport's top.
math::matrix CornerProjection( const zon::Viewport& viewport, float x, float y, float w, float h )
{
    // With a 200 x 100 viewport and a 100 x 50 rectangle at (0, 0), the horizontal range is -1 to
    // 3. The quad's two units are half of that, so it covers the left 100 pixels; vertically 3 and
    // -1 place it in the top 50.
    const float w2 = w / 2;
    const float h2 = h / 2;
    const float vw = float( viewport.width );
    const float vh = float( viewport.height );
    return math::matrix::Ortho( -( x + w2 ) / w2, ( vw - x - w2 ) / w2, ( vh - y - h2 ) / h2,
                                -( y + h2 ) / h2, -1.0f, 1.0f );
}
} // namespace

bool PreviewTexture( const common::StrongHandle<zon::Texture2DObject>& texture, float x, float y, float width,
                     float height )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( !texture || wrap == nullptr )
        return true;
    // Tested before any state changes, as each of these stacks is pushed once below and a refusal
    // must leave nothing to undo.
    if ( wrap->getEnableIndex() == zon::GlWrap::kEnableStackDepth ||
         wrap->getStack( zon::PROJECTION ).isFull() || wrap->getStack( zon::MODELVIEW ).isFull() )
        return false;
    if ( width == 0 )
        width = float( texture->getWidth() );
    if ( height == 0 )
        height = float( texture->getHeight() );
    // A texture side can itself be 0, and CornerProjection divides by half the width and height.
    if ( width == 0 || height == 0 )
        return true;

    const kel::BlendStateDesc_c savedBlend = wrap->m_blendDesc;
    wrap->m_blendDesc.SetBlendModes( zon::ONE, zon::ZERO, zon::ZERO, zon::ONE, kel::kBlendAdd,
                                     kel::kBlendAdd );
    wrap->dropBlendState();
    wrap->colorMask( true, true, true, false );
    wrap->color( { 1, 1, 1, 1 } );

    wrap->pushAttrib();
    wrap->enable( zon::TEXTURE_2D );
    for ( int cap : kDisabledCaps )
        wrap->disable( cap );

    wrap->matrixMode( zon::PROJECTION );
    wrap->pushMatrix();
    // Everything is halved, the default size too: a 256 x 128 texture drawn without a size covers
    // 128 x 64 pixels.
    wrap->loadMatrix( CornerProjection( wrap->m_viewport, x / 2, y / 2, width / 2, height / 2 ) );
    wrap->matrixMode( zon::MODELVIEW );
    wrap->pushMatrix();
    wrap->loadIdentity();

    texture->bind( *wrap );
    if ( zon::DefaultShader* shader = wrap->getDefaultShader() )
    {
        shader->begin();
        wrap->drawQuad();
        shader->end();
    }
    texture->unbind( *wrap );

    // popMatrix works on the current mode, still MODELVIEW here, so the mode must change between
    // the two pops. The function leaves MODELVIEW selected.
    wrap->popMatrix();
    wrap->matrixMode( zon::PROJECTION );
    wrap->popMatrix();
    wrap->matrixMode( zon::MODELVIEW );
    wrap->popAttrib();
    wrap->m_blendDesc = savedBlend;
    wrap->dropBlendState();
    return true;
}

} // namespace lumo2d
