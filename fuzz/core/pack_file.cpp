// A pack read from outside bytes: the input is a flags byte (bit 0: keep the data in
// memory), the index length as a 32-bit little-endian word, the index file and then the
// data file. Both files go to the RAM disk and are mounted as a pack; every entry the
// index names is then opened and read whole. A damaged pack must be refused or read
// within its bounds, never crash, and every stream must deliver exactly its length.

#include "core/file/PackFile.h"
#include "core/file/PackFileIndex.h"
#include "support/RamDiskFile.h"

#include <cstdint>
#include <cstring>
#include <memory>

using namespace kel;

namespace
{

// Reads the stream in pieces and at positions; traps when it gives other than its length.
void ReadEntry( Stream_c& stream, s32 recordedSize )
{
    const s64 length = stream.GetLength();
    if ( length != recordedSize )
        __builtin_trap();
    uint8_t buffer[4096];
    s64 total = 0;
    for ( int count; ( count = stream.Read( buffer, sizeof( buffer ) ) ) > 0; )
        total += count;
    if ( total != length || stream.GetCurrentPos() != length )
        __builtin_trap();
    uint8_t tail[8];
    if ( stream.Seek( -3, kSeekEnd ) != ( length < 3 ? 0 : length - 3 ) ||
         stream.Read( tail, sizeof( tail ), length - 3 ) != ( length < 3 ? 0 : 3 ) )
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size < 5 || size > 1 << 20 )
        return 0;
    static FileSystem_c* files = FileSystem_c::Create();
    const bool keepInMemory = data[0] & 1;
    u32 indexLength;
    std::memcpy( &indexLength, data + 1, sizeof( indexLength ) );
    const size_t rest = size - 5;
    if ( indexLength > rest )
        indexLength = u32( rest );
    WriteWholeFile( *files, "memory:fuzz.pkiosx", data + 5, indexLength );
    WriteWholeFile( *files, "memory:fuzz.pkdosx", data + 5 + indexLength, rest - indexLength );

    PackFile_c pack( "memory:fuzz", keepInMemory );
    PackFileIndex_c index( "memory:fuzz" );
    for ( u32 hash : index.GetHashes() )
    {
        std::unique_ptr<Stream_c> stream( pack.OpenForRead( hash ) );
        if ( stream )
            ReadEntry( *stream, index.GetFileProperties( hash ).size );
        else if ( pack.DoesFileExist( hash ) && index.GetFileProperties( hash ).packedSize == 0 )
            __builtin_trap(); // a plain entry that exists always opens
    }
    return 0;
}
