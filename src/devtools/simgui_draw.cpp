/*
 * Draws in two ways. Shapes go straight to DrawFlat in whatever colour was set before the call,
 * while texts wait in the Font_Out queue with a colour of their own until draw_deferred_strings
 * sends them out, which puts them over shapes drawn in between.
 */
#include "devtools/simgui_draw.h"

#include "devtools/DebugFont.h"
#include "devtools/simgui.h"
#include "graphics/DrawBundles.h"
#include "render/InlineDraw.h"
#include "render/zon/GlWrap.h"

#include <algorithm>

namespace SIMGUI
{

void gl_draw_solid( const Box& box )
{
    // The corners run round the outline; in another order the quad's edges could cross.
    const math::v2 corners[] = { { float( box.x0 ), float( box.y0 ) },
                                 { float( box.x0 ), float( box.y1 ) },
                                 { float( box.x1 ), float( box.y1 ) },
                                 { float( box.x1 ), float( box.y0 ) } };
    debug_gui::DrawFlat( kel::kQuads, corners, 4, s_gui_z );
}

void gl_line2d( float x0, float y0, float x1, float y1, [[maybe_unused]] float width )
{
    const math::v2 ends[] = { { x0, y0 }, { x1, y1 } };
    debug_gui::DrawFlat( kel::kLines, ends, 2, s_gui_z );
}

void gl_point2d( float x, float y, [[maybe_unused]] float size )
{
    const math::v2 point = { x, y };
    debug_gui::DrawFlat( kel::kPoints, &point, 1, s_gui_z );
}

void Font_Out::get_size( int& width, int& height, const char* text ) const
{
    const math::v2 cell = debug_gui_nimbus::CharSize();
    int longest = 0;
    int current = 0;
    int lines = 1;
    // Null is measured like an empty string: no width, one line of height.
    for ( const char* c = text != nullptr ? text : ""; *c != '\0'; ++c )
    {
        // With a 9 x 18 cell, "ab\ncde" has a longest line of 3 and 2 lines, so it measures 27 x
        // 36. A trailing newline counts as one more line.
        if ( *c == '\n' )
        {
            ++lines;
            current = 0;
        }
        else
            longest = std::max( longest, ++current );
    }
    width = longest * int( cell.x );
    height = lines * int( cell.y );
}

void Font_Out::draw_string_color( int x, int y, const std::string& text, float r, float g, float b, float a,
                                  [[maybe_unused]] float scale, [[maybe_unused]] bool centred,
                                  [[maybe_unused]] bool shadow )
{
    m_queue.push_back( { float( x ), float( y ), text, r, g, b, a } );
}

void Font_Out::draw_deferred_strings()
{
    debug_gui_nimbus::ShaderBegin();
    zon::GlWrap* wrap = zon::GlWrap::_context;
    for ( const Param& entry : m_queue )
    {
        if ( wrap != nullptr )
            wrap->color( { entry.r, entry.g, entry.b, entry.a } );
        debug_gui_nimbus::DrawText( entry.text.c_str(), { entry.x, entry.y } );
    }
    // Without this the same strings would be drawn again by the next call.
    m_queue.clear();
    debug_gui_nimbus::ShaderEnd();
}

} // namespace SIMGUI
