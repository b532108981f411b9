// The HDR parameter panel of the developer GUI.

#include "devtools/simgui_float_slider.h"
#include "devtools/simgui_layout.h"
#include "devtools/simgui_objects.h"
#include "host/HDRParams.h"

namespace lumo2d
{

namespace
{
constexpr int kSliderWidth = 200;
constexpr float kSnap = 0.01f;
constexpr int kAutomaticDecimals = -1;

// The field's address is the widget's identity, so the record must stay at one address from frame
// to frame. Drawing from a temporary copy would give the widgets new identities.
void CheckBox( bool& field, const char* label )
{
    SIMGUI::check_box( SIMGUI::ID( &field, 0 ), field, label, nullptr );
}

void Slider( float& field, float lo, float hi, const char* label )
{
    SIMGUI::slider( SIMGUI::ID( &field, 0 ), field, lo, hi, label, kSliderWidth, kSnap, kAutomaticDecimals, 0.0f );
}

void Slider( int& field, int lo, int hi, const char* label )
{
    // An int moves in whole steps of 1 and is shown with 0 decimals.
    SIMGUI::slider( SIMGUI::ID( &field, 0 ), field, lo, hi, label, kSliderWidth, 1.0f, 0 );
}
} // namespace

// Edits params directly and applies nothing; the caller has to run apply afterwards, as
// gmfHDRSliders does.
void DrawHDRSliders( SIMGUI::Layout& layout, HDRParams& params )
{
    layout.begin();
    CheckBox( params.enabled, "enabled" );
    // Tested after the check box has run, so a change made there shows or hides the rest within
    // the same call. Hidden fields keep their values.
    if ( params.enabled )
    {
        Slider( params.exposure, 0.0f, 3.0f, "exposure" );
        Slider( params.white_level, 0.0f, 5.0f, "white_level" );
        Slider( params.glare_level, 0.0f, 5.0f, "glare_level" );
        Slider( params.glare_threshold, 0.0f, 3.0f, "glare_threshold" );
        CheckBox( params.before, "before" );
        Slider( params.glare_radius_r, 0.46f, 2.9f, "glare_radius_r" );
        Slider( params.glare_radius_g, 0.46f, 2.9f, "glare_radius_g" );
        Slider( params.glare_radius_b, 0.46f, 2.9f, "glare_radius_b" );
        Slider( params.glare_sum_power, 0.0f, 3.0f, "glare_sum_power" );
        CheckBox( params.glare_enable, "glare_enable" );
        CheckBox( params.glare_only, "glare_only" );
        Slider( params.glare_tex_size, 1, 10, "glare_tex_size" );
        Slider( params.glare_tex_mip, 1, 9, "glare_tex_mip" );
        CheckBox( params.preexpose, "preexpose" );
    }
    // Stands outside the branch so that begin is matched by end when the panel is disabled too.
    layout.end();
}

} // namespace lumo2d
