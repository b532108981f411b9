#include "core/framework/GzipInflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace framework
{

namespace
{

constexpr int kGzipWindowBits = 16 + MAX_WBITS;   // gzip wrapper only, largest window
constexpr std::size_t kCountingBlock = 64 * 1024; // the first pass inflates into it over and over

// Where a pass puts its output: a block refilled from its start whenever it is full (counting
// only), or the final block, filled once.
struct Sink
{
    unsigned char* data;
    std::size_t size;
    bool refill;
};

bool StartsMember( const unsigned char* source, std::size_t length, std::size_t at )
{
    return length - at >= 2 && source[at] == 0x1f && source[at + 1] == 0x8b;
}

GzipFault DataFault( const char* message )
{
    for ( const char* check : { "incorrect data check", "incorrect length check", "header crc mismatch" } )
        if ( message != nullptr && std::strcmp( message, check ) == 0 )
            return GzipFault::kBadChecksum;
    return GzipFault::kDamagedData;
}

// Inflates members one after another until the input is used up, counting the output in
// produced; more than limit bytes is refused. zlib counts in 32-bit units, so input and output
// are handed over in pieces.
GzipFault InflateMembers( z_stream& stream, const unsigned char* source, std::size_t length,
                          std::size_t limit, const Sink& sink, std::size_t& produced )
{
    std::size_t consumed = 0;
    std::size_t used = 0; // of the sink's block
    unsigned char none = 0;
    for ( ;; )
    {
        if ( stream.avail_in == 0 && consumed < length )
        {
            const std::size_t piece = std::min<std::size_t>( length - consumed, UINT_MAX );
            stream.next_in = const_cast<Bytef*>( source + consumed );
            stream.avail_in = uInt( piece );
            consumed += piece;
        }
        if ( used == sink.size && sink.refill )
            used = 0;
        // One byte past the limit is room enough to see an image that passes it.
        const std::size_t beyondLimit = std::min<std::size_t>( limit - produced, UINT_MAX - 1 ) + 1;
        const std::size_t room = std::min( sink.size - used, beyondLimit );
        stream.next_out = sink.data != nullptr ? sink.data + used : &none;
        stream.avail_out = uInt( room );
        const int status = inflate( &stream, Z_NO_FLUSH );
        const std::size_t written = room - stream.avail_out;
        used += written;
        produced += written;
        if ( produced > limit )
            return GzipFault::kTooLarge;
        if ( status == Z_STREAM_END )
        {
            // Another member may follow; nothing else may.
            const std::size_t at = consumed - stream.avail_in;
            if ( at == length )
                return GzipFault::kNone;
            if ( !StartsMember( source, length, at ) )
                return GzipFault::kTrailingBytes;
            if ( inflateReset( &stream ) != Z_OK )
                return GzipFault::kDamagedData;
            continue;
        }
        if ( status == Z_BUF_ERROR && room == 0 )
            return GzipFault::kTooLarge; // the final block is full and more would follow
        if ( status == Z_BUF_ERROR && stream.avail_in == 0 && consumed == length )
            return GzipFault::kTruncated;
        if ( status == Z_MEM_ERROR )
            return GzipFault::kNoMemory;
        if ( status != Z_OK && status != Z_BUF_ERROR )
            return DataFault( stream.msg );
    }
}

GzipFault RunPass( const unsigned char* source, std::size_t length, std::size_t limit, const Sink& sink,
                   std::size_t& produced )
{
    produced = 0;
    z_stream stream = {};
    if ( inflateInit2( &stream, kGzipWindowBits ) != Z_OK )
        return GzipFault::kNoMemory;
    const GzipFault fault = InflateMembers( stream, source, length, limit, sink, produced );
    inflateEnd( &stream );
    return fault;
}

} // namespace

std::string GzipFaultText( GzipFault fault, std::size_t limit )
{
    switch ( fault )
    {
    case GzipFault::kNone:
        return "no fault";
    case GzipFault::kNotGzip:
        return "not a gzip stream";
    case GzipFault::kTruncated:
        return "truncated";
    case GzipFault::kBadChecksum:
        return "bad checksum";
    case GzipFault::kDamagedData:
        return "damaged compressed data";
    case GzipFault::kTrailingBytes:
        return "bytes after the last gzip member";
    case GzipFault::kTooLarge:
        return limit % ( 1 << 20 ) == 0 ? "more than " + std::to_string( limit >> 20 ) + " MiB inflated"
                                        : "more than " + std::to_string( limit ) + " bytes inflated";
    case GzipFault::kNoMemory:
        return "out of memory";
    }
    return "unknown fault";
}

GzipFault InflateGzip( const unsigned char* source, std::size_t length, const GzipOutput& output,
                       std::size_t limit )
{
    if ( source == nullptr || !StartsMember( source, length, 0 ) )
        return GzipFault::kNotGzip;
    std::size_t size = 0;
    {
        std::vector<unsigned char> counting( kCountingBlock );
        const GzipFault fault =
            RunPass( source, length, limit, { counting.data(), counting.size(), true }, size );
        if ( fault != GzipFault::kNone )
            return fault;
    }
    unsigned char* block = output( size );
    if ( block == nullptr && size > 0 )
        return GzipFault::kNoMemory;
    std::size_t produced = 0;
    return RunPass( source, length, size, { block, size, false }, produced );
}

} // namespace framework
