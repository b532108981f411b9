#pragma once
// The developer GUI's slider: one core routine behind every slider form (a box the mouse drags
// a value across, with an optional thumb, shift snapping, a value display, and a text mode in
// which the value is typed), and its integer forms. With no layout open they do nothing and
// report no change. Main thread only.

#include "devtools/simgui.h"

namespace SIMGUI
{

// Flags of the core slider.
constexpr unsigned kSliderBackground = 0x1; // the box in the passive colour
constexpr unsigned kSliderClampFirst = 0x2; // the value is clamped into the range before anything
constexpr unsigned kSliderVertical = 0x4;   // lo at the bottom, hi at the top

// The slider being edited as text and its text field's identity.
extern ID s_slider_input_text_ids[2];

// Sliders print their value (on at start).
void display_slider_value( bool on );
bool display_slider_value();
// Sliders switch to a text field with control+click or a focus request, and take part in
// keyboard focus (on at start).
void ctrl_edit_slider_value( bool on );
bool ctrl_edit_slider_value();

// The decimals shown for an automatic (-1) request over lo..hi: max( 3, 6 - trunc( ln range ) ),
// or 3 when the range is empty or not finite.
int slider_auto_decimals( float lo, float hi );

// The core routine: a width x height box at the cursor editing value over lo..hi (lo may be
// above hi). decimals -1 is automatic; a thumb <= 0 draws a line instead of a thumb; a snap <= 0
// never snaps. True when the value changed; a typed text that reads as no number keeps it.
bool slider_core( const ID& id, float& value, float lo, float hi, const char* label, int width, int height,
                  unsigned flags, float snap, int decimals, float thumb );

// Integer sliders, 20 high (horizontal) or 20 wide (vertical); the value is written back only
// on a change, rounded half away from zero (horizontal) or truncated (vertical) into the int
// range.
bool slider( const ID& id, int& value, int lo, int hi, const char* label, int width, float snap, int thumb );
bool slider( const ID& id, int x, int y, int& value, int lo, int hi, const char* label, int width, float snap,
             int thumb );
bool vslider( const ID& id, int& value, int lo, int hi, const char* label, int height, float snap,
              int thumb );
bool vslider( const ID& id, int x, int y, int& value, int lo, int hi, const char* label, int height,
              float snap, int thumb );

} // namespace SIMGUI
