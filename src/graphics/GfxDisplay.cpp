/*
 * Keeps a display's size and its list of video modes, and picks the current mode from that list.
 * SanitiseModeList filters, sorts and thins the list, then finds the current mode again with
 * GetClosestMode, because m_currentMode is an index that goes stale whenever entries move.
 */
#include "graphics/GfxDisplay.h"

#include "graphics/GfxWindow.h"

#include <algorithm>
#include <cmath>

namespace kel
{

void GfxDisplay_c::SetSize( int width, int height )
{
    if ( width == m_width && height == m_height )
        return;
    // Stored before OnResize, so an override reads the new size.
    m_width = width;
    m_height = height;
    OnResize();
}

void GfxDisplay_c::SetFullScreenMode( [[maybe_unused]] const VideoMode_s& mode, bool fullScreen )
{
    if ( fullScreen )
        SetFullScreen( true );
}

namespace
{
bool IsSameMode( const VideoMode_s& a, const VideoMode_s& b )
{
    // The last member of VideoMode_s is not compared, which lets GetClosestMode pass 0 for it.
    return a.width == b.width && a.height == b.height && a.refreshRate == b.refreshRate && a.flags == b.flags;
}

// Whether a comes before b: by width, then height, then refresh rate.
bool IsModeBefore( const VideoMode_s& a, const VideoMode_s& b )
{
    if ( a.width != b.width )
        return a.width < b.width;
    if ( a.height != b.height )
        return a.height < b.height;
    return a.refreshRate < b.refreshRate;
}

// Whether a fitting mode beats best: higher refresh rate, then width, then height.
bool IsBetterFit( const VideoMode_s& mode, const VideoMode_s& best )
{
    if ( mode.refreshRate != best.refreshRate )
        return mode.refreshRate > best.refreshRate;
    if ( mode.width != best.width )
        return mode.width > best.width;
    return mode.height > best.height;
}

template <typename Predicate_t> void RemoveModesIf( Vector_c<VideoMode_s>& modes, Predicate_t predicate )
{
    // remove_if moves the kept modes to the front in their old order; the resize then cuts off the
    // rest.
    VideoMode_s* end = std::remove_if( modes.Begin(), modes.End(), predicate );
    modes.Resize( s32( end - modes.Begin() ) );
}
} // namespace

void GfxDisplay_c::RemoveDuplicateModes()
{
    // unique drops only equal neighbours, so the list has to be sorted first.
    VideoMode_s* end = std::unique( m_modes.Begin(), m_modes.End(), IsSameMode );
    m_modes.Resize( s32( end - m_modes.Begin() ) );
}

void GfxDisplay_c::SetDefaultMode( int width, int height, int refreshRate )
{
    // Takes the first match, whatever its flags; without one the current mode stays as it was.
    for ( s32 i = 0; i < m_modes.Size(); ++i )
    {
        const VideoMode_s& mode = m_modes[i];
        if ( mode.width == width && mode.height == height && mode.refreshRate == refreshRate )
        {
            m_currentMode = i;
            return;
        }
    }
}

void GfxDisplay_c::SetShowAllModes( bool on )
{
    m_showAllModes = on;
    UpdateModeList();
}

void GfxDisplay_c::SanitiseModeList()
{
    const bool hadModes = m_modes.Size() > 0;
    VideoMode_s current = {};
    // Copied by value, since the steps below move or remove the entry. An index outside the list
    // falls back to the first mode.
    if ( hadModes )
        current = m_modes[m_currentMode >= 0 && m_currentMode < m_modes.Size() ? m_currentMode : 0];
    if ( !m_showAllModes )
        RemoveWrongAspectModes();
    std::stable_sort( m_modes.Begin(), m_modes.End(), IsModeBefore );
    RemoveDuplicateModes();
    if ( hadModes )
        m_currentMode = GetClosestMode( current.width, current.height, current.refreshRate, current.flags );
}

void GfxDisplay_c::RemoveWrongAspectModes()
{
    GfxWindow_c* window = GfxWindow_c::Get();
    if ( !window )
        return;
    const float ratio = window->GetMonitorAspectRatio( false );
    RemoveModesIf( m_modes,
                   [ratio]( const VideoMode_s& mode )
                   {
                       // The height test comes first to avoid dividing by zero. Modes within 2% of
                       // the monitor's ratio stay: on a 16:9 monitor 1366x768 is kept, while
                       // 1920x1200 is 10% off and goes.
                       return mode.height <= 0 ||
                              std::fabs( float( mode.width ) / float( mode.height ) / ratio - 1.0f ) > 0.02f;
                   } );
}

// Tries an exact match, then the best mode no larger than the request, then a large one. The flags
// count only in the exact match. An empty list gives 0, so the result is not always a valid index.
int GfxDisplay_c::GetClosestMode( int width, int height, int refreshRate, int flags ) const
{
    for ( s32 i = 0; i < m_modes.Size(); ++i )
    {
        if ( IsSameMode( m_modes[i], VideoMode_s{ width, height, refreshRate, flags, 0 } ) )
            return i;
    }
    int best = -1;
    for ( s32 i = 0; i < m_modes.Size(); ++i )
    {
        const VideoMode_s& mode = m_modes[i];
        // A refresh rate of zero or less accepts any rate. Rate outranks size: for 1920x1080 at
        // 60, a 1280x720 mode at 60 beats 1920x1080 at 50.
        const bool fits = mode.width <= width && mode.height <= height &&
                          ( refreshRate <= 0 || mode.refreshRate <= refreshRate );
        if ( fits && ( best < 0 || IsBetterFit( mode, m_modes[best] ) ) )
            best = i;
    }
    if ( best >= 0 )
        return best;
    int largest = 0;
    for ( s32 i = 1; i < m_modes.Size(); ++i )
    {
        const VideoMode_s& mode = m_modes[i];
        const VideoMode_s& kept = m_modes[largest];
        // Reached when no mode fits. A later mode wins only if it is no smaller in all three
        // values, so 1024x768 at 60 does not replace 800x600 at 75.
        if ( mode.width >= kept.width && mode.height >= kept.height && mode.refreshRate >= kept.refreshRate )
            largest = i;
    }
    return largest;
}

} // namespace kel
