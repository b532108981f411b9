/*
 * Owns the single post-process object and the parameter record that feeds it. InitHDR creates and
 * sizes the object, resets the record and applies it; CleanupHDR drops the object. The record
 * outlives the object, so edits to it are possible at any time, but the settings that apply copies
 * reach the object only when apply runs.
 */
#include "host/HDRParams.h"

#include "host/NimbusApp.h"
#include "render/glutils/HDR.h"

#include <memory>

HDRParams g_hdr_params;

namespace
{

std::unique_ptr<glutils::HDR> g_hdr_buffer;

// Passed to the object in place of the record's dither and gamma.
constexpr float kDither = 0.0039215698f;
constexpr float kGamma = 1.0f;

// The window size, or the object's frame size without an application.
void WindowSize( const glutils::HDR& hdr, int& width, int& height )
{
    if ( NimbusApp* app = NimbusApp::_nimbus_app )
    {
        width = app->getWindowWidth();
        height = app->getWindowHeight();
        return;
    }
    width = hdr.getFrameWidth();
    height = hdr.getFrameHeight();
}

} // namespace

void HDRParams::apply() const
{
    glutils::HDR* hdr = g_hdr_buffer.get();
    if ( hdr == nullptr )
        return;
    int width = 0;
    int height = 0;
    WindowSize( *hdr, width, height );
    hdr->setToneMap( exposure, white_level, before );
    // The aspect ratio follows the window, 1280 by 720 giving about 1.78. A height of 0 takes the
    // object's own aspect instead of dividing by zero.
    hdr->setGlare( glare_level, glare_threshold, { glare_radius_r, glare_radius_g, glare_radius_b },
                   glare_sum_power, glare_tex_size, glare_tex_mip,
                   height != 0 ? float( width ) / float( height ) : hdr->getAspect() );
    hdr->enableGlare( glare_enable );
    hdr->enableGlareOnly( glare_only );
    hdr->enableBlur( false );
    hdr->setDither( kDither );
    hdr->setGamma( kGamma );
}

namespace lumo2d
{

void InitHDR()
{
    // A repeated call returns before the reset below, so a record that has been tuned since the
    // first call is kept.
    if ( g_hdr_buffer )
        return;
    g_hdr_buffer = std::make_unique<glutils::HDR>();
    int width = 0;
    int height = 0;
    WindowSize( *g_hdr_buffer, width, height );
    g_hdr_buffer->init( width, height );
    g_hdr_params = HDRParams{};
    g_hdr_params.apply();
}

void CleanupHDR()
{
    // From here GetHDR answers null and apply does nothing until InitHDR runs again.
    g_hdr_buffer.reset();
}

glutils::HDR* GetHDR()
{
    return g_hdr_buffer.get();
}

bool* HDRpreexpose()
{
    return &g_hdr_params.preexpose;
}

bool* HDRenabled()
{
    return &g_hdr_params.enabled;
}

} // namespace lumo2d
