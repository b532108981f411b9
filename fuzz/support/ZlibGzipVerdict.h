#pragma once
// zlib's own reading of a gzip image, for the targets that check the gzip reader and the routes
// built on it: one inflate over the whole input, member after member, into a block that grows
// until it holds one byte past the limit. Its verdict is the fault the reader must report.

#include "core/framework/GzipInflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// What zlib makes of the image within limit: kNone with its bytes in out, or why it is not a
// whole image: past the limit (checked first: zlib stops there), cut inside a member, a check
// value that does not match, data or a header zlib cannot decode, or something after a member
// that does not start another. out holds the bytes inflated before the verdict.
inline framework::GzipFault ZlibGzipVerdict( const uint8_t* data, size_t size, size_t limit,
                                             std::vector<unsigned char>& out )
{
    using framework::GzipFault;
    out.clear();
    const auto startsMember = []( const uint8_t* at, size_t left )
    { return left >= 2 && at[0] == 0x1f && at[1] == 0x8b; };
    if ( !startsMember( data, size ) )
        return GzipFault::kNotGzip;
    z_stream stream = {};
    if ( inflateInit2( &stream, 16 + MAX_WBITS ) != Z_OK )
        __builtin_trap();
    stream.next_in = const_cast<Bytef*>( data );
    stream.avail_in = uInt( size );
    size_t produced = 0;
    GzipFault verdict = GzipFault::kNone;
    for ( ;; )
    {
        if ( produced == out.size() )
            out.resize( std::min( limit + 1, std::max<size_t>( 2 * out.size(), 4096 ) ) );
        stream.next_out = out.data() + produced;
        stream.avail_out = uInt( out.size() - produced );
        const int status = inflate( &stream, Z_FINISH );
        produced = out.size() - stream.avail_out;
        if ( produced > limit )
        {
            verdict = GzipFault::kTooLarge;
            break;
        }
        if ( status == Z_STREAM_END )
        {
            if ( stream.avail_in == 0 )
                break;
            if ( !startsMember( stream.next_in, stream.avail_in ) )
            {
                verdict = GzipFault::kTrailingBytes;
                break;
            }
            if ( inflateReset( &stream ) != Z_OK )
                __builtin_trap();
            continue;
        }
        // Z_FINISH reports a full block and used-up input alike as Z_BUF_ERROR.
        if ( status == Z_BUF_ERROR && stream.avail_out == 0 )
            continue;
        if ( status == Z_BUF_ERROR )
            verdict = GzipFault::kTruncated;
        else if ( status == Z_DATA_ERROR )
        {
            const char* message = stream.msg != nullptr ? stream.msg : "";
            const bool check = std::strcmp( message, "incorrect data check" ) == 0 ||
                               std::strcmp( message, "incorrect length check" ) == 0 ||
                               std::strcmp( message, "header crc mismatch" ) == 0;
            verdict = check ? GzipFault::kBadChecksum : GzipFault::kDamagedData;
        }
        else if ( status == Z_MEM_ERROR )
            verdict = GzipFault::kNoMemory;
        else
            __builtin_trap(); // no other status comes from a gzip stream
        break;
    }
    inflateEnd( &stream );
    out.resize( std::min( produced, limit ) );
    return verdict;
}
