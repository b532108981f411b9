// framework::InflateGzip: whole images only, output past the first block, and the limit.

#include "core/framework/GzipInflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace
{

using framework::GzipFault;

// One gzip member of text.
std::string Gzip( const std::string& text )
{
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    // The buffer is sized by deflateBound plus 32 spare bytes because deflate is called just once,
    // and Z_FINISH returns Z_STREAM_END only if the whole output fitted.
    z_stream stream = {};
    EXPECT_EQ( deflateInit2( &stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY ), Z_OK );
    std::string out( deflateBound( &stream, uLong( text.size() ) ) + 32, '\0' );
    stream.next_in = reinterpret_cast<Bytef*>( const_cast<char*>( text.data() ) );
    stream.avail_in = uInt( text.size() );
    stream.next_out = reinterpret_cast<Bytef*>( out.data() );
    stream.avail_out = uInt( out.size() );
    EXPECT_EQ( deflate( &stream, Z_FINISH ), Z_STREAM_END );
    // Cut to the real length: the tests damage the trailer by counting back from the end of the
    // string, so spare zeros must not remain.
    out.resize( stream.total_out );
    deflateEnd( &stream );
    return out;
}

// What one InflateGzip call left behind. When the output function was never called, outputs stays
// 0 and text stays empty.
struct Inflated
{
    GzipFault fault;
    std::string text;
    int outputs = 0; // calls of the output function
};

// Runs InflateGzip with a vector as the destination. The output function resizes the vector to the
// size asked for and hands out its memory, which stays valid until the text is copied after the
// call. A refused image never reaches the resize, so its text is empty.
Inflated Inflate( const std::string& image, std::size_t limit = framework::kMaxInflatedBytes )
{
    Inflated result;
    std::vector<unsigned char> block;
    result.fault = framework::InflateGzip(
        reinterpret_cast<const unsigned char*>( image.data() ), image.size(),
        [&]( std::size_t size )
        {
            ++result.outputs;
            block.resize( size );
            return block.data();
        },
        limit );
    result.text.assign( block.begin(), block.end() );
    return result;
}

TEST( GzipInflate, AcceptsWholeImagesOnly )
{
    // Several times the first pass's 64 KiB block.
    std::string big;
    // 7919 shares no factor with 1000, so every 1000 steps yield each value from 0 to 999 once: 10
    // + 180 + 2700 = 2890 digits. Forty rounds make 115600 bytes, more than one 64 KiB block. The
    // largest product, 39999 * 7919, still fits a 32-bit int.
    for ( int i = 0; i < 40000; ++i )
        big += std::to_string( i * 7919 % 1000 );
    const std::string one = Gzip( big );
    const std::string two = Gzip( "second member" );
    // A gzip member ends with four bytes of CRC-32 and four of uncompressed length, low byte
    // first. Size - 5 is therefore the last CRC byte and size - 1 the last length byte; flipping
    // one bit leaves the compressed data intact.
    std::string badCrc = two;
    badCrc[badCrc.size() - 5] ^= 1;
    std::string badLength = two;
    badLength[badLength.size() - 1] ^= 1;
    std::string badMethod = two;
    // Byte 2 of the header, after the two magic bytes, is the compression method, and gzip uses 8
    // for deflate.
    badMethod[2] = 9;

    // The cuts fall in different parts of a member: the trailer, the data, and right after the
    // 10-byte header. A wrong length is reported as kBadChecksum, like a wrong CRC. After a
    // complete member, a lone 0x1f is only the first half of the magic, so it counts as trailing
    // bytes, while a full second header followed by missing data counts as truncated.
    const struct
    {
        const char* what;
        std::string image;
        GzipFault fault;
        std::string text;
    } cases[] = {
        { "one member", one, GzipFault::kNone, big },
        { "two members", one + two, GzipFault::kNone, big + "second member" },
        { "empty member", Gzip( "" ), GzipFault::kNone, "" },
        { "trailer cut", one.substr( 0, one.size() - 1 ), GzipFault::kTruncated, "" },
        { "data cut", one.substr( 0, one.size() / 2 ), GzipFault::kTruncated, "" },
        { "header only", one.substr( 0, 10 ), GzipFault::kTruncated, "" },
        { "junk after", one + "junk", GzipFault::kTrailingBytes, "" },
        { "half a magic after", two + "\x1f", GzipFault::kTrailingBytes, "" },
        { "second member cut", two + two.substr( 0, 12 ), GzipFault::kTruncated, "" },
        { "crc", badCrc, GzipFault::kBadChecksum, "" },
        { "length", badLength, GzipFault::kBadChecksum, "" },
        { "method", badMethod, GzipFault::kDamagedData, "" },
        { "empty", "", GzipFault::kNotGzip, "" },
        { "plain text", "plain text", GzipFault::kNotGzip, "" },
    };
    for ( const auto& c : cases )
    {
        const Inflated inflated = Inflate( c.image );
        EXPECT_EQ( inflated.fault, c.fault ) << c.what;
        // One call for the total size, even for two members or an empty one, and none on a fault.
        // A caller is thus never asked for memory for an image that turns out to be damaged.
        EXPECT_EQ( inflated.outputs, c.fault == GzipFault::kNone ? 1 : 0 ) << c.what;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both long texts.
        EXPECT_TRUE( inflated.text == c.text ) << c.what;
    }
}

TEST( GzipInflate, RefusesOutputPastTheLimitBeforeTakingMemory )
{
    const std::string big = Gzip( std::string( 200000, '\0' ) );    // past the first 64 KiB block
    // 2 << 16 is 131072, exactly two blocks of 64 KiB, so the limit is tested where the output
    // ends together with a block.
    const std::string blocks = Gzip( std::string( 2 << 16, 'x' ) ); // ends with a block
    // The limit covers the sum over all members: 3 + 2 = 5 bytes pass with a limit of 5, and with
    // 4 the second member goes over.
    const std::string two = Gzip( "abc" ) + Gzip( "de" );
    const struct
    {
        const char* what;
        // Only a reference, so the strings above must outlive the table.
        const std::string& image;
        std::size_t limit;
        GzipFault fault;
    } cases[] = {
        { "at the limit", big, 200000, GzipFault::kNone },
        { "one past", big, 199999, GzipFault::kTooLarge },
        { "whole blocks at the limit", blocks, 2 << 16, GzipFault::kNone },
        { "whole blocks one past", blocks, ( 2 << 16 ) - 1, GzipFault::kTooLarge },
        { "members at the limit", two, 5, GzipFault::kNone },
        { "second member past", two, 4, GzipFault::kTooLarge },
        { "nothing allowed", two, 0, GzipFault::kTooLarge },
    };
    for ( const auto& c : cases )
    {
        const Inflated inflated = Inflate( c.image, c.limit );
        EXPECT_EQ( inflated.fault, c.fault ) << c.what;
        // Going over the limit is found before the output function is called, so a small image
        // that would inflate hugely costs the caller no block.
        EXPECT_EQ( inflated.outputs, c.fault == GzipFault::kNone ? 1 : 0 ) << c.what;
    }
    EXPECT_EQ( Inflate( big, 200000 ).text, std::string( 200000, '\0' ) );

    EXPECT_EQ( framework::GzipFaultText( GzipFault::kTooLarge ), "more than 64 MiB inflated" );
    EXPECT_EQ( framework::GzipFaultText( GzipFault::kTooLarge, 1000 ), "more than 1000 bytes inflated" );

    // An output function without a block is out of memory; none is needed for nothing.
    const auto noBlock = []( std::size_t ) -> unsigned char* { return nullptr; };
    const std::string empty = Gzip( "" );
    // The 5 bytes of the two members need a block, so the null pointer is reported as a fault. The
    // empty member has nothing to store, and the same null pointer does not matter.
    EXPECT_EQ(
        framework::InflateGzip( reinterpret_cast<const unsigned char*>( two.data() ), two.size(), noBlock ),
        GzipFault::kNoMemory );
    EXPECT_EQ( framework::InflateGzip( reinterpret_cast<const unsigned char*>( empty.data() ), empty.size(),
                                       noBlock ),
               GzipFault::kNone );
}

} // namespace
