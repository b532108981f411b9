/*
 * Provides the base display's size tracking and full-screen request.
 */
#include "GraphicsDevice/GfxDisplay.h"

namespace kel
{

void GfxDisplay_c::SetSize( int width, int height )
{
    if ( width == m_width && height == m_height )
        return;
    // Both values are stored before OnResize, so an override reads the new size.
    m_width = width;
    m_height = height;
    OnResize();
}

void GfxDisplay_c::SetFullScreenMode( [[maybe_unused]] const VideoMode_s& mode, bool fullScreen )
{
    if ( fullScreen )
        SetFullScreen( true );
}

} // namespace kel
