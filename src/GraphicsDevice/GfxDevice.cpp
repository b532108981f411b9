/*
 * Picks a display mode in two passes, first an exact match including flags, then the greatest mode
 * not above the request, with flags ignored. Both passes compare sizes through CompareSize.
 */
#include "GraphicsDevice/GfxDevice.h"

namespace kel
{

namespace
{
// Lexicographic order of (width, height, refresh rate): -1, 0 or 1.
int CompareSize( const DisplayMode_s& mode, int width, int height, int refreshRate )
{
    const int a[3] = { mode.width, mode.height, mode.refreshRate };
    const int b[3] = { width, height, refreshRate };
    for ( int i = 0; i < 3; ++i )
    {
        // The first difference decides: 1280 x 1024 sorts below 1920 x 1080 on width alone.
        if ( a[i] != b[i] )
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}
} // namespace

int GfxDevice_c::FindNearestMode( int width, int height, int refreshRate, int flags ) const
{
    for ( s32 i = 0; i < m_modes.Size(); ++i )
    {
        if ( CompareSize( m_modes[i], width, height, refreshRate ) == 0 && m_modes[i].flags == flags )
            return i;
    }
    int best = kNoMode;
    for ( s32 i = 0; i < m_modes.Size(); ++i )
    {
        const DisplayMode_s& mode = m_modes[i];
        if ( CompareSize( mode, width, height, refreshRate ) > 0 )
            continue;
        // The strict comparison keeps the first of equal modes.
        if ( best == kNoMode ||
             CompareSize( mode, m_modes[best].width, m_modes[best].height, m_modes[best].refreshRate ) > 0 )
            best = i;
    }
    // This can still be kNoMode when no mode is current, so check before indexing.
    return best != kNoMode ? best : m_currentMode;
}

} // namespace kel
