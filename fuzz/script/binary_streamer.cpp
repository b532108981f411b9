// Typed pops of outside bytes through both binary streamer back ends. The first bytes script
// the pops (one operation and one argument byte each); the stream is the whole input, held in
// memory by one streamer and read from a RAM-disk file in 64 KiB sectors by the other. Both
// must give the same values, positions and failures, never read outside the data and never
// hang at its end.

#include "script/support/BinaryStreamer.h"
#include "support/RamDiskFile.h"
#include "support/UnmappedFileSystem.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using nimbus_misc::BinaryStreamer;
using nimbus_misc::BinaryStreamerFile;
using nimbus_misc::BinaryStreamerMemory;

namespace
{

const char kPath[] = "memory:fuzz_streamer.bin";

// The popped value's bytes, appended to out.
template <class T> void Record( std::string& out, const T& value )
{
    out.append( reinterpret_cast<const char*>( &value ), sizeof( value ) );
}

// Runs the script on one streamer; returns everything it popped and saw.
std::string Replay( BinaryStreamer& streamer, const uint8_t* script, size_t length )
{
    std::string seen;
    for ( size_t i = 0; i + 1 < length; i += 2 )
    {
        const int argument = script[i + 1];
        switch ( script[i] % 10 )
        {
        case 0:
            Record( seen, streamer.popChar() );
            break;
        case 1:
            Record( seen, streamer.popShort() );
            break;
        case 2:
            Record( seen, streamer.popInt() );
            break;
        case 3:
            Record( seen, streamer.popFloat() );
            break;
        case 4:
            Record( seen, streamer.popDouble() );
            break;
        case 5:
            Record( seen, streamer.popV4() );
            break;
        case 6:
            seen += streamer.popString();
            break;
        case 7: // up to 70000 bytes, so pops cross sectors
        {
            const int count = argument * 275 - 128;
            const std::string bytes = streamer.popBytes( count );
            if ( int( bytes.size() ) > std::max( count, 0 ) )
                __builtin_trap();
            seen += bytes;
            break;
        }
        case 8:
        {
            std::vector<unsigned char> bytes( std::size_t( argument ) + 1, 0xAA );
            streamer.popData( bytes.data(), argument );
            if ( bytes[std::size_t( argument )] != 0xAA )
                __builtin_trap();
            seen.append( bytes.begin(), bytes.end() - 1 );
            break;
        }
        default:
            Record( seen, streamer.eof() );
            break;
        }
        if ( streamer.tell() > streamer.byteSize() || streamer.tell() < 0 )
            __builtin_trap();
        Record( seen, streamer.tell() );
        Record( seen, streamer.failed() );
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 || size > 1 << 18 )
        return 0;
    static kel::FileSystem_c& files = UnmappedFileSystem();
    WriteWholeFile( files, kPath, data, size );
    const size_t scriptLength = std::min<size_t>( size, 64 );

    BinaryStreamerMemory memory;
    std::vector<unsigned char> bytes( data, data + size );
    memory.openMemory( BinaryStreamer::kRead, &bytes );
    BinaryStreamerFile file;
    if ( !file.openFile( BinaryStreamer::kRead, kPath ) || file.byteSize() != int( size ) )
        __builtin_trap();
    if ( Replay( memory, data, scriptLength ) != Replay( file, data, scriptLength ) )
        __builtin_trap();
    return 0;
}
