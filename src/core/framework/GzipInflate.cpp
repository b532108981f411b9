#include "core/framework/GzipInflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace framework
{

namespace
{

constexpr int kGzipWindowBits = 16 + MAX_WBITS; // gzip wrapper only, largest window
constexpr std::size_t kOutputStep = 64 * 1024;  // first output block, and the least growth

// Inflates members one after another until the input is used up. zlib counts in 32-bit
// units, so input and output are handed over in pieces.
bool InflateMembers( z_stream& stream, const unsigned char* source, std::size_t length,
                     std::vector<unsigned char>& out )
{
    std::size_t consumed = 0;
    std::size_t produced = 0;
    out.resize( std::min( kOutputStep, kMaxInflatedBytes ) );
    for ( ;; )
    {
        if ( stream.avail_in == 0 && consumed < length )
        {
            const std::size_t piece = std::min<std::size_t>( length - consumed, UINT_MAX );
            stream.next_in = const_cast<Bytef*>( source + consumed );
            stream.avail_in = uInt( piece );
            consumed += piece;
        }
        if ( produced == out.size() )
        {
            if ( out.size() == kMaxInflatedBytes )
                return false;
            out.resize( std::min( out.size() * 2, kMaxInflatedBytes ) );
        }
        const std::size_t room = std::min<std::size_t>( out.size() - produced, UINT_MAX );
        stream.next_out = out.data() + produced;
        stream.avail_out = uInt( room );
        const int status = inflate( &stream, Z_NO_FLUSH );
        produced += room - stream.avail_out;
        if ( status == Z_STREAM_END )
        {
            // Another member may follow; nothing else may.
            if ( stream.avail_in == 0 && consumed == length )
                break;
            if ( inflateReset( &stream ) != Z_OK )
                return false;
            continue;
        }
        if ( status == Z_BUF_ERROR && stream.avail_in == 0 && consumed == length )
            return false; // the image ends inside a member
        if ( status != Z_OK && status != Z_BUF_ERROR )
            return false;
    }
    out.resize( produced );
    return true;
}

} // namespace

bool InflateGzip( const unsigned char* source, std::size_t length, std::vector<unsigned char>& out )
{
    if ( source == nullptr || length == 0 )
        return false;
    z_stream stream = {};
    if ( inflateInit2( &stream, kGzipWindowBits ) != Z_OK )
        return false;
    const bool inflated = InflateMembers( stream, source, length, out );
    inflateEnd( &stream );
    return inflated;
}

} // namespace framework
