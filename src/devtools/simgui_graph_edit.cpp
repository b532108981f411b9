/*
 * Edits a set of points in the caller's xs and ys arrays with the mouse. GraphMap converts between
 * values and pixels; edit_graph claims s_active on a press, then lets AddOrRemove or Drag change
 * the arrays and draws the points. edit_function wraps it, sorts after a change and draws the
 * joining lines over the same box. The drag target lives in globals between frames and is reset
 * once both buttons are up.
 */
#include "devtools/simgui_graph_edit.h"

#include "devtools/simgui_draw.h"
#include "devtools/simgui_field_maths.h"
#include "devtools/simgui_layout.h"
#include "devtools/simgui_widget.h"
#include "display/ScreenDebugDraw.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace SIMGUI
{

float s_edit_graph_drag_x = FLT_MAX;
float s_edit_graph_drag_y = FLT_MAX;

namespace
{
// Squared to spare a root: a point is in reach when it is less than 5 pixels away, and at exactly
// 5 it is not.
constexpr float kPickRadiusSquared = 25.0f; // pixels

// Value space to the box's pixels and back.
struct GraphMap
{
    Box box;
    float x_lo;
    float x_hi;
    float y_lo;
    float y_hi;

    // With a box from 100 to 300 and a range of 0 to 10, x = 2.5 lands on pixel 150.
    float pixelX( float x ) const { return float( box.x0 ) + ( x - x_lo ) / ( x_hi - x_lo ) * float( box.x1 - box.x0 ); }
    // Pixels grow downwards, so y_lo sits on the bottom edge: in a box from 50 to 150 with a range
    // of 0 to 1, y = 0.25 lands on 125.
    float pixelY( float y ) const { return float( box.y1 ) + ( y - y_lo ) / ( y_hi - y_lo ) * float( box.y0 - box.y1 ); }
    float valueX( int px ) const
    {
        // The mouse may be outside the box during a drag: pixel 350 in a box from 100 to 300 with
        // a range of 0 to 10 works out as 12.5 and is held to 10.
        return clamp_to_range( x_lo + float( px - box.x0 ) / float( box.x1 - box.x0 ) * ( x_hi - x_lo ), x_lo, x_hi );
    }
    float valueY( int py ) const
    {
        return clamp_to_range( y_lo + float( box.y1 - py ) / float( box.y1 - box.y0 ) * ( y_hi - y_lo ), y_lo, y_hi );
    }
    bool inside( float x, float y ) const
    {
        // Taking the smaller and larger end lets a range be given in reverse, as the pixel
        // formulas do.
        return x >= std::fmin( x_lo, x_hi ) && x <= std::fmax( x_lo, x_hi ) && y >= std::fmin( y_lo, y_hi ) &&
               y <= std::fmax( y_lo, y_hi );
    }
};

// The point nearest the mouse in pixels, with its squared distance; -1 for none.
int Nearest( const GraphMap& map, int count, const float* xs, const float* ys, float& distanceSquared )
{
    int nearest = -1;
    distanceSquared = FLT_MAX;
    for ( int i = 0; i < count; ++i )
    {
        const float dx = map.pixelX( xs[i] ) - float( s_mouse_x );
        const float dy = map.pixelY( ys[i] ) - float( s_mouse_y );
        const float d = dx * dx + dy * dy;
        // A NaN or infinite distance fails this test, so an empty range can leave nearest at -1.
        // Of points equally near, the first wins.
        if ( d < distanceSquared )
        {
            distanceSquared = d;
            nearest = i;
        }
    }
    return nearest;
}

// A right-button release removes the point within reach or, with none near, adds one.
bool AddOrRemove( const GraphMap& map, int& count, int min_count, int max_count, float* xs, float* ys )
{
    float distanceSquared = 0.0f;
    const int nearest = Nearest( map, count, xs, ys, distanceSquared );
    if ( nearest >= 0 && distanceSquared < kPickRadiusSquared )
    {
        // At the minimum a click on a point does nothing; it does not fall through to adding a
        // second point there.
        if ( count <= min_count )
            return false;
        // Later points move down one slot, so the rest keep their order.
        for ( int i = nearest; i + 1 < count; ++i )
        {
            xs[i] = xs[i + 1];
            ys[i] = ys[i + 1];
        }
        --count;
        return true;
    }
    if ( count >= max_count )
        return false;
    // The new point goes to the end whatever its x; edit_function sorts it into place afterwards.
    xs[count] = map.valueX( s_mouse_x );
    ys[count] = map.valueY( s_mouse_y );
    ++count;
    return true;
}

// The dragged point (the drag target, else the nearest) follows the mouse.
bool Drag( const GraphMap& map, int count, float* xs, float* ys )
{
    // The target is recognised by the exact coordinates stored on the last frame, not by index, so
    // it is still found after edit_function has sorted the arrays. It also keeps the drag from
    // switching to another point that it passes.
    int dragged = -1;
    for ( int i = 0; i < count && dragged < 0; ++i )
        if ( xs[i] == s_edit_graph_drag_x && ys[i] == s_edit_graph_drag_y )
            dragged = i;
    if ( dragged < 0 )
    {
        // On the first frame of a drag the stored target matches no ordinary point, so the nearest
        // one is taken however far away it is and jumps to the mouse.
        float distanceSquared = 0.0f;
        dragged = Nearest( map, count, xs, ys, distanceSquared );
    }
    if ( dragged < 0 )
        return false; // no point has a distance: an empty range
    const float x = map.valueX( s_mouse_x );
    const float y = map.valueY( s_mouse_y );
    // Compared before the write, so holding the mouse still reports no change.
    const bool moved = xs[dragged] != x || ys[dragged] != y;
    xs[dragged] = s_edit_graph_drag_x = x;
    ys[dragged] = s_edit_graph_drag_y = y;
    return moved;
}

// Insertion sort of the pairs by x, keeping equal xs in order.
void SortByX( int count, float* xs, float* ys )
{
    for ( int i = 1; i < count; ++i )
    {
        const float x = xs[i];
        const float y = ys[i];
        int j = i;
        // For 1, 5, 3 the 5 moves up a slot and 3 takes its place. The strict comparison is what
        // leaves points with equal x in their old order.
        for ( ; j > 0 && xs[j - 1] > x; --j )
        {
            xs[j] = xs[j - 1];
            ys[j] = ys[j - 1];
        }
        xs[j] = x;
        ys[j] = y;
    }
}
} // namespace

bool edit_graph( const ID& id, int& count, int min_count, int max_count, float* xs, float* ys, float x_lo,
                 float x_hi, float y_lo, float y_hi, int width, int height )
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr )
        return false;
    Layout& L = *layout;
    const GraphMap map{ widget_box( L, width, height ), x_lo, x_hi, y_lo, y_hi };
    const bool hover = is_hover( L, map.box );
    const bool usable = xs != nullptr && ys != nullptr && count >= 0;

    if ( hover && ( left_mouse_pressed() || right_mouse_pressed() ) )
        s_active = id;
    bool changed = false;
    bool dragging = false;
    if ( s_active == id && usable )
    {
        // Letting go outside the box cancels the click. A press again counts as a release, because
        // the button was up in between.
        if ( ( right_mouse_released() || s_right_mouse_button_pressed_again ) && hover )
            changed = AddOrRemove( map, count, min_count, max_count, xs, ys );
        if ( s_left_mouse_button_cur_down && count > 0 )
        {
            // Drag stands first so that it runs even when changed is already true. Hover is not
            // asked for: a drag may leave the box.
            changed = Drag( map, count, xs, ys ) || changed;
            dragging = true;
        }
    }
    // The capture is given up after the release has been handled above; done earlier, a right
    // click would no longer find s_active == id.
    if ( s_active == id && !s_left_mouse_button_cur_down && !s_right_mouse_button_cur_down )
    {
        s_active = ID();
        s_edit_graph_drag_x = FLT_MAX;
        s_edit_graph_drag_y = FLT_MAX;
    }

    if ( s_active == id && ( hover || dragging ) )
        gl_active_color();
    else
        gl_normal_color();
    gl_draw_solid( map.box );
    gl_white_color();
    for ( int i = 0; usable && i < count; ++i )
    {
        const float px = map.pixelX( xs[i] );
        const float py = map.pixelY( ys[i] );
        // Points outside the ranges stay in the arrays but are not drawn, and an empty range can
        // give pixels that are not finite.
        if ( map.inside( xs[i], ys[i] ) && std::isfinite( px ) && std::isfinite( py ) )
            gl_point2d( px, py, 1.0f );
    }
    L.advance( width + 6, height + 4 );
    return changed;
}

bool edit_function( const ID& id, int& count, int min_count, int max_count, float* xs, float* ys, float x_lo,
                    float x_hi, float y_lo, float y_hi, int width, int height )
{
    if ( Layout::GetCurrent() == nullptr )
        return false;
    // The editor's advance is undone so that the lines fall on its box; draw_edit_graph_lines then
    // advances the layout once for both.
    Layout::PushCursor();
    const bool changed = edit_graph( id, count, min_count, max_count, xs, ys, x_lo, x_hi, y_lo, y_hi, width, height );
    Layout::PopCursor();
    // Sorting comes before drawing, or the strip would double back on itself. Null arrays never
    // report a change, so they do not reach the sort.
    if ( changed )
        SortByX( count, xs, ys );
    draw_edit_graph_lines( count, xs, ys, x_lo, x_hi, y_lo, y_hi, width, height );
    return changed;
}

void draw_edit_graph_lines( int count, const float* xs, const float* ys, float x_lo, float x_hi, float y_lo,
                            float y_hi, int width, int height )
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr )
        return;
    Layout& L = *layout;
    const GraphMap map{ widget_box( L, width, height ), x_lo, x_hi, y_lo, y_hi };
    std::vector<float> strip;
    for ( int i = 0; xs != nullptr && ys != nullptr && i < count; ++i )
    {
        const float px = map.pixelX( xs[i] );
        const float py = map.pixelY( ys[i] );
        if ( map.inside( xs[i], ys[i] ) && std::isfinite( px ) && std::isfinite( py ) )
            strip.insert( strip.end(), { px, py, s_gui_z } );
    }
    gl_white_color();
    // Each point takes three floats, hence the division by 3. Skipped points leave no gap: their
    // neighbours are joined directly.
    toklib::GL::draw_line_strip( strip.data(), int( strip.size() / 3 ), 1.0f );
    L.advance( width + 6, height + 4 );
}

} // namespace SIMGUI
