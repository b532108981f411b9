/*
 * Draws two sliders that turn the mouse position directly into values, one on a fourth-power scale
 * and one over a plane. Both clamp the value, draw the box, let Drag() decide whether the mouse
 * sets a new value, then draw the marker by the inverse mapping, queue the text and move the
 * layout cursor on. The mouse hold is the shared s_active, so one widget at a time can be dragged.
 */
#include "devtools/simgui_mouse_sliders.h"

#include "devtools/simgui_draw.h"
#include "devtools/simgui_field_maths.h"
#include "devtools/simgui_layout.h"
#include "devtools/simgui_widget.h"

#include <cmath>
#include <cstdio>

namespace SIMGUI
{

namespace
{
constexpr int kLogSliderHeight = 20;
constexpr int kTextBytes = 1024;

// Takes the mouse on a press over the box, lets it go when the left button is up; true while
// this widget holds the mouse with the left button down.
bool Drag( const ID& id, bool hover )
{
    // Hover matters only for the press; once held, the drag goes on outside the box.
    if ( hover && left_mouse_pressed() )
        s_active = id;
    if ( !( s_active == id ) )
        return false;
    if ( s_left_mouse_button_cur_down )
        return true;
    s_active = ID();
    return false;
}

void WidgetColour( const ID& id )
{
    if ( s_active == id )
        gl_active_color();
    else
        gl_normal_color();
}

// "label=value", cut to the buffer.
void ValueText( char ( &text )[kTextBytes], const char* label, float value )
{
    std::snprintf( text, sizeof( text ), "%s=%f", label != nullptr ? label : "", double( value ) );
}

int TextHeight( const Layout& layout, const char* text )
{
    int width = 0;
    int height = 0;
    layout.font.get_size( width, height, text );
    return height;
}

int TextWidth( const Layout& layout, const char* text )
{
    int width = 0;
    int height = 0;
    layout.font.get_size( width, height, text );
    return width;
}
} // namespace

bool log_slider( const ID& id, float& value, float lo, float hi, const char* label, int width )
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr )
        return false;
    Layout& L = *layout;
    // Taken before the clamp, so pulling an out-of-range value back in also counts as a change.
    const float old = value;
    value = clamp_to_range( value, lo, hi );
    const Box box = widget_box( L, width, kLogSliderHeight );
    gl_normal_passive_color();
    gl_draw_solid( box );

    if ( Drag( id, is_hover( L, box ) ) )
    {
        // The fraction is limited to 0..1 before it is raised to the fourth power, as a negative
        // one would otherwise come out positive. Over 0..100, the middle of the box (u = 0.5)
        // gives 6.25.
        const float u = clamp_to_range( float( s_mouse_x - box.x0 ) / float( box.x1 - box.x0 ), 0.0f, 1.0f );
        value = clamp_to_range( lo + ( hi - lo ) * u * u * u * u, lo, hi );
    }
    // The fourth root undoes the drag mapping: 6.25 over 0..100 gives 0.0625, whose root 0.5 puts
    // the line back at the middle. An empty range divides zero by zero, and the finiteness test
    // then leaves the line out.
    const float x = float( box.x0 ) + float( box.x1 - box.x0 ) * std::pow( ( value - lo ) / ( hi - lo ), 0.25f );
    if ( std::isfinite( x ) )
    {
        WidgetColour( id );
        gl_line2d( x, float( box.y0 ), x, float( box.y1 ), 1.0f );
    }

    char text[kTextBytes];
    ValueText( text, label, value );
    queue_text( L, box.x1 + 2, box.y0 + 2, text );
    L.advance( TextWidth( L, text ) + width + 8, 24 );
    return value != old;
}

bool slider2d( const ID& id, float& x, float x_lo, float x_hi, float& y, float y_lo, float y_hi,
               const char* x_label, const char* y_label, int width, int height )
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr )
        return false;
    Layout& L = *layout;
    const float oldX = x;
    const float oldY = y;
    x = clamp_to_range( x, x_lo, x_hi );
    y = clamp_to_range( y, y_lo, y_hi );
    const Box box = widget_box( L, width, height );
    gl_normal_passive_color();
    gl_draw_solid( box );

    if ( Drag( id, is_hover( L, box ) ) )
    {
        const float u = float( s_mouse_x - box.x0 ) / float( box.x1 - box.x0 );
        const float v = float( s_mouse_y - box.y0 ) / float( box.y1 - box.y0 );
        x = clamp_to_range( x_lo + ( x_hi - x_lo ) * u, x_lo, x_hi );
        // Mouse y grows downwards and the value upwards, hence 1 - v. Over 0..10 in a box 100
        // high, a mouse 25 below the top gives v = 0.25 and y = 7.5; the marker formula below
        // returns 0.25 for that value, the same 25 pixels.
        y = clamp_to_range( y_lo + ( y_hi - y_lo ) * ( 1.0f - v ), y_lo, y_hi );
    }
    const float px = float( box.x0 ) + float( box.x1 - box.x0 ) * ( x - x_lo ) / ( x_hi - x_lo );
    const float py = float( box.y0 ) + float( box.y1 - box.y0 ) * ( ( y_lo - y ) / ( y_hi - y_lo ) + 1.0f );
    // An empty range on either axis makes its coordinate non-finite, and no point is drawn.
    if ( std::isfinite( px ) && std::isfinite( py ) )
    {
        WidgetColour( id );
        gl_point2d( px, py, 1.0f );
    }

    char xText[kTextBytes];
    char yText[kTextBytes];
    ValueText( xText, x_label, x );
    ValueText( yText, y_label, y );
    const int h1 = TextHeight( L, xText );
    queue_text( L, box.x0 + 2, box.y1 + 2, xText );
    // The second text starts below the first by its measured height, and the cursor then moves
    // past both.
    queue_text( L, box.x0 + 2, box.y1 + h1 + 4, yText );
    L.advance( 2 * width, height + h1 + TextHeight( L, yText ) + 10 );
    return x != oldX || y != oldY;
}

} // namespace SIMGUI
