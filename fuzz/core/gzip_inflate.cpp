// Gzip images from outside bytes, as the file buffer reads the ".gz" copy of every file before
// the file itself. Only a whole image is taken: one taken must be refused when its last byte is
// cut off or a byte follows it.

#include "core/framework/GzipInflate.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    // Deflate packs about a thousand bytes into one: larger inputs would inflate past the
    // fuzzer's memory.
    if ( size > 1 << 16 )
        return 0;
    std::vector<unsigned char> out;
    if ( !framework::InflateGzip( data, size, out ) )
        return 0;
    std::vector<unsigned char> extended( data, data + size );
    extended.push_back( 0 );
    if ( framework::InflateGzip( data, size - 1, out ) ||
         framework::InflateGzip( extended.data(), extended.size(), out ) )
        __builtin_trap();
    return 0;
}
