/*
 * Keeps the window state that needs no platform calls: geometry, cursor activity and the position
 * file. OnResize stores new geometry before telling the change handler, and SaveWindowRegToFile
 * writes those stored values. LoadWindowRegFromFile stores nothing itself but passes checked
 * values to the virtual SetPosition. SetCursorPosition feeds IsCursorInactive, whose answer
 * UpdateCursorInactivity keeps.
 */
#include "graphics/GfxWindow.h"

#include "core/engine/Engine.h"
#include "core/file/RegularFile.h"

#include <cfloat>
#include <cstdio>

namespace kel
{

int GfxWindow_c::ms_defaultWidth = 1920;
int GfxWindow_c::ms_defaultHeight = 1080;

namespace
{
// The default clock; it stands at 0 while there is no engine.
u32 EngineMilliseconds()
{
    const Engine_c* engine = Engine_c::Get();
    return engine ? engine->GetMilliseconds() : 0;
}

// Writes the lowest byte first whatever the host's byte order: 1280 (0x500) becomes 00 05 00 00.
void PutInt32( unsigned char* bytes, s32 value )
{
    const u32 bits = u32( value );
    for ( int i = 0; i < 4; ++i )
        bytes[i] = static_cast<unsigned char>( bits >> ( 8 * i ) );
}

s32 GetInt32( const unsigned char* bytes )
{
    u32 bits = 0;
    for ( int i = 0; i < 4; ++i )
        bits |= u32( bytes[i] ) << ( 8 * i );
    return static_cast<s32>( bits );
}

bool IsInRange( int value, int low, int high )
{
    return value >= low && value <= high;
}
} // namespace

// With FLT_MAX as the last position, the first squared distance overflows to infinity, so the
// first check with hiding on counts as a move and starts the time.
GfxWindow_c::GfxWindow_c( const char* folder )
    : m_folder( folder ), m_lastCursorX( FLT_MAX ), m_lastCursorY( FLT_MAX ), m_clock( EngineMilliseconds )
{
}

void GfxWindow_c::SetDefaultSize( int width, int height )
{
    ms_defaultWidth = width;
    ms_defaultHeight = height;
}

void GfxWindow_c::ShowErrorBox( const char* text, [[maybe_unused]] const char* caption )
{
    std::fprintf( stderr, "%s\n", text );
}

void GfxWindow_c::GetPosition( int& x, int& y, int& width, int& height ) const
{
    x = m_x;
    y = m_y;
    width = m_width;
    height = m_height;
}

void GfxWindow_c::SetCursorPosition( float x, float y )
{
    m_cursorX = x;
    m_cursorY = y;
}

float GfxWindow_c::GetMonitorAspectRatio( bool recalculate )
{
    if ( recalculate || m_monitorAspectRatio <= 0.0f )
        m_monitorAspectRatio = CalculateMonitorAspectRatio();
    return m_monitorAspectRatio;
}

bool GfxWindow_c::IsCursorInactive()
{
    if ( !m_hideInactiveCursor )
        return false;
    const u32 now = m_clock();
    const float dx = m_cursorX - m_lastCursorX;
    const float dy = m_cursorY - m_lastCursorY;
    if ( dx * dx + dy * dy > kCursorMoveSquared )
    {
        // The reference point changes only on a counted move, so slow drift adds up: three steps
        // of 1 point give 9, above 4.
        m_lastCursorX = m_cursorX;
        m_lastCursorY = m_cursorY;
        m_lastActivity = now;
    }
    // Unsigned subtraction survives a clock wrap: from 0xFFFFFF00 to 0x100 is 512 ms.
    return now - m_lastActivity >= kInactiveMs;
}

void GfxWindow_c::UpdateCursorInactivity()
{
    m_cursorHiddenForInactivity = IsCursorInactive();
}

void GfxWindow_c::HideInactiveCursor( bool on )
{
    if ( !on && m_cursorHiddenForInactivity )
    {
        // Hiding is still on at this point, so it is the restarted time that makes the update find
        // the cursor active.
        m_lastActivity = m_clock();
        UpdateCursorInactivity();
        m_cursorHiddenForInactivity = false;
    }
    m_hideInactiveCursor = on;
}

void GfxWindow_c::OnResize( int x, int y, int width, int height )
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    if ( m_changeHandler )
    {
        m_changeHandler->OnResize( width, height );
        m_changeHandler->OnReposition( x, y );
    }
}

String_c GfxWindow_c::GetPositionFilePath() const
{
    String_c path( m_folder );
    path += "/settings.cfg";
    return path;
}

bool GfxWindow_c::SaveWindowRegToFile( const char* path ) const
{
    std::FILE* file = OpenRegularCFile( path, "wb" );
    if ( !file )
        return false;
    unsigned char bytes[kPositionFileSize];
    PutInt32( bytes, m_x );
    PutInt32( bytes + 4, m_y );
    PutInt32( bytes + 8, m_width );
    PutInt32( bytes + 12, m_height );
    bytes[16] = GetMaximised() ? 1 : 0;
    const bool written = std::fwrite( bytes, 1, sizeof( bytes ), file ) == sizeof( bytes );
    // fclose runs first so that the file is closed even after a short write; flushing buffered
    // bytes can also fail there.
    return std::fclose( file ) == 0 && written;
}

bool GfxWindow_c::LoadWindowRegFromFile( const char* path )
{
    std::FILE* file = OpenRegularCFile( path, "rb" );
    if ( !file )
        return false;
    // Zeroed so that a 16-byte file reads as not maximised.
    unsigned char bytes[kPositionFileSize] = {};
    const size_t size = std::fread( bytes, 1, sizeof( bytes ), file );
    std::fclose( file );
    if ( size < 16 )
        return true;
    const int x = GetInt32( bytes );
    const int y = GetInt32( bytes + 4 );
    const int width = GetInt32( bytes + 8 );
    const int height = GetInt32( bytes + 12 );
    // One bad value rejects all: a saved x of -8 also discards the size and the maximised flag.
    if ( IsInRange( x, 0, kMaxPosition ) && IsInRange( y, 0, kMaxPosition ) &&
         IsInRange( width, kMinSize, kMaxPosition ) && IsInRange( height, kMinSize, kMaxPosition ) )
    {
        SetPosition( x, y, width, height );
        if ( bytes[16] != 0 )
            SetMaximised();
    }
    return true;
}

} // namespace kel
