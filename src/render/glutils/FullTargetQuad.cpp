/*
 * Draws a quad over the whole target for image passes. begin_quad sets the shared state and pushes
 * both matrix stacks, draw_quad sends the corners from quad_vertices, and end_quad pops the
 * stacks. Each begin_quad needs its own end_quad, which does not bring back the states that were
 * switched off.
 */
#include "render/glutils/FullTargetQuad.h"

#include "core/maths/Matrix.h"
#include "graphics/DrawBundles.h"
#include "graphics/GfxDevice.h"
#include "render/zon/VertexLayout.h"

namespace glutils
{

void reset_states( zon::GlWrap& wrap )
{
    wrap.depthMask( false );
    for ( int cap : { int( zon::BLEND ), int( zon::ALPHA_TEST ), 260, 265 } )
        wrap.disable( cap );
}

void begin_quad( zon::GlWrap& wrap, float sx, float sy )
{
    reset_states( wrap );
    wrap.matrixMode( zon::PROJECTION );
    wrap.pushMatrix();
    wrap.loadMatrix( math::matrix::Ortho( math::v3{ 0.0f, 0.0f, -1.0f }, math::v3{ sx, sy, 1.0f } ) );
    wrap.matrixMode( zon::MODELVIEW );
    wrap.pushMatrix();
    wrap.loadIdentity();
}

void end_quad( zon::GlWrap& wrap )
{
    wrap.matrixMode( zon::PROJECTION );
    wrap.popMatrix();
    // Popping the model-view last leaves MODELVIEW as the current matrix mode, the same mode
    // begin_quad leaves.
    wrap.matrixMode( zon::MODELVIEW );
    wrap.popMatrix();
}

std::array<QuadVertex, 4> quad_vertices( int size, bool flippedTargets )
{
    // Size 4 gives a shift of -0.125, so coordinates run from -0.125 to 0.875. A size of 0 or less
    // gives no shift and avoids the division by zero.
    const float shift = size > 0 ? -0.5f / float( size ) : 0.0f;
    const float low = shift;
    const float high = 1.0f + shift;
    // The first corner keeps the low texture coordinate either way; only its y changes, to 0 when
    // flipped and 1 when not.
    const float y0 = flippedTargets ? 0.0f : 1.0f;
    const float y1 = 1.0f - y0;
    return { {
        { { 0, y0, 0, 0 }, { low, low, 0, 0 } },
        { { 1, y0, 0, 0 }, { high, low, 0, 0 } },
        { { 1, y1, 0, 0 }, { high, high, 0, 0 } },
        { { 0, y1, 0, 0 }, { low, high, 0, 0 } },
    } };
}

void draw_quad( zon::GlWrap& wrap, int size )
{
    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    const common::StrongHandle<zon::VertexArraySpec> layout =
        zon::VertexArraySpec::Get( zon::VertexArraySpec::POSITION_4F_TEXCOORD0_4F );
    if ( device == nullptr || !layout )
        return;
    const std::array<QuadVertex, 4> quad = quad_vertices( size, device->GetRenderTargetFlip() < 0.0f );
    layout->drawArrayInline( wrap, kel::kQuads, int( quad.size() ), quad.data() );
}

} // namespace glutils
