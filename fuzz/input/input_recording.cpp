// Input recordings from outside bytes, played as a RAM-disk file until they end. Every frame
// played must keep paired actions together, leave the unrecorded actions up and give finite axes
// within -1..1; the playback must end within the frames the file can hold, and a second playback
// must start with the same frame as the first.

#include "input/InputRecording.h"
#include "support/RamDiskFile.h"
#include "support/UnmappedFileSystem.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

const char kPath[] = "memory:fuzz_record.bin";
// Frames played of one input at most; idle runs beyond it are not followed to their end.
constexpr long kMaxFrames = 1 << 16;

void Check( const input_recording::Frame_s& frame )
{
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
    if ( size > 1 << 16 )
        return 0;
    static kel::FileSystem_c& files = UnmappedFileSystem();
    WriteWholeFile( files, kPath, data, size );
    input_recording::Recording recording;
    recording.setName( kPath );
    // Each word is at most one frame item or an idle run of 65535 frames.
    const long limit = long( size / 4 ) * 65535 + 1;
    input_recording::Frame_s first;
    const bool started = recording.play( first );
    long frames = started ? 1 : 0;
    input_recording::Frame_s frame;
    while ( frames < kMaxFrames && recording.play( frame ) )
    {
        Check( frame );
        if ( ++frames > limit )
            __builtin_trap();
    }
    if ( !started )
        return 0;
    Check( first );
    recording.setName( kPath );
    input_recording::Frame_s again;
    if ( !recording.play( again ) || std::memcmp( &again, &first, sizeof( first ) ) != 0 )
        __builtin_trap();
    return 0;
}
