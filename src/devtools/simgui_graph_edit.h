#pragma once
// The developer GUI's point editor: a box mapping x_lo..x_hi to its left..right and y_lo..y_hi
// to its bottom..top, where a right-button release removes the point under the mouse or adds
// one, and the left button drags the nearest point. The function editor keeps the points
// sorted by x and joins them with lines. Nothing while no layout is open. Main thread only.

#include "devtools/simgui.h"

namespace SIMGUI
{

// The point being dragged; the largest float when none.
extern float s_edit_graph_drag_x;
extern float s_edit_graph_drag_y;

// xs and ys hold room for max_count points; count stays within min_count..max_count when it
// starts there. True when a point was added, removed or moved.
bool edit_graph( const ID& id, int& count, int min_count, int max_count, float* xs, float* ys, float x_lo,
                 float x_hi, float y_lo, float y_hi, int width, int height );
// edit_graph, the points sorted by x after a change, and the joining lines.
bool edit_function( const ID& id, int& count, int min_count, int max_count, float* xs, float* ys, float x_lo,
                    float x_hi, float y_lo, float y_hi, int width, int height );
// A white line strip through the points inside both ranges, in order.
void draw_edit_graph_lines( int count, const float* xs, const float* ys, float x_lo, float x_hi, float y_lo,
                            float y_hi, int width, int height );

} // namespace SIMGUI
