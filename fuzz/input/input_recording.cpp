// Input recordings and their mouse files from outside bytes, played as RAM-disk files until they
// end: the first two bytes give the recording's length (big-endian; all that is left when less is
// left), the bytes after the recording are its mouse file. Every frame played must keep paired
// actions together, leave the unrecorded actions up, give finite axes within -1..1 and a mouse
// within range. A recording of at most kMaxFrames frames is played to its end, which must come
// right after its last frame; the next playback (after that end, or after a rename for a longer
// recording) must start with the same frame and mouse as the first.

#include "input/InputRecording.h"
#include "support/RamDiskFile.h"
#include "support/UnmappedFileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

const char kPath[] = "memory:fuzz_record.bin";
const char kMousePath[] = "memory:fuzz_record.bin.mouse";
// Frames played of one input at most. One idle word holds up to 65535 frames, all alike: playing
// them to the end ran about a dozen inputs a second and reached nothing more.
constexpr long kMaxFrames = 256;

// The frames a recording holds: each idle item its run, each whole frame item one. A frame item
// cut short ends the items.
long RecordedFrames( const uint8_t* bytes, size_t size )
{
    long frames = 0;
    for ( size_t at = 0; at + 4 <= size; )
    {
        const uint32_t word =
            uint32_t( bytes[at] ) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        const long run = long( word >> 16 );
        const size_t itemSize = run != 0 ? 4 : 16;
        if ( at + itemSize > size )
            break;
        frames += run != 0 ? run : 1;
        at += itemSize;
    }
    return frames;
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
    static kel::FileSystem_c& files = UnmappedFileSystem();
    WriteWholeFile( files, kPath, data + 2, recordingSize );
    WriteWholeFile( files, kMousePath, data + 2 + recordingSize, size - 2 - recordingSize );
    input_recording::Recording recording;
    recording.setName( kPath );
    const long recorded = RecordedFrames( data + 2, recordingSize );
    input_recording::Frame_s first;
    if ( !recording.play( first ) )
    {
        if ( recorded != 0 )
            __builtin_trap();
        return 0;
    }
    Check( first, recording.playedMouse() );
    const input_recording::Mouse_s* firstMouse = recording.playedMouse();
    const input_recording::Mouse_s mouse = firstMouse != nullptr ? *firstMouse : input_recording::Mouse_s();
    const bool hasMouse = firstMouse != nullptr;
    // Played to the end, the playback must stop right after the recording's last frame.
    const bool toTheEnd = recorded <= kMaxFrames;
    const long limit = toTheEnd ? recorded + 1 : kMaxFrames;
    long played = 1;
    input_recording::Frame_s frame;
    while ( played < limit && recording.play( frame ) )
    {
        Check( frame, recording.playedMouse() );
        ++played;
    }
    if ( toTheEnd && played != recorded )
        __builtin_trap();
    if ( !toTheEnd )
        recording.setName( kPath );
    input_recording::Frame_s again;
    if ( !recording.play( again ) || std::memcmp( &again, &first, sizeof( first ) ) != 0 ||
         ( recording.playedMouse() != nullptr ) != hasMouse ||
         ( hasMouse && !( *recording.playedMouse() == mouse ) ) )
        __builtin_trap();
    return 0;
}
