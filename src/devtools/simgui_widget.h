#pragma once
// What every developer-GUI widget does with the layout it is placed in: its box at the flow
// cursor, the hover test and its queued text. Main thread only.

#include "devtools/simgui_draw.h"

namespace SIMGUI
{

class Layout;

// A coordinate or size held to +-2^29: far outside any viewport, yet a few of them add up
// without overflowing, whatever a script passed.
int saturate_coordinate( long long value );

// A w x h box at the layout's widget origin (position + cursor - scroll), saturated so that
// extreme script coordinates cannot overflow.
Box widget_box( const Layout& layout, int w, int h );
// The layout lies under the mouse and the mouse is in [x0, x1) x [y0, y1).
bool is_hover( const Layout& layout, const Box& box );
// Queues text at (x, y) in text_color on the layout's text queue.
void queue_text( Layout& layout, int x, int y, const char* text );

} // namespace SIMGUI
