/*
 * Holds the default window size and the base versions of the splash, cursor and error calls, which
 * only record state or print to standard error.
 */
#include "GraphicsDevice/GfxWindow.h"

#include <cstdio>

namespace kel
{

int GfxWindow_c::ms_defaultWidth = 1280;
int GfxWindow_c::ms_defaultHeight = 720;

void GfxWindow_c::SetDefaultSize( int width, int height )
{
    ms_defaultWidth = width;
    ms_defaultHeight = height;
}

void GfxWindow_c::ShowSplashDialog( [[maybe_unused]] int number, [[maybe_unused]] bool flag )
{
    // Only the flag is set; GetSplashDialogHandle then returns the window itself as a non-null
    // handle.
    m_splashShown = true;
}

void GfxWindow_c::SetCursorIcon( const char* pictureFile, [[maybe_unused]] int hotSpotX,
                                 [[maybe_unused]] int hotSpotY )
{
    m_cursorIcon = pictureFile;
}

void GfxWindow_c::ShowErrorBox( const char* text, [[maybe_unused]] const char* caption )
{
    std::fprintf( stderr, "%s\n", text );
}

} // namespace kel
