/*
 * Ties the 2D view to the wrapper's current context, so that the viewport travels with the view
 * and the grid is drawn in a known state. Without a context, push and pop still act on the view,
 * but the viewport is left alone and draw does nothing.
 */
#include "render/OrthoView.h"

#include "render/DebugShapes.h"
#include "render/zon/GlWrap.h"

namespace lumo2d
{

namespace
{

// Capabilities the grid switches off after texturing, in order: blending, the alpha test, two
// the wrapper keeps no state for, and the depth test.
constexpr int kGridOffCapabilities[] = { zon::BLEND, zon::ALPHA_TEST, 260, 265, zon::DEPTH_TEST };

} // namespace

void OrthoView::push()
{
    if ( zon::GlWrap::_context != nullptr )
        m_savedViewport = zon::GlWrap::_context->m_viewport;
    m_view.push();
}

void OrthoView::pop()
{
    m_view.pop();
    // Comes after the view's own pop, so the saved viewport has the last word.
    if ( zon::GlWrap::_context != nullptr )
        zon::GlWrap::_context->viewport( m_savedViewport.x, m_savedViewport.y, m_savedViewport.width,
                                         m_savedViewport.height );
}

void OrthoView::draw()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    wrap->disable( zon::TEXTURE_2D );
    // This function does not switch these back on; code that draws afterwards must set what it
    // needs.
    for ( int capability : kGridOffCapabilities )
        wrap->disable( capability );
    zon::DefaultShader* shader = wrap->getDefaultShader();
    // The colour is set before the shader begins. Without a default shader the drawing still runs,
    // just unbracketed.
    const auto inColour = [&]( const math::v4& colour, auto&& drawing )
    {
        wrap->color( colour );
        if ( shader != nullptr )
            shader->begin();
        drawing();
        if ( shader != nullptr )
            shader->end();
    };
    inColour( { 0.2f, 0.2f, 0.2f, 0.2f }, [&] { m_view.drawRulers( 1.0f, 1.0f ); } );
    inColour( { 0.1f, 0.1f, 0.1f, 0.1f }, [&] { m_view.drawAxis( 3.0f ); } );
    debug_gui::DrawCoordinateSystem();
}

} // namespace lumo2d
