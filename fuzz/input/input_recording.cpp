// Input recordings and their mouse files from outside bytes, played as RAM-disk files until they
// end: the first two bytes give the recording's length (big-endian; all that is left when less is
// left), the bytes after the recording are its mouse file. Every frame played must keep paired
// actions together, leave the unrecorded actions up, give finite axes within -1..1 and a mouse
// within range; the playback must end within the frames the recording can hold, and a second
// playback must start with the same frame and mouse as the first.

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
    // Each word is at most one frame item or an idle run of 65535 frames.
    const long limit = long( recordingSize / 4 ) * 65535 + 1;
    input_recording::Frame_s first;
    const bool started = recording.play( first );
    if ( !started )
        return 0;
    Check( first, recording.playedMouse() );
    const input_recording::Mouse_s* firstMouse = recording.playedMouse();
    const input_recording::Mouse_s mouse = firstMouse != nullptr ? *firstMouse : input_recording::Mouse_s();
    const bool hasMouse = firstMouse != nullptr;
    long frames = 1;
    input_recording::Frame_s frame;
    while ( frames < kMaxFrames && recording.play( frame ) )
    {
        Check( frame, recording.playedMouse() );
        if ( ++frames > limit )
            __builtin_trap();
    }
    recording.setName( kPath );
    input_recording::Frame_s again;
    if ( !recording.play( again ) || std::memcmp( &again, &first, sizeof( first ) ) != 0 ||
         ( recording.playedMouse() != nullptr ) != hasMouse ||
         ( hasMouse && !( *recording.playedMouse() == mouse ) ) )
        __builtin_trap();
    return 0;
}
