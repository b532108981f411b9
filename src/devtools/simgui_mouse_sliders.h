#pragma once
// Developer GUI sliders that map the mouse straight to their values, outside the core slider:
// the logarithmic slider and the two-dimensional one. Each clamps its values into range first
// and reports whether they changed; nothing while no layout is open. Main thread only.

#include "devtools/simgui.h"

namespace SIMGUI
{

// A width x 20 slider where the mouse fraction u gives lo + (hi - lo) x u^4.
bool log_slider( const ID& id, float& value, float lo, float hi, const char* label, int width );
// A width x height field; x grows to the right, y upwards.
bool slider2d( const ID& id, float& x, float x_lo, float x_hi, float& y, float y_lo, float y_hi,
               const char* x_label, const char* y_label, int width, int height );

} // namespace SIMGUI
