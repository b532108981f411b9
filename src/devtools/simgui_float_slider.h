#pragma once
// The developer GUI's float sliders over the core slider: horizontal (also at a given cursor),
// vertical, and the two that lie over a graph of data. Each reports whether the value changed;
// nothing while no layout is open. Main thread only.

#include "devtools/simgui_slider.h"

namespace SIMGUI
{

// width x 20, with the field background, clamped first; decimals -1 is automatic.
bool slider( const ID& id, float& value, float lo, float hi, const char* label, int width, float snap,
             int decimals, float thumb );
// The same at cursor (x, y); the cursor is restored.
bool slider( const ID& id, int x, int y, float& value, float lo, float hi, const char* label, int width,
             float snap, int decimals, float thumb );
// 20 x height, automatic decimals.
bool vslider( const ID& id, float& value, float lo, float hi, const char* label, int height, float snap,
              float thumb );
// A graph of count values (data_lo..data_hi) with a width x height slider over it, without
// background or thumb, snap 1; clamped first only with clamp.
bool slider_over_data( const ID& id, float& value, float lo, float hi, const char* label, const float* data,
                       int count, float data_lo, float data_hi, int width, int height, bool clamp );
bool vslider_over_data( const ID& id, float& value, float lo, float hi, const char* label, const float* data,
                        int count, float data_lo, float data_hi, int width, int height, bool clamp );

} // namespace SIMGUI
