/*
 * Gives slider_core its size, flags and number format for each kind of slider. The plain sliders
 * ask for a background and for clamping first; the ones over data go through OverData, which draws
 * the graph and then lays a bare slider on the same spot. Value changes are made in slider_core,
 * and its result is handed back unchanged.
 */
#include "devtools/simgui_float_slider.h"

#include "devtools/simgui_layout.h"
#include "devtools/simgui_views.h"

namespace SIMGUI
{

namespace
{
constexpr int kSliderThickness = 20;
constexpr int kAutomaticDecimals = -1;

bool OverData( const ID& id, float& value, float lo, float hi, const char* label, const float* data, int count,
               float data_lo, float data_hi, int width, int height, unsigned flags )
{
    // Tested here because the cursor calls and the graph come before slider_core.
    if ( Layout::GetCurrent() == nullptr )
        return false;
    // Restoring the cursor after the graph puts the slider over it instead of behind it in the
    // layout. The callers leave kSliderBackground out of flags, since a background would cover the
    // graph.
    Layout::PushCursor();
    draw_graph( data, count, data_lo, data_hi, width, height );
    Layout::PopCursor();
    return slider_core( id, value, lo, hi, label, width, height, flags, 1.0f, kAutomaticDecimals, 0.0f );
}
} // namespace

bool slider( const ID& id, float& value, float lo, float hi, const char* label, int width, float snap,
             int decimals, float thumb )
{
    return slider_core( id, value, lo, hi, label, width, kSliderThickness, kSliderBackground | kSliderClampFirst,
                        snap, decimals, thumb );
}

bool slider( const ID& id, int x, int y, float& value, float lo, float hi, const char* label, int width,
             float snap, int decimals, float thumb )
{
    if ( Layout::GetCurrent() == nullptr )
        return false;
    Layout::PushCursor( x, y );
    // The result is held so that the cursor can be restored before returning.
    const bool changed = slider( id, value, lo, hi, label, width, snap, decimals, thumb );
    Layout::PopCursor();
    return changed;
}

bool vslider( const ID& id, float& value, float lo, float hi, const char* label, int height, float snap,
              float thumb )
{
    // For a vertical slider the fixed thickness is the width and the caller's length is the
    // height.
    return slider_core( id, value, lo, hi, label, kSliderThickness, height,
                        kSliderBackground | kSliderClampFirst | kSliderVertical, snap, kAutomaticDecimals, thumb );
}

bool slider_over_data( const ID& id, float& value, float lo, float hi, const char* label, const float* data,
                       int count, float data_lo, float data_hi, int width, int height, bool clamp )
{
    return OverData( id, value, lo, hi, label, data, count, data_lo, data_hi, width, height,
                     clamp ? kSliderClampFirst : 0u );
}

bool vslider_over_data( const ID& id, float& value, float lo, float hi, const char* label, const float* data,
                        int count, float data_lo, float data_hi, int width, int height, bool clamp )
{
    // The vertical flag is set either way; clamp just adds kSliderClampFirst to it.
    return OverData( id, value, lo, hi, label, data, count, data_lo, data_hi, width, height,
                     clamp ? kSliderClampFirst | kSliderVertical : kSliderVertical );
}

} // namespace SIMGUI
