/*
 * Draws the widgets that only show something: separators, colour squares, textures and graphs.
 * Each takes a box at the layout cursor, draws into it and advances by its size plus a gap, even
 * when there is nothing to show, so the widgets after it keep their places. static_texture()
 * leaves the GUI's shader for its own drawing and has to set it up again before returning.
 */
#include "devtools/simgui_views.h"

#include "devtools/simgui_layout.h"
#include "devtools/simgui_widget.h"
#include "display/ScreenDebugDraw.h"
#include "render/glutils/TextureObjectHelper.h"
#include "render/zon/GlWrap.h"

#include <algorithm>

namespace SIMGUI
{

void separator()
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr )
        return;
    gl_white_color();
    // The bar lies across the flow, and the cursor moves only along it: 1 pixel plus a gap of 4
    // downwards, or 6 sideways.
    if ( layout->flags & Layout::FLAG_VERTICAL )
    {
        gl_draw_solid( widget_box( *layout, layout->width, 1 ) );
        layout->advance( 0, 5 );
    }
    else
    {
        gl_draw_solid( widget_box( *layout, 1, layout->height ) );
        layout->advance( 7, 0 );
    }
}

void color_square( [[maybe_unused]] const ID& id, const float* rgb, [[maybe_unused]] const char* label,
                   int width, int height )
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr )
        return;
    // Without a colour the square is left out, but its space is still taken.
    if ( rgb != nullptr )
    {
        gl_custom_color( rgb[0], rgb[1], rgb[2], 1.0f );
        gl_draw_solid( widget_box( *layout, width, height ) );
    }
    layout->advance( width + 8, height + 6 );
}

void static_texture( const common::StrongHandle<zon::TextureObject>& texture, int width, int height,
                     bool flip )
{
    Layout* layout = Layout::GetCurrent();
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( layout == nullptr )
        return;
    // The size tests keep the scale below from dividing by zero.
    if ( wrap != nullptr && texture && texture->getWidth() > 0 && texture->getHeight() > 0 )
    {
        const Box box = widget_box( *layout, width, height );
        const float vw = float( wrap->m_viewport.width );
        const float vh = float( wrap->m_viewport.height );
        // The GUI's default shader is ended before ShowTexture() draws; Layout::setupShader()
        // restores the GUI state afterwards.
        if ( zon::DefaultShader* shader = wrap->getDefaultShader() )
            shader->end();
        // ShowTexture places by the centre, in a centre-origin, y-up frame.
        const math::v3 scale = { float( width ) / float( texture->getWidth() ),
                                 float( height ) / float( texture->getHeight() ), 1.0f };
        // For a box 64 x 64 at (100, 50) in an 800 x 600 viewport, x is 100 + 32 - 400 = -268 and
        // y is 300 - 50 - 32 = 218.
        const math::v3 centre = { float( box.x0 ) + float( width ) / 2 - vw / 2,
                                  vh / 2 - float( box.y0 ) - float( height ) / 2, 1.0f };
        glutils::ShowTexture( texture, scale, centre, false, flip, false );
        Layout::setupShader();
    }
    layout->advance( width + 6, height + 4 );
}

void draw_graph( const float* data, int count, float lo, float hi, int width, int height )
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr )
        return;
    const Box box = widget_box( *layout, width, height );
    // Null data or a negative count is passed on as a graph of no values.
    toklib::GL::graph_data( float( box.x0 ), float( box.x1 ), float( box.y0 ), float( box.y1 ), data,
                            data != nullptr ? std::max( count, 0 ) : 0, lo, hi, s_gui_z, 1.0f );
    layout->advance( width + 6, height + 4 );
}

} // namespace SIMGUI
