// Gzip images from outside bytes, as the file buffer reads the ".gz" copy of every file before
// the file itself. The reader must agree with zlib's own inflate run over the members one after
// another (support/ZlibGzipVerdict.h): an image zlib takes whole within the limit is accepted
// with zlib's bytes, any other is refused for the reason zlib gives (cut, bad check value,
// damaged, trailing bytes, past the limit). One taken is checked again with the limit at the
// size of its output (taken) and one byte short of it (past the limit), with its last byte cut
// off (cut) and with a byte after it (trailing bytes).
//
// zlib is not instrumented, so coverage cannot tell one deflate stream from another, and a byte
// mutation of an image seldom leaves a whole one. The custom mutator mostly inflates the input,
// mutates the inflated bytes and deflates them again (level and strategy picked by the seed), so
// runs keep reaching output past the first 64 KiB block and past the limit.

#include "core/framework/GzipInflate.h"
#include "support/ZlibGzipVerdict.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate( uint8_t* data, size_t size, size_t maxSize );

namespace
{

using framework::GzipFault;

// Far below the real limit, which keeps runs short; the code past it is the same.
constexpr std::size_t kLimit = std::size_t( 256 ) << 10;
// The mutator inflates up to twice the limit, so mutants land on both sides of it.
constexpr std::size_t kMutationLimit = 2 * kLimit;

GzipFault Inflate( const uint8_t* data, size_t size, std::vector<unsigned char>& out, std::size_t limit )
{
    const framework::GzipOutput output = [&]( std::size_t bytes )
    {
        out.resize( bytes );
        return out.data();
    };
    return framework::InflateGzip( data, size, output, limit );
}

// The reader's verdict on the image within limit, which must be zlib's; out holds the bytes of
// an image taken, which must be zlib's too.
GzipFault Check( const uint8_t* data, size_t size, std::size_t limit, std::vector<unsigned char>& out )
{
    out.clear();
    std::vector<unsigned char> expected;
    const GzipFault fault = Inflate( data, size, out, limit );
    if ( fault != ZlibGzipVerdict( data, size, limit, expected ) ||
         ( fault == GzipFault::kNone && out != expected ) )
        __builtin_trap();
    return fault;
}

// plain as one gzip member in out; false when it does not fit in maxSize bytes.
bool Deflate( const std::vector<unsigned char>& plain, size_t maxSize, unsigned seed,
              std::vector<unsigned char>& out )
{
    static const int kStrategies[] = { Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED };
    z_stream stream = {};
    if ( deflateInit2( &stream, int( seed % 10 ), Z_DEFLATED, 16 + MAX_WBITS, 8,
                       kStrategies[seed / 10 % 5] ) != Z_OK )
        return false;
    out.resize( maxSize );
    stream.next_in = const_cast<Bytef*>( plain.data() );
    stream.avail_in = uInt( plain.size() );
    stream.next_out = out.data();
    stream.avail_out = uInt( out.size() );
    const bool finished = deflate( &stream, Z_FINISH ) == Z_STREAM_END;
    out.resize( stream.total_out );
    deflateEnd( &stream );
    return finished;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator( uint8_t* data, size_t size, size_t maxSize, unsigned int seed )
{
    std::minstd_rand random( seed );
    std::vector<unsigned char> plain;
    // One mutation in four works on the image's own bytes: its framing, members and trailer.
    if ( random() % 4 == 0 || ZlibGzipVerdict( data, size, kMutationLimit, plain ) != GzipFault::kNone )
        return LLVMFuzzerMutate( data, size, maxSize );
    // Room to double, so the output can pass a block or the limit in a few steps.
    const size_t plainSize = plain.size();
    plain.resize( std::clamp<size_t>( 2 * plainSize, 64, kMutationLimit ) );
    plain.resize( LLVMFuzzerMutate( plain.data(), plainSize, plain.size() ) );
    std::vector<unsigned char> image;
    if ( !Deflate( plain, maxSize, unsigned( random() ), image ) )
        return LLVMFuzzerMutate( data, size, maxSize );
    std::copy( image.begin(), image.end(), data );
    return image.size();
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    std::vector<unsigned char> out;
    if ( Check( data, size, kLimit, out ) != GzipFault::kNone )
        return 0;
    std::vector<unsigned char> again;
    std::vector<unsigned char> extended( data, data + size );
    extended.push_back( 0 );
    if ( Check( data, size, out.size(), again ) != GzipFault::kNone ||
         ( !out.empty() && Check( data, size, out.size() - 1, again ) != GzipFault::kTooLarge ) ||
         Check( data, size - 1, kLimit, again ) != GzipFault::kTruncated ||
         Check( extended.data(), extended.size(), kLimit, again ) != GzipFault::kTrailingBytes )
        __builtin_trap();
    return 0;
}
