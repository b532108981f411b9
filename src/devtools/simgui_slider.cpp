/*
 * Runs every slider form through slider_core(), which edits a float over lo..hi either by dragging
 * or as typed text. A plain press stores the slider in s_active and drags; control+click or a
 * focus request also stores it in s_slider_input_text_ids, and EditAsText() then takes the
 * slider's place until neither it nor its field is active. DraggedValue() maps the mouse to a
 * value and DrawIndicator() maps the value back to pixels, so the two must stay inverses. The
 * integer forms convert to float and write back only on a change.
 */
#include "devtools/simgui_slider.h"

#include "devtools/simgui_input_text.h"
#include "devtools/simgui_layout.h"
#include "devtools/simgui_widget.h"
#include "input/state/Keyboard.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace SIMGUI
{

// Element 0 is the slider in text mode and element 1 its field. Both are empty when no edit is
// open, and the field's is filled in by EditAsText() once an edit starts.
ID s_slider_input_text_ids[2];

namespace
{
constexpr int kKeyShift = 0x10;
constexpr int kKeyControl = 0x11;
constexpr int kTextSize = 256;
constexpr int kIntSliderSize = 20;

bool s_display_slider_val = true;
bool s_ctrl_edit_slider_val = true;

// A finite value in the int range; callers test finiteness first.
int ToInt( double value )
{
    // A double holds both int limits exactly, so the clamped value always fits the cast.
    return int( std::clamp( value, double( INT_MIN ), double( INT_MAX ) ) );
}

// A pixel coordinate, or false when it is not finite or lies beyond the int range.
bool ToPixel( double value, int& pixel )
{
    // The range is tested before the cast because converting a double beyond the int range is
    // undefined.
    if ( !std::isfinite( value ) || value < double( INT_MIN ) || value > double( INT_MAX ) )
        return false;
    pixel = int( value );
    return true;
}

bool SameValue( float a, float b )
{
    // NaN never equals itself, so without the second test an untouched NaN would be reported as
    // changed on every call.
    return a == b || ( std::isnan( a ) && std::isnan( b ) );
}

// The value as the text field shows it: whole numbers as ints, others with the decimals.
void ValueText( char ( &text )[kTextSize], float value, int decimals )
{
    // The upper limit is written as -float( INT_MIN ), exactly 2^31, since INT_MAX has no exact
    // float. So 3.0 shows as "3", and 2.5 with three decimals as "2.500".
    if ( std::isfinite( value ) && value == std::trunc( value ) && value >= float( INT_MIN ) &&
         value < -float( INT_MIN ) )
        std::snprintf( text, sizeof( text ), "%d", int( value ) );
    else
        std::snprintf( text, sizeof( text ), "%.*f", decimals, double( value ) );
}

// Text mode: the value typed into a text field in the slider's place. True when a new number
// was read.
bool EditAsText( Layout& layout, const ID& id, float& value, const char* label, int width, int decimals )
{
    char original[kTextSize];
    ValueText( original, value, decimals );
    char text[kTextSize];
    std::memcpy( text, original, sizeof( text ) );
    s_slider_input_text_ids[1] = ID( &layout, layout.idFromString( "_slider_input_text" ) );
    input_text( s_slider_input_text_ids[1], text, kTextSize, label, false, INPUT_TEXT_NUMERIC, width, false,
                true );
    // The edit ends once neither the slider nor its field is active. The text is still compared
    // below, so a change made in that last frame is not lost.
    if ( !( s_active == id ) && !( s_active == s_slider_input_text_ids[1] ) )
        s_slider_input_text_ids[0] = s_slider_input_text_ids[1] = ID();
    // Comparing texts rather than numbers keeps digits that are not shown: 0.12345 appears as
    // 0.123 and stays 0.12345 until the text itself is altered.
    if ( std::strcmp( text, original ) == 0 )
        return false;
    float typed = 0.0f;
    // A leading number is enough, so "12abc" reads as 12; text with none leaves the value alone.
    if ( std::sscanf( text, "%f", &typed ) != 1 )
        return false;
    value = typed;
    return true;
}

// The value under the mouse while the slider is dragged; NaN when the box or range has no
// extent to map through.
double DraggedValue( const Box& box, float lo, float hi, unsigned flags, float thumb )
{
    // t is the thumb's share of range plus thumb, and half of it is taken off so that the thumb's
    // centre follows the mouse. Over 0..90 with thumb 10, t is 0.1; a mouse at 50 in a box 100
    // wide gives k = (0.5 - 0.05) / 0.9 = 0.5, so the value is 45. The result may lie outside the
    // range; slider_core() clamps it.
    const double t = thumb > 0.0f ? double( thumb ) / ( std::fabs( double( hi ) - lo ) + thumb ) : 0.0;
    double k;
    if ( flags & kSliderVertical )
        k = ( t / 2 - double( s_mouse_y - box.y0 ) / ( box.y1 - box.y0 ) ) / ( 1 - t ) + 1;
    else
        k = ( double( s_mouse_x - box.x0 ) / ( box.x1 - box.x0 ) - t / 2 ) / ( 1 - t );
    return lo + ( double( hi ) - lo ) * k;
}

void DrawIndicator( const Box& box, float value, float lo, float hi, unsigned flags, float thumb )
{
    const double v = value, l = lo, h = hi, th = thumb;
    double a, b;
    if ( thumb > 0.0f && !( flags & kSliderVertical ) )
    {
        // The thumb runs from the value to the value plus the thumb: 45 over 0..90 with thumb 10
        // covers pixels 45 to 55 of 100, centred on the mouse position that gives 45.
        a = box.x0 + ( v - l ) / ( h - l + th ) * ( box.x1 - box.x0 );
        b = box.x0 + ( v - l + th ) / ( h - l + th ) * ( box.x1 - box.x0 );
    }
    else if ( thumb > 0.0f )
    {
        // Right for a descending range (the scroll bars'); an ascending one overhangs the box.
        a = box.y1 + ( v - l ) / ( h - l - th ) * ( box.y0 - box.y1 );
        // For lo 90, hi 0, thumb 10 and value 45 the ends are 0.45 and 0.55 of the height,
        // measured up from the bottom.
        b = box.y1 + ( v - l - th ) / ( h - l - th ) * ( box.y0 - box.y1 );
    }
    else if ( flags & kSliderVertical )
        a = b = box.y1 + ( v - l ) / ( h - l ) * ( box.y0 - box.y1 );
    else
        a = b = box.x0 + ( v - l ) / ( h - l ) * ( box.x1 - box.x0 );
    int p = 0, q = 0;
    if ( !ToPixel( a, p ) || !ToPixel( b, q ) )
        return;
    // The ends can come out in either order, as in the vertical case where a is the lower edge on
    // screen, so they are sorted before the box is built.
    if ( thumb > 0.0f && !( flags & kSliderVertical ) )
        gl_draw_solid( { std::min( p, q ), box.y0, std::max( p, q ), box.y1 } );
    else if ( thumb > 0.0f )
        gl_draw_solid( { box.x0, std::min( p, q ), box.x1, std::max( p, q ) } );
    else if ( flags & kSliderVertical )
        gl_line2d( float( box.x0 ), float( p ), float( box.x1 ), float( p ), 1.0f );
    else
        gl_line2d( float( p ), float( box.y0 ), float( p ), float( box.y1 ), 1.0f );
}
} // namespace

void display_slider_value( bool on )
{
    s_display_slider_val = on;
}

bool display_slider_value()
{
    return s_display_slider_val;
}

void ctrl_edit_slider_value( bool on )
{
    s_ctrl_edit_slider_val = on;
}

bool ctrl_edit_slider_value()
{
    return s_ctrl_edit_slider_val;
}

int slider_auto_decimals( float lo, float hi )
{
    const double range = std::fabs( double( hi ) - lo );
    // Written as a negated test so that a NaN range is caught along with an empty one before the
    // logarithm.
    if ( !( range > 0.0 ) || !std::isfinite( range ) )
        return 3;
    // Narrow ranges get more decimals. A range of 0.01 has ln -4.6, cut to -4, giving 10; a range
    // of 10 gives 6 - 2 = 4; a range of 100 gives 2, raised to 3.
    return std::max( 3, 6 - int( std::trunc( std::log( range ) ) ) );
}

bool slider_core( const ID& id, float& value, float lo, float hi, const char* label, int width, int height,
                  unsigned flags, float snap, int decimals, float thumb )
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr )
        return false;
    // std::clamp needs ordered limits, so low and high serve the clamping and range tests, while
    // lo and hi keep the direction for the mapping.
    const float low = std::min( lo, hi );
    const float high = std::max( lo, hi );
    if ( decimals == -1 )
        decimals = slider_auto_decimals( lo, hi );
    // Taken before the first clamp, so a value pulled into range is reported as a change.
    const float old = value;
    if ( flags & kSliderClampFirst )
        value = std::clamp( value, low, high );

    const Box box = widget_box( *layout, width, height );
    if ( flags & kSliderBackground )
    {
        gl_normal_passive_color();
        gl_draw_solid( box );
    }
    const framework::Keyboard& keyboard = framework::Keyboard::_single_keyboard;
    const bool requested =
        s_ctrl_edit_slider_val && layout->focusItemTestFocusRequest( layout->focusItemGetCurrent() );
    // While this slider's own field is active, presses over the box do not start a drag or restart
    // the edit.
    const bool fieldActive = s_slider_input_text_ids[0] == id && s_active == s_slider_input_text_ids[1];
    if ( !fieldActive )
    {
        if ( requested )
        {
            s_active = id;
            s_slider_input_text_ids[0] = id;
            s_slider_input_text_ids[1] = ID();
        }
        else if ( is_hover( *layout, box ) && left_mouse_pressed() )
        {
            s_active = id;
            if ( s_ctrl_edit_slider_val && keyboard.key( kKeyControl ).down )
            {
                s_slider_input_text_ids[0] = id;
                s_slider_input_text_ids[1] = ID();
            }
        }
    }
    // Text mode leaves here, so the focus registration, drag, drawing and cursor move below are
    // skipped for this call. The second test still reports a value changed by the first clamp.
    if ( s_slider_input_text_ids[0] == id && ( s_active == id || s_active == s_slider_input_text_ids[1] ) )
        return EditAsText( *layout, id, value, label, width, decimals ) || !SameValue( value, old );

    if ( s_ctrl_edit_slider_val )
        layout->focusItemRegister();
    if ( s_active == id && s_left_mouse_button_cur_down )
    {
        double dragged = DraggedValue( box, lo, hi, flags, thumb );
        if ( decimals == 0 )
            dragged = std::round( dragged );
        // Snapping rounds down to a multiple of snap counted from zero, not from lo: with snap 5,
        // 13 becomes 10. It can fall below the range, as 4 becoming 0 over 3..20, so the clamp has
        // to come last.
        if ( !is_keyboard_read_locked() && keyboard.key( kKeyShift ).down && snap > 0.0f )
            dragged = std::floor( dragged / snap ) * snap;
        // A box or range without extent gives a non-finite result, and the value then stays as it
        // was.
        if ( std::isfinite( dragged ) )
            value = std::clamp( float( dragged ), low, high );
    }
    else if ( s_active == id )
        s_active = ID();

    // Without kSliderClampFirst the value may lie outside the range or be NaN; no indicator is
    // drawn then.
    if ( value >= low && value <= high )
    {
        if ( s_active == id )
            gl_active_color();
        else
            gl_normal_color();
        DrawIndicator( box, value, lo, hi, flags, thumb );
    }
    if ( s_display_slider_val )
    {
        char text[kTextSize];
        std::snprintf( text, sizeof( text ), "%.*f", decimals, double( value ) );
        int w = 0, h = 0;
        layout->font.get_size( w, h, text );
        // Centred in the box: text 40 wide in a slider 100 wide starts 32 pixels in.
        queue_text( *layout, box.x0 + ( width - w ) / 2 + 2, box.y0 + 2, text );
    }
    char shown[1024];
    std::snprintf( shown, sizeof( shown ), "%s", label != nullptr ? label : "" );
    int labelWidth = 0, labelHeight = 0;
    layout->font.get_size( labelWidth, labelHeight, shown );
    queue_text( *layout, box.x1 + 2, box.y0 + 2, shown );
    layout->advance( width + labelWidth + ( labelWidth > 0 ? 2 : 0 ) + 6, height + 4 );
    return !SameValue( value, old );
}

bool slider( const ID& id, int& value, int lo, int hi, const char* label, int width, float snap, int thumb )
{
    float v = float( value );
    if ( !slider_core( id, v, float( lo ), float( hi ), label, width, kIntSliderSize,
                       kSliderBackground | kSliderClampFirst, snap, 0, float( thumb ) ) ||
         !std::isfinite( v ) )
        return false;
    // Reached only on a change, which protects large ints: 16777217 becomes 16777216 as a float,
    // and writing that back each time would alter a value nobody touched.
    value = ToInt( std::round( double( v ) ) );
    return true;
}

bool slider( const ID& id, int x, int y, int& value, int lo, int hi, const char* label, int width, float snap,
             int thumb )
{
    if ( Layout::GetCurrent() == nullptr )
        return false;
    Layout::PushCursor( x, y );
    const bool changed = slider( id, value, lo, hi, label, width, snap, thumb );
    Layout::PopCursor();
    return changed;
}

bool vslider( const ID& id, int& value, int lo, int hi, const char* label, int height, float snap, int thumb )
{
    float v = float( value );
    if ( !slider_core( id, v, float( lo ), float( hi ), label, kIntSliderSize, height,
                       kSliderBackground | kSliderClampFirst | kSliderVertical, snap, -1, float( thumb ) ) ||
         !std::isfinite( v ) )
        return false;
    // The drag is not rounded here, as automatic decimals are at least 3, so the fraction is cut
    // towards zero: 7.9 gives 7 and -7.9 gives -7.
    value = ToInt( std::trunc( double( v ) ) );
    return true;
}

bool vslider( const ID& id, int x, int y, int& value, int lo, int hi, const char* label, int height,
              float snap, int thumb )
{
    if ( Layout::GetCurrent() == nullptr )
        return false;
    Layout::PushCursor( x, y );
    const bool changed = vslider( id, value, lo, hi, label, height, snap, thumb );
    Layout::PopCursor();
    return changed;
}

} // namespace SIMGUI
