/*
 * Writes frames of input to a compact file and reads them back one by one. A run of idle frames
 * becomes one word with its length in the upper 16 bits; any other frame takes four words:
 * buttons, two axes, pressures. Buttons use only the lower 16 bits, so the upper half of the first
 * word tells playback which kind it has. The record and play methods open the file on demand in
 * their own mode, closing the other, and keep the mouse in step by frame number.
 */
#include "input/InputRecording.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace input_recording
{

namespace
{

// Actions 0..9 share their bit with action k + 32.
constexpr int kPairedBits = 10;
constexpr int kPairOffset = 32;
// Actions 10..15 have bits of their own.
constexpr int kLastOwnBit = 15;

constexpr char kDefaultName[] = "keyrecord.bin";

// Recorded axes as the game can see them: non-finite values become 0, the rest is kept within -1..1.
float SaneAxis( uint32_t bits )
{
    const float axis = std::bit_cast<float>( bits );
    return std::isfinite( axis ) ? std::clamp( axis, -1.0f, 1.0f ) : 0.0f;
}

// The system's reason in brackets after a space, or nothing when none is known (error 0).
std::string ReasonOf( int error )
{
    return error != 0 ? std::string( " (" ) + std::strerror( error ) + ")" : "";
}

// One line on standard output: the recording goes on without its mouse file.
void ReportUnwritableMouse( const char* name, int error )
{
    std::printf( "Z.SetRecPlayFile: the mouse file \"%s%s\" cannot be opened for writing%s; the recording is "
                 "written without the mouse\n",
                 name, MouseRecording::kSuffix, ReasonOf( error ).c_str() );
}

// One line on standard output: the recording file did not open for recording or for playback. A
// file refused by the file system that holds it (a pack's entry) is told by what it said, not by
// the error of the mounts looked in after it.
void ReportUnopened( const char* name, bool writing, int error )
{
    if ( writing )
    {
        std::printf( "Z.SetRecPlayFile: the recording file \"%s\" cannot be opened for writing%s; nothing is "
                     "recorded\n",
                     name, ReasonOf( error ).c_str() );
        return;
    }
    const std::string fault = framework::File::openFault( name );
    const std::string reason = fault.empty() ? ReasonOf( error ) : " (" + fault + ")";
    std::printf( "Z.SetPlaybackBin: the recording file \"%s\" cannot be opened for reading%s; nothing is "
                 "played\n",
                 name, reason.c_str() );
}

} // namespace

uint32_t ButtonsWord( const Frame_s& frame )
{
    uint32_t word = 0;
    for ( int bit = 0; bit <= kLastOwnBit; ++bit )
    {
        const bool down = frame.down[bit] || ( bit < kPairedBits && frame.down[bit + kPairOffset] );
        if ( down )
            word |= 1u << bit;
    }
    return word;
}

void SetDownFromButtonsWord( uint32_t word, Frame_s& frame )
{
    std::fill( std::begin( frame.down ), std::end( frame.down ), false );
    for ( int bit = 0; bit <= kLastOwnBit; ++bit )
    {
        if ( ( word & ( 1u << bit ) ) == 0 )
            continue;
        // The word does not say which action of a pair was held, so both go down: bit 3 presses
        // actions 3 and 35.
        frame.down[bit] = true;
        if ( bit < kPairedBits )
            frame.down[bit + kPairOffset] = true;
    }
}

uint32_t PressuresWord( const Frame_s& frame )
{
    uint32_t word = 0;
    // The first pressure action takes the lowest byte: pressures 1, 2, 3 and 4 make 0x04030201.
    for ( int byte = 0; byte < 4; ++byte )
        word |= uint32_t( frame.pressure[kPressureActions[byte]] ) << ( 8 * byte );
    return word;
}

// Looks at every action, also those without a bit in ButtonsWord: a frame with only action 20 down
// is not idle and is written in full, with a buttons word of 0.
bool IsIdle( const Frame_s& frame )
{
    return std::none_of( std::begin( frame.down ), std::end( frame.down ),
                         []( bool down ) { return down; } ) &&
           frame.axis[0] == 0.0f && frame.axis[1] == 0.0f;
}

Recording::Recording()
{
    setName( kDefaultName );
}

bool Recording::setName( const char* name )
{
    close();
    // snprintf returns the length the whole name needs, which shows when it was cut; openFor then
    // opens nothing instead of a file with the shortened name. Null counts as an empty name.
    const int length = std::snprintf( m_name, sizeof( m_name ), "%s", name != nullptr ? name : "" );
    m_nameFits = length >= 0 && std::size_t( length ) < sizeof( m_name );
    m_writeFailureSaid = false;
    m_readFailureSaid = false;
    return m_nameFits;
}

void Recording::close()
{
    m_file.close();
    m_mode = kClosed;
    m_idleToPlay = 0;
    m_hasNextWord = false;
    m_mouse.close();
}

bool Recording::openFor( Mode_e mode )
{
    close();
    if ( !m_nameFits )
        return false;
    errno = 0;
    if ( !m_file.open( m_name, mode == kWriting ? "wb" : "rb" ) )
    {
        // After a failure each call to record or play tries again, so a flag per mode keeps the
        // message to one until setName clears it.
        bool& said = mode == kWriting ? m_writeFailureSaid : m_readFailureSaid;
        if ( !said )
            ReportUnopened( m_name, mode == kWriting, errno );
        said = true;
        return false;
    }
    m_mode = mode;
    m_idleToWrite = 0;
    m_framesRecorded = 0;
    m_bufferFill = 0;
    m_bufferPos = 0;
    m_framesPlayed = 0;
    if ( mode == kWriting )
    {
        if ( !m_mouse.startWriting( m_name ) )
            ReportUnwritableMouse( m_name, errno );
    }
    else
        m_mouse.startReading( m_name );
    return true;
}

void Recording::record( const Mouse_s& mouse, const Frame_s* frames, int count )
{
    if ( m_mode != kWriting && !openFor( kWriting ) )
        return;
    // Until encode counts this batch, m_framesRecorded is the index of its first frame, counted
    // from 0 as play counts its frames for the mouse.
    m_mouse.record( mouse, m_framesRecorded );
    // A frame can cost five words, a finished run's and its own four. A negative count is taken as
    // 0, since it would turn into a huge size.
    std::vector<unsigned char> bytes( std::size_t( std::max( count, 0 ) ) * kMaxFrameBytes );
    common::ByteArray out( bytes.data(), bytes.size() );
    out.BigEndianData();
    std::size_t used = 0;
    for ( int index = 0; index < count; ++index )
        used = encode( frames[index], out, used );
    if ( used == 0 )
        return;
    m_file.write( bytes.data(), 1, used );
    m_file.flush();
}

std::size_t Recording::flushIdle( common::ByteArray& out, std::size_t offset )
{
    if ( m_idleToWrite == 0 )
        return offset;
    // The run has to go out before the frame that ends it, or playback would change their order.
    // Five idle frames become 0x00050000.
    offset = out.write( offset, int( uint32_t( m_idleToWrite ) << 16 ) );
    m_idleToWrite = 0;
    return offset;
}

std::size_t Recording::encode( const Frame_s& frame, common::ByteArray& out, std::size_t offset )
{
    ++m_framesRecorded;
    // Once a run has reached kMaxIdleRun it is written out, and the next idle frame follows it as
    // a full one.
    if ( m_idleToWrite < kMaxIdleRun && IsIdle( frame ) && PressuresWord( frame ) == 0 )
    {
        ++m_idleToWrite;
        return offset;
    }
    offset = flushIdle( out, offset );
    offset = out.write( offset, int( ButtonsWord( frame ) ) );
    offset = out.write( offset, frame.axis[0] );
    offset = out.write( offset, frame.axis[1] );
    return out.write( offset, int( PressuresWord( frame ) ) );
}

bool Recording::readWord( uint32_t& word )
{
    if ( m_bufferFill - m_bufferPos < sizeof( word ) )
    {
        // A word may straddle two reads: 2 bytes left over move to the front and new data goes in
        // behind them. Fewer than 4 bytes after that means no further word.
        const std::size_t left = m_bufferFill - m_bufferPos;
        std::memmove( m_buffer, m_buffer + m_bufferPos, left );
        m_bufferFill = left + m_file.read( m_buffer + left, 1, sizeof( m_buffer ) - left );
        m_bufferPos = 0;
        if ( m_bufferFill < sizeof( word ) )
            return false;
    }
    int value = 0;
    m_bufferPos = common::ByteArray( m_buffer, m_bufferFill ).BigEndianData().read( m_bufferPos, value );
    word = uint32_t( value );
    return true;
}

bool Recording::play( Frame_s& frame )
{
    if ( m_mode != kReading )
    {
        if ( !openFor( kReading ) )
            return false;
        // Playback stays one word ahead, so the first word has to be read before playItem can look
        // at it.
        m_hasNextWord = readWord( m_nextWord );
    }
    if ( playItem( frame ) )
    {
        m_mouse.play( m_framesPlayed++ );
        return true;
    }
    close();
    return false;
}

bool Recording::playItem( Frame_s& frame )
{
    if ( m_idleToPlay == 0 )
    {
        if ( !m_hasNextWord )
            return false;
        const uint32_t first = m_nextWord;
        // 0x00030000 gives 3: this call plays one idle frame and leaves 2 for calls that read
        // nothing. 0x00000008 gives 0, so it is the buttons word of a full frame.
        m_idleToPlay = int( first >> 16 );
        if ( m_idleToPlay == 0 )
        {
            uint32_t axis0 = 0;
            uint32_t axis1 = 0;
            uint32_t pressures = 0;
            // A frame cut off by the end of the file ends playback and leaves the caller's frame
            // untouched.
            if ( !readWord( axis0 ) || !readWord( axis1 ) || !readWord( pressures ) )
                return false;
            frame = Frame_s();
            SetDownFromButtonsWord( first, frame );
            frame.axis[0] = SaneAxis( axis0 );
            frame.axis[1] = SaneAxis( axis1 );
            for ( int byte = 0; byte < 4; ++byte )
                frame.pressure[kPressureActions[byte]] = uint8_t( pressures >> ( 8 * byte ) );
            m_hasNextWord = readWord( m_nextWord );
            return true;
        }
        m_hasNextWord = readWord( m_nextWord );
    }
    frame = Frame_s();
    --m_idleToPlay;
    return true;
}

Recording& GetRecording()
{
    static Recording recording;
    return recording;
}

} // namespace input_recording
