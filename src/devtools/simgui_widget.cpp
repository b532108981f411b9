/*
 * Turns a layout's scrolled cursor into clamped boxes, tests them against the shared mouse
 * position and passes text on to the layout's font.
 */
#include "devtools/simgui_widget.h"

#include "devtools/simgui_layout.h"

#include <algorithm>

namespace SIMGUI
{

namespace
{
constexpr long long kCoordinateLimit = 1 << 29;
} // namespace

int saturate_coordinate( long long value )
{
    return int( std::clamp( value, -kCoordinateLimit, kCoordinateLimit ) );
}

Box widget_box( const Layout& layout, int w, int h )
{
    // Widening the first term makes the sum 64-bit before the clamp. Position 100, cursor 20 and
    // scroll 50 give 70.
    const int x0 =
        saturate_coordinate( static_cast<long long>( layout.x ) + layout.cursor_x - layout.scroll_x );
    const int y0 =
        saturate_coordinate( static_cast<long long>( layout.y ) + layout.cursor_y - layout.scroll_y );
    // The far edges start from the clamped origin, so a box pushed to the limit shrinks to nothing
    // and is never hovered.
    return { x0, y0, saturate_coordinate( static_cast<long long>( x0 ) + w ),
             saturate_coordinate( static_cast<long long>( y0 ) + h ) };
}

bool is_hover( const Layout& layout, const Box& box )
{
    return layout.isUnderMouse() && s_mouse_x >= box.x0 && s_mouse_x < box.x1 && s_mouse_y >= box.y0 &&
           s_mouse_y < box.y1;
}

void queue_text( Layout& layout, int x, int y, const char* text )
{
    layout.font.draw_string_color( x, y, text != nullptr ? text : "", text_color.x, text_color.y,
                                   text_color.z, text_color.w );
}

} // namespace SIMGUI
