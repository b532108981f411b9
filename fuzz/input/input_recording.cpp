// Input recordings and their mouse files from outside bytes, played as RAM-disk files until they
// end: the first two bytes give the recording's length (big-endian; all that is left when less is
// left), the bytes after the recording are its mouse file. The target reads both files itself, as
// their formats give them, and every frame played must be the frame read there, with the mouse
// of the last mouse item taken by then; every frame must also keep paired actions together, leave
// the unrecorded actions up, give finite axes within -1..1 and a mouse within range. A recording
// of at most kMaxFrames frames is played to its end, which must come right after its last frame;
// the next playback (after that end, or after a rename for a longer recording) must start again
// with the first frame and its mouse.

#include "input/InputRecording.h"
#include "support/RamDiskFile.h"
#include "support/UnmappedFileSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace
{

const char kPath[] = "memory:fuzz_record.bin";
const char kMousePath[] = "memory:fuzz_record.bin.mouse";
// Frames played of one input at most. One idle word holds up to 65535 frames, all alike: playing
// them to the end ran about a dozen inputs a second and reached nothing more.
constexpr long kMaxFrames = 256;

uint32_t Word( const uint8_t* bytes )
{
    return uint32_t( bytes[0] ) << 24 | uint32_t( bytes[1] ) << 16 | uint32_t( bytes[2] ) << 8 | bytes[3];
}

// A recorded axis as the game sees it: a value that is not finite reads 0, others within -1..1.
float Axis( uint32_t bits )
{
    const float axis = std::bit_cast<float>( bits );
    return std::isfinite( axis ) ? std::clamp( axis, -1.0f, 1.0f ) : 0.0f;
}

// The frames of a recording: how many it holds, and the first kMaxFrames of them.
struct Recorded_s
{
    long count = 0;
    std::vector<input_recording::Frame_s> frames;
};

// Items of 32-bit words: an idle item is N << 16, N frames with nothing down; a frame item is
// the buttons word (bits 0..15; bit k < 10 is action k and action k + 32, bit k >= 10 action k),
// axis 0, axis 1 and the pressures of actions 8, 10, 9 and 11 from the low byte up. An item cut
// short ends the recording.
Recorded_s ReadRecording( const uint8_t* bytes, size_t size )
{
    Recorded_s recorded;
    for ( size_t at = 0; at + 4 <= size; )
    {
        const uint32_t first = Word( bytes + at );
        input_recording::Frame_s frame;
        long run = long( first >> 16 );
        if ( run != 0 )
            at += 4;
        else if ( at + 16 <= size )
        {
            for ( int bit = 0; bit < 16; ++bit )
            {
                const bool down = ( first >> bit & 1 ) != 0;
                frame.down[bit] = down;
                if ( bit < 10 )
                    frame.down[bit + 32] = down;
            }
            frame.axis[0] = Axis( Word( bytes + at + 4 ) );
            frame.axis[1] = Axis( Word( bytes + at + 8 ) );
            const uint32_t pressures = Word( bytes + at + 12 );
            frame.pressure[8] = uint8_t( pressures );
            frame.pressure[10] = uint8_t( pressures >> 8 );
            frame.pressure[9] = uint8_t( pressures >> 16 );
            frame.pressure[11] = uint8_t( pressures >> 24 );
            run = 1;
            at += 16;
        }
        else
            break;
        recorded.count += run;
        for ( ; run > 0 && long( recorded.frames.size() ) < kMaxFrames; --run )
            recorded.frames.push_back( frame );
    }
    return recorded;
}

struct MouseItem_s
{
    uint32_t frame = 0;
    input_recording::Mouse_s mouse;
};

// "MOUS", then items of four 32-bit words: the controller frame from which it holds, the buttons
// (bit 0 left, bit 1 middle, bit 2 right) and x and y as signed numbers, kept within range. No
// items without the header; an item cut short ends them.
std::vector<MouseItem_s> ReadMouseFile( const uint8_t* bytes, size_t size )
{
    std::vector<MouseItem_s> items;
    if ( size < 4 || Word( bytes ) != 0x4d4f5553 )
        return items;
    const int range = input_recording::kMouseRange;
    for ( size_t at = 4; at + 16 <= size; at += 16 )
    {
        MouseItem_s item;
        item.frame = Word( bytes + at );
        const uint32_t buttons = Word( bytes + at + 4 );
        for ( int button = 0; button < 3; ++button )
            item.mouse.down[button] = ( buttons >> button & 1 ) != 0;
        item.mouse.x = std::clamp( int32_t( Word( bytes + at + 8 ) ), -range, range );
        item.mouse.y = std::clamp( int32_t( Word( bytes + at + 12 ) ), -range, range );
        items.push_back( item );
    }
    return items;
}

// The mouse of each frame played in turn: items are taken in file order while the next one's
// frame is at most the frame played; the mouse is the last one taken (none before the first).
class MouseOfFrames
{
public:
    explicit MouseOfFrames( const std::vector<MouseItem_s>& items ) : m_items( items ) {}

    const input_recording::Mouse_s* at( long frame )
    {
        for ( ; m_next < m_items.size() && long( m_items[m_next].frame ) <= frame; ++m_next )
            m_taken = &m_items[m_next].mouse;
        return m_taken;
    }

private:
    const std::vector<MouseItem_s>& m_items;
    size_t m_next = 0;
    const input_recording::Mouse_s* m_taken = nullptr;
};

bool SameFrame( const input_recording::Frame_s& played, const input_recording::Frame_s& read )
{
    return std::equal( std::begin( played.down ), std::end( played.down ), std::begin( read.down ) ) &&
           std::equal( std::begin( played.pressure ), std::end( played.pressure ),
                       std::begin( read.pressure ) ) &&
           played.axis[0] == read.axis[0] && played.axis[1] == read.axis[1];
}

bool SameMouse( const input_recording::Mouse_s* played, const input_recording::Mouse_s* read )
{
    return played == nullptr || read == nullptr ? played == read : *played == *read;
}

void Check( const input_recording::Frame_s& frame, const input_recording::Mouse_s* mouse )
{
    if ( mouse != nullptr && ( std::abs( mouse->x ) > input_recording::kMouseRange ||
                               std::abs( mouse->y ) > input_recording::kMouseRange ) )
        __builtin_trap();
    for ( int action = 0; action < 10; ++action )
        if ( frame.down[action] != frame.down[action + 32] )
            __builtin_trap();
    for ( int action = 16; action < 32; ++action )
        if ( frame.down[action] )
            __builtin_trap();
    for ( float axis : frame.axis )
        if ( !std::isfinite( axis ) || axis < -1.0f || axis > 1.0f )
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size < 2 || size > 1 << 16 )
        return 0;
    const size_t recordingSize = std::min( size_t( data[0] << 8 | data[1] ), size - 2 );
    const uint8_t* mouseBytes = data + 2 + recordingSize;
    const size_t mouseSize = size - 2 - recordingSize;
    static kel::FileSystem_c& files = UnmappedFileSystem();
    WriteWholeFile( files, kPath, data + 2, recordingSize );
    WriteWholeFile( files, kMousePath, mouseBytes, mouseSize );
    const Recorded_s recorded = ReadRecording( data + 2, recordingSize );
    const std::vector<MouseItem_s> mouseItems = ReadMouseFile( mouseBytes, mouseSize );

    input_recording::Recording recording;
    recording.setName( kPath );
    // Played to the end, the playback must stop right after the recording's last frame.
    const bool toTheEnd = recorded.count <= kMaxFrames;
    const long played = toTheEnd ? recorded.count : kMaxFrames;
    MouseOfFrames mouse( mouseItems );
    input_recording::Frame_s frame;
    for ( long index = 0; index < played; ++index )
    {
        if ( !recording.play( frame ) )
            __builtin_trap();
        Check( frame, recording.playedMouse() );
        if ( !SameFrame( frame, recorded.frames[index] ) ||
             !SameMouse( recording.playedMouse(), mouse.at( index ) ) )
            __builtin_trap();
    }
    if ( toTheEnd && ( recording.play( frame ) || recording.playedMouse() != nullptr ) )
        __builtin_trap();
    if ( recorded.count == 0 )
        return 0;
    if ( !toTheEnd )
        recording.setName( kPath );
    MouseOfFrames again( mouseItems );
    if ( !recording.play( frame ) || !SameFrame( frame, recorded.frames[0] ) ||
         !SameMouse( recording.playedMouse(), again.at( 0 ) ) )
        __builtin_trap();
    return 0;
}
