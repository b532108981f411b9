#include "input/InputRecording.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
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

// A mouse item's first word: the mark and the buttons.
constexpr uint32_t kMouseMark = 0xffff8000u;
constexpr int kMouseButtons = 3;

// Only a mouse item starts with a word whose halves are both non-zero.
bool IsMouseWord( uint32_t word )
{
    return ( word >> 16 ) != 0 && ( word & 0xffffu ) != 0;
}

// Recorded axes as the game can see them: non-finite values become 0, the rest is kept within -1..1.
float SaneAxis( uint32_t bits )
{
    const float axis = std::bit_cast<float>( bits );
    return std::isfinite( axis ) ? std::clamp( axis, -1.0f, 1.0f ) : 0.0f;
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
        frame.down[bit] = true;
        if ( bit < kPairedBits )
            frame.down[bit + kPairOffset] = true;
    }
}

uint32_t PressuresWord( const Frame_s& frame )
{
    uint32_t word = 0;
    for ( int byte = 0; byte < 4; ++byte )
        word |= uint32_t( frame.pressure[kPressureActions[byte]] ) << ( 8 * byte );
    return word;
}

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

void Recording::setName( const char* name )
{
    close();
    std::snprintf( m_name, sizeof( m_name ), "%s", name != nullptr ? name : "" );
}

void Recording::close()
{
    m_file.close();
    m_mode = kClosed;
    m_idleToPlay = 0;
    m_hasNextWord = false;
    m_hasPlayedMouse = false;
}

bool Recording::openFor( Mode_e mode )
{
    close();
    if ( !m_file.open( m_name, mode == kWriting ? "wb" : "rb" ) )
        return false;
    m_mode = mode;
    m_idleToWrite = 0;
    m_hasWrittenMouse = false;
    m_bufferFill = 0;
    m_bufferPos = 0;
    return true;
}

void Recording::record( const Mouse_s& mouse, const Frame_s* frames, int count )
{
    if ( m_mode != kWriting && !openFor( kWriting ) )
        return;
    std::vector<unsigned char> bytes( kMaxMouseBytes + std::size_t( std::max( count, 0 ) ) * kMaxFrameBytes );
    common::ByteArray out( bytes.data(), bytes.size() );
    out.BigEndianData();
    std::size_t used = encodeMouse( mouse, out, 0 );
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
    offset = out.write( offset, int( uint32_t( m_idleToWrite ) << 16 ) );
    m_idleToWrite = 0;
    return offset;
}

std::size_t Recording::encodeMouse( const Mouse_s& mouse, common::ByteArray& out, std::size_t offset )
{
    if ( m_hasWrittenMouse && mouse == m_writtenMouse )
        return offset;
    offset = flushIdle( out, offset );
    uint32_t first = kMouseMark;
    for ( int button = 0; button < kMouseButtons; ++button )
        if ( mouse.down[button] )
            first |= 1u << button;
    offset = out.write( offset, int( first ) );
    offset = out.write( offset, mouse.x );
    offset = out.write( offset, mouse.y );
    m_writtenMouse = mouse;
    m_hasWrittenMouse = true;
    return offset;
}

std::size_t Recording::encode( const Frame_s& frame, common::ByteArray& out, std::size_t offset )
{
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
        m_hasNextWord = readWord( m_nextWord );
    }
    if ( playItem( frame ) )
        return true;
    close();
    return false;
}

bool Recording::playItem( Frame_s& frame )
{
    if ( m_idleToPlay == 0 )
    {
        while ( m_hasNextWord && IsMouseWord( m_nextWord ) )
        {
            if ( !playMouse( m_nextWord ) )
                return false;
            m_hasNextWord = readWord( m_nextWord );
        }
        if ( !m_hasNextWord )
            return false;
        const uint32_t first = m_nextWord;
        m_idleToPlay = int( first >> 16 );
        if ( m_idleToPlay == 0 )
        {
            uint32_t axis0 = 0;
            uint32_t axis1 = 0;
            uint32_t pressures = 0;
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

bool Recording::playMouse( uint32_t first )
{
    uint32_t x = 0;
    uint32_t y = 0;
    if ( !readWord( x ) || !readWord( y ) )
        return false;
    for ( int button = 0; button < kMouseButtons; ++button )
        m_playedMouse.down[button] = ( first & ( 1u << button ) ) != 0;
    m_playedMouse.x = std::clamp( int( x ), -kMouseRange, kMouseRange );
    m_playedMouse.y = std::clamp( int( y ), -kMouseRange, kMouseRange );
    m_hasPlayedMouse = true;
    return true;
}

Recording& GetRecording()
{
    static Recording recording;
    return recording;
}

} // namespace input_recording
