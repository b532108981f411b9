/*
 * Draws one texture as a quad with fixed settings and then puts the wrapper's state back.
 * ShowTexture first makes sure that every push it needs has room, then saves matrices and enables,
 * sets up a pixel-sized orthographic view and leaves the shader calls to Draw. Restoring mirrors
 * the saving, so a new early return has to undo what was pushed before it.
 */
#include "core/maths/Matrix.h"
#include "render/glutils/TextureObjectHelper.h"
#include "render/zon/GlWrap.h"

namespace glutils
{

namespace
{
// Capabilities switched off around the draw: blending, alpha test, two more fixed-function
// tests and the depth test.
constexpr int kDisabledCaps[] = { zon::BLEND, zon::ALPHA_TEST, 260, 265, zon::DEPTH_TEST };

// Pushes the current stack of mode; false, changing nothing, when it is full.
bool PushMatrix( zon::GlWrap& wrap, zon::MatrixMode mode )
{
    wrap.matrixMode( mode );
    // The mode is already switched when a full stack is found, which is why ShowTexture sets the
    // old mode again on its failure paths.
    if ( wrap.getStack( mode ).isFull() )
        return false;
    wrap.pushMatrix();
    return true;
}

void Draw( zon::GlWrap& wrap, bool vertexOnly )
{
    zon::DefaultShader* shader = wrap.getDefaultShader();
    // Without a shader nothing is drawn, but the caller still goes on to restore its state.
    if ( shader == nullptr )
        return;
    // The default shader has no stage objects: begin binds its textured program, which samples
    // the wrapper's default texture on unit 0.
    shader->beginVert();
    if ( !vertexOnly )
        shader->beginFrag();
    shader->begin();
    wrap.drawQuad();
    if ( !vertexOnly )
        shader->endFrag();
    shader->endVert();
}
} // namespace

void ShowTexture( const common::StrongHandle<zon::TextureObject>& texture, const math::v3& scale,
                  const math::v3& position, bool fit, bool flip, bool vertexOnly )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    // Tested before any change, because the pushAttrib further down needs a free slot.
    if ( !texture || wrap == nullptr || wrap->getEnableIndex() == zon::GlWrap::kEnableStackDepth )
        return;
    const int mode = wrap->getMatrixMode();
    if ( !PushMatrix( *wrap, zon::PROJECTION ) )
    {
        wrap->matrixMode( mode );
        return;
    }
    if ( !PushMatrix( *wrap, zon::MODELVIEW ) )
    {
        // popMatrix works on the current mode, so projection has to be selected again to undo the
        // first push.
        wrap->matrixMode( zon::PROJECTION );
        wrap->popMatrix();
        wrap->matrixMode( mode );
        return;
    }

    wrap->pushAttrib();
    wrap->disable( zon::TEXTURE_2D );
    for ( int cap : kDisabledCaps )
        wrap->disable( cap );
    texture->bind( *wrap );
    wrap->enable( zon::TEXTURE_2D );

    const float textureWidth = float( texture->getWidth() );
    const float textureHeight = float( texture->getHeight() );
    const zon::Viewport& viewport = wrap->m_viewport;
    const float w = fit ? textureWidth : float( viewport.width );
    const float h = fit ? textureHeight : float( viewport.height );
    const float vx = float( viewport.x );
    const float vy = float( viewport.y );
    const float s = flip ? -1.0f : 1.0f;
    wrap->matrixMode( zon::PROJECTION );
    // With a viewport of 800 x 600 at 0, 0 and no fit, this spans -400 .. 400 by -300 .. 300; flip
    // swaps bottom and top to 300 .. -300.
    wrap->loadMatrix(
        math::matrix::Ortho( vx - w / 2, vx + w / 2, vy - s * h / 2, vy + s * h / 2, -1.0f, 1.0f ) );
    wrap->matrixMode( zon::MODELVIEW );
    wrap->loadIdentity();
    wrap->translate( position.x, position.y, position.z );
    // Half sizes, as the quad reaches one unit to each side of its centre: a 256-pixel width at
    // scale 1 gives 128, which just fills the -128 .. 128 range of fit.
    wrap->scale( textureWidth / 2 * scale.x, textureHeight / 2 * scale.y, scale.z );
    wrap->color( { 1, 1, 1, 1 } );
    Draw( *wrap, vertexOnly );

    wrap->matrixMode( zon::PROJECTION );
    wrap->popMatrix();
    wrap->matrixMode( zon::MODELVIEW );
    wrap->popMatrix();
    texture->unbind( *wrap );
    wrap->disable( zon::TEXTURE_2D );
    // Comes last, so the saved enables win over the disable calls above.
    wrap->popAttrib();
}

} // namespace glutils
