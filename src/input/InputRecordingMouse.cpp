/*
 * Stores mouse changes as items tagged with a controller frame count, and on playback applies them
 * by that count. One file object serves both directions; opening it for either goes through
 * close(), which clears the state flags of the other. Recording appends only when the mouse
 * differs from the last item, while playback holds one item read ahead to see when it is due.
 * Until startWriting() succeeds, record() does nothing, and until startReading() finds an item,
 * play() does nothing.
 */
#include "input/InputRecordingMouse.h"

#include "core/support/ByteArray.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace input_recording
{

namespace
{

constexpr uint32_t kHeader = 0x4d4f5553; // "MOUS"
constexpr int kButtonCount = 3;
constexpr std::size_t kItemBytes = 16;

} // namespace

void MouseRecording::open( const char* recordingName, const char* mode )
{
    close();
    // An error left by an earlier call would otherwise pass for the reason of a failed open.
    errno = 0;
    m_file.open( ( std::string( recordingName ) + kSuffix ).c_str(), mode );
}

bool MouseRecording::startWriting( const char* recordingName )
{
    open( recordingName, "wb" );
    if ( !m_file.is_open() )
        return false;
    unsigned char header[4];
    common::ByteArray( header, sizeof( header ) ).BigEndianData().write( 0, int( kHeader ) );
    m_file.write( header, 1, sizeof( header ) );
    m_file.flush();
    m_writing = true;
    return true;
}

void MouseRecording::startReading( const char* recordingName )
{
    open( recordingName, "rb" );
    unsigned char header[4];
    int word = 0;
    if ( m_file.read( header, 1, sizeof( header ) ) == sizeof( header ) )
        common::ByteArray( header, sizeof( header ) ).BigEndianData().read( 0, word );
    // After a short read word is still 0, so this one test turns away short files and wrong
    // headers alike.
    if ( uint32_t( word ) != kHeader )
    {
        m_file.close();
        return;
    }
    m_hasNextItem = readItem( m_nextItem );
}

void MouseRecording::close()
{
    m_file.close();
    m_writing = false;
    m_hasWrittenMouse = false;
    m_hasNextItem = false;
    m_hasPlayedMouse = false;
}

void MouseRecording::record( const Mouse_s& mouse, uint64_t frame )
{
    // m_writtenMouse outlives close(), so the flag is what gives a new file its first item even
    // when the mouse has not moved.
    if ( !m_writing || ( m_hasWrittenMouse && mouse == m_writtenMouse ) )
        return;
    uint32_t buttons = 0;
    for ( int button = 0; button < kButtonCount; ++button )
        if ( mouse.down[button] )
            buttons |= 1u << button;
    unsigned char bytes[kItemBytes];
    common::ByteArray out( bytes, sizeof( bytes ) );
    out.BigEndianData();
    // A plain conversion would wrap 2^32 to 0, and the item would play at the start.
    std::size_t used =
        out.write( 0, int( std::min<uint64_t>( frame, std::numeric_limits<uint32_t>::max() ) ) );
    used = out.write( used, int( buttons ) );
    used = out.write( used, mouse.x );
    used = out.write( used, mouse.y );
    m_file.write( bytes, 1, used );
    m_file.flush();
    m_writtenMouse = mouse;
    m_hasWrittenMouse = true;
}

bool MouseRecording::readItem( Item_s& item )
{
    unsigned char bytes[kItemBytes];
    if ( m_file.read( bytes, 1, sizeof( bytes ) ) != sizeof( bytes ) )
        return false;
    const common::ByteArray in = common::ByteArray( bytes, sizeof( bytes ) ).BigEndianData();
    int frame = 0;
    int buttons = 0;
    int x = 0;
    int y = 0;
    std::size_t at = in.read( 0, frame );
    at = in.read( at, buttons );
    at = in.read( at, x );
    in.read( at, y );
    // Going through uint32_t keeps counts from 2^31 up positive; a negative int widened to 64 bits
    // would become a huge frame.
    item.frame = uint32_t( frame );
    for ( int button = 0; button < kButtonCount; ++button )
        item.mouse.down[button] = ( uint32_t( buttons ) & ( 1u << button ) ) != 0;
    item.mouse.x = std::clamp( x, -kMouseRange, kMouseRange );
    item.mouse.y = std::clamp( y, -kMouseRange, kMouseRange );
    return true;
}

void MouseRecording::play( uint64_t frame )
{
    // With items for frames 0, 5 and 9, play( 6 ) takes the first two and leaves 9 waiting.
    while ( m_hasNextItem && m_nextItem.frame <= frame )
    {
        m_playedMouse = m_nextItem.mouse;
        m_hasPlayedMouse = true;
        m_hasNextItem = readItem( m_nextItem );
    }
}

} // namespace input_recording
