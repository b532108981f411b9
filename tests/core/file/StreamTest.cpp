/*
 * Exercises two in-memory streams, one reading a given block and one growing its own bytes, plus
 * the chunked copy between streams. Both clamp a seek to their length and report the position
 * reached. Reads and writes return the number of bytes moved, with 0 for refused arguments. In the
 * growing stream plain writes append and leave the read position alone, so the tests set the
 * position and inspect the contents separately.
 */
#include "core/file/MemStream.h"
#include "core/file/StringStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

using namespace kel;

namespace
{
// Copies the whole stream out whatever its read position. Building the string from a range keeps
// embedded zeros, which the gap test below compares.
std::string Contents( const StringStream_c& stream )
{
    Vector_c<unsigned char> bytes;
    stream.Str( bytes );
    return std::string( bytes.Begin(), bytes.End() );
}
} // namespace

TEST( Stream, MemoryStreamsClampSeeksToTheirLength )
{
    struct Case_s
    {
        s64 offset;
        FileSeekMethod_e method;
        s64 want;
    };
    // Each case starts at position 4 of 10 bytes. For example, -3 from the end gives 7, while -20
    // from the current position would give -16 and is clamped to 0.
    const Case_s cases[] = {
        { 4, kSeekStart, 4 },
        { -1, kSeekStart, 0 },
        { 11, kSeekStart, 10 },
        { -3, kSeekEnd, 7 },
        { 2, kSeekEnd, 10 },
        { -20, kSeekCurrent, 0 },        // from 4
        { LLONG_MAX, kSeekCurrent, 10 }, // saturates instead of wrapping
        { LLONG_MIN, kSeekEnd, 0 },
    };
    const char text[] = "0123456789";
    for ( const Case_s& c : cases )
    {
        MemStream_c memory( text, 10, false );
        StringStream_c string;
        string.Write( text, 10 );
        // The casts give both list elements one type, so the same checks run through the base
        // class.
        for ( Stream_c* stream : { static_cast<Stream_c*>( &memory ), static_cast<Stream_c*>( &string ) } )
        {
            // The kSeekCurrent cases need a known starting point.
            stream->Seek( 4, kSeekStart );
            EXPECT_EQ( stream->Seek( c.offset, c.method ), c.want ) << c.offset << " " << c.method;
            EXPECT_EQ( stream->GetCurrentPos(), c.want );
        }
    }
}

TEST( Stream, MemStreamReadsWithinItsBlock )
{
    const char text[] = "abcdef";
    MemStream_c stream( text, 6, false );
    char buffer[8] = {};
    EXPECT_EQ( stream.Read( buffer, 4 ), 4 );
    // Two of the six bytes are left, so the read is cut short; the next one returns 0 at the end.
    EXPECT_EQ( stream.Read( buffer, 4 ), 2 );
    EXPECT_EQ( std::string( buffer, 2 ), "ef" );
    EXPECT_EQ( stream.Read( buffer, 4 ), 0 );
    // The third argument is an offset to read from, and a negative one is refused.
    EXPECT_EQ( stream.Read( buffer, 2, -1 ), 0 ); // before the start
    EXPECT_EQ( stream.Read( buffer, -1, 0 ), 0 );
    EXPECT_EQ( stream.Write( "x", 1 ), 0 ); // read-only

    stream.Seek( 2, kSeekStart );
    int available = 0;
    // The address points into the caller's own block, not a copy, with 6 - 2 = 4 bytes readable
    // from there.
    EXPECT_EQ( stream.GetReadableAddr( available ), text + 2 );
    EXPECT_EQ( available, 4 );

    // A null block makes the stream unusable even though a length of 10 is claimed.
    MemStream_c empty( nullptr, 10, false );
    EXPECT_FALSE( empty.IsReadable() );
    EXPECT_FALSE( empty.IsSeekable() );
    EXPECT_EQ( empty.Read( buffer, 4 ), 0 );
    EXPECT_EQ( empty.GetReadableAddr( available ), nullptr );
    // The count still held 4 from the earlier call, so this shows it is reset on failure.
    EXPECT_EQ( available, 0 );

    // An owned block is freed with the stream (the leak checker would see it otherwise).
    MemStream_c owned( new unsigned char[3]{ 1, 2, 3 }, 3, true );
    EXPECT_EQ( owned.GetLength(), 3 );
}

TEST( Stream, StringStreamAppendsAndReadsFromThePosition )
{
    StringStream_c stream;
    stream.Write( "hello", 5 );
    stream.Seek( 0, kSeekStart );
    stream.Write( " world", 6 ); // appends whatever the position
    char buffer[16] = {};
    // The append left the position at 0, so one read returns both pieces.
    EXPECT_EQ( stream.Read( buffer, 16 ), 11 );
    EXPECT_EQ( std::string( buffer, 11 ), "hello world" );
    EXPECT_EQ( stream.GetCurrentPos(), 11 );

    // A positional write beyond the end leaves zeros in the gap; the position stays.
    EXPECT_EQ( stream.Write( "!", 1, 14 ), 1 );
    // Offsets 11 to 13 are filled with zeros and the mark lands at 14, making 15 bytes. The
    // explicit length keeps the zeros in the expected string.
    EXPECT_EQ( Contents( stream ), std::string( "hello world\0\0\0!", 15 ) );
    EXPECT_EQ( stream.GetCurrentPos(), 11 );
    EXPECT_EQ( stream.Write( "x", 1, -1 ), 0 );
    // The end of this write, INT_MAX + 1, does not fit an int, so it is refused and the length
    // stays 15.
    EXPECT_EQ( stream.Write( "x", 1, INT_MAX ), 0 );
    EXPECT_EQ( stream.Read( buffer, 1, -1 ), 0 );
    EXPECT_EQ( stream.GetLength(), 15 );

    StringStream_c copy( stream );
    EXPECT_EQ( Contents( copy ), Contents( stream ) );
    EXPECT_EQ( copy.GetCurrentPos(), 11 );
}

TEST( Stream, StringStreamTruncateAndClear )
{
    StringStream_c stream;
    stream.Write( "0123456789", 10 );
    stream.Seek( 4, kSeekStart );
    // Cuts the stream at the current position, keeping the four bytes before it.
    stream.Truncate();
    EXPECT_EQ( Contents( stream ), "0123" );

    stream.Seek( 3, kSeekStart );
    stream.Clear().Write( "ab", 2 ); // lands at offset 0; the position stays at 3
    EXPECT_EQ( Contents( stream ), "ab" );
    EXPECT_EQ( stream.GetCurrentPos(), 3 );
    char buffer[4];
    // Position 3 lies beyond the two bytes present, so there is nothing to read.
    EXPECT_EQ( stream.Read( buffer, 4 ), 0 );
    stream.Truncate(); // a position past the end does not grow the stream
    EXPECT_EQ( Contents( stream ), "ab" );
}

TEST( Stream, CopyMovesChunksUntilTheSourceRunsDry )
{
    struct Case_s
    {
        int sourceLength;
        s64 count;
        s64 want;
    };
    // The count is an upper limit and the result is what was moved: 1500 of 3000 takes 1024 + 476
    // and leaves the rest in the source.
    const Case_s cases[] = {
        { 2500, 2500, 2500 }, // 1024 + 1024 + 452
        { 100, 2500, 100 },   // the first chunk comes back short
        { 3000, 1500, 1500 },
        { 10, 0, 0 },
    };
    for ( const Case_s& c : cases )
    {
        Vector_c<unsigned char> bytes( c.sourceLength );
        for ( int i = 0; i < c.sourceLength; ++i )
            bytes[i] = u8( i * 7 );
        StringStream_c source( bytes );
        StringStream_c target;
        EXPECT_EQ( Stream_c::Copy( source, target, c.count ), c.want ) << c.sourceLength;
        Vector_c<unsigned char> copied;
        target.Str( copied );
        // The size has to match before the comparison, which walks the copied range and relies on
        // the source being at least as long.
        ASSERT_EQ( copied.Size(), c.want );
        EXPECT_TRUE( std::equal( copied.Begin(), copied.End(), bytes.Begin() ) );
    }
}
