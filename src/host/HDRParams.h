#pragma once
// The HDR post-process's parameter record, the one post-process object and the script functions
// Z.HDRBegin, HDREnd, HDRSliders, HDRSetParams and HDRGetParamsString. Main thread only.

class gmMachine;

namespace glutils
{
class HDR;
}

namespace SIMGUI
{
class Layout;
}

struct HDRParams
{
    float exposure = 0.63f;
    float white_level = 2.125f;
    bool before = false;
    float glare_level = 4.9f;
    float glare_threshold = 0.4f;
    float glare_radius_r = 2.62f;
    float glare_radius_g = 2.7f;
    float glare_radius_b = 2.65f;
    float glare_sum_power = 1.0f;
    bool glare_enable = true;
    bool glare_only = false;
    int glare_tex_size = 8;
    int glare_tex_mip = 6;
    float dither = 0.0039215698f;
    float gamma = 1.0f;
    bool preexpose = true;
    bool enabled = true;

    // Pushes the record into the post-process object; nothing without one.
    void apply() const;
};

extern HDRParams g_hdr_params;

namespace lumo2d
{

// Creates and initialises the object for the window size when none exists, resets the record
// and applies it.
void InitHDR();
void CleanupHDR();
// Null until InitHDR.
glutils::HDR* GetHDR();
bool* HDRpreexpose();
bool* HDRenabled();

// The record's panel inside the layout, opened and closed here: the "enabled" check box and,
// while enabled, the sliders and check boxes of the other fields, each identified by the
// address of its field.
void DrawHDRSliders( SIMGUI::Layout& layout, HDRParams& params );

void RegisterHDRGm( gmMachine* machine );

} // namespace lumo2d
