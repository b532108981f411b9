/*
 * Decodes fixed byte blocks with a StreamReader_c over a MemStream_c and checks byte order,
 * failure handling and length-prefixed strings. The reader moves the position of the stream it was
 * given, so a test can rewind or inspect that stream directly. A failed read clears the reader's
 * validity, and from then on its multi-byte reads, seeks and skips are refused. That is why the
 * cases that provoke a failure go on with a new stream and reader.
 */
#include "core/file/StreamReader.h"
#include "core/common/String.h"
#include "core/file/MemStream.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kel;

TEST( StreamReader, TypedReadsInBothByteOrders )
{
    // The last byte has its top bit set, so a little-endian read of the final pair, 0x8807, is
    // negative as an s16.
    const unsigned char bytes[] = { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88 };
    struct Case_s
    {
        EndianType_e order;
        s16 shortValue;
        u32 intValue;
        u64 int64Value;
    };
    // The host row equals the little-endian row and the swapped row equals the big-endian one, so
    // these expectations hold on a little-endian host.
    const Case_s cases[] = {
        { kEndianHost, 0x0201, 0x04030201u, 0x8807060504030201ull },
        { kEndianLittle, 0x0201, 0x04030201u, 0x8807060504030201ull },
        { kEndianSwapped, 0x0102, 0x01020304u, 0x0102030405060788ull },
        { kEndianBig, 0x0102, 0x01020304u, 0x0102030405060788ull },
    };
    for ( const Case_s& c : cases )
    {
        MemStream_c stream( bytes, sizeof( bytes ), false );
        StreamReader_c reader( stream, c.order );
        EXPECT_EQ( reader.ReadShort(), c.shortValue ) << c.order;
        // Reads advance the stream, so it goes back to 0 for the next width to decode the same
        // leading bytes.
        reader.Seek( 0 );
        EXPECT_EQ( reader.ReadUInt(), c.intValue ) << c.order;
        reader.Seek( 0 );
        EXPECT_EQ( reader.ReadUInt64(), c.int64Value ) << c.order;
        EXPECT_TRUE( reader.IsValid() );

        // Arrays swap each element.
        reader.Seek( 0 );
        u16 halves[4];
        ASSERT_TRUE( reader.ReadUShortArray( halves, 4 ) );
        EXPECT_EQ( halves[0], u16( c.shortValue ) );
        // The last element covers bytes 6 and 7, which shows that the swap stays inside an element
        // instead of reversing the whole array.
        EXPECT_EQ( halves[3], c.order == kEndianBig || c.order == kEndianSwapped ? 0x0788 : 0x8807 );
    }

    MemStream_c stream( bytes, sizeof( bytes ), false );
    StreamReader_c reader( stream, kEndianBig );
    EXPECT_EQ( reader.ReadShort(), 0x0102 );
    // The short left the position at 2, so skipping 4 lands on 6, the last pair.
    reader.Skip( 4 );
    EXPECT_EQ( reader.ReadShort(), s16( 0x0788 ) );
    reader.Seek( 6 );
    EXPECT_EQ( reader.ReadUShort(), 0x0788 );
    reader.Seek( 6 );
    EXPECT_EQ( reader.SetSrcEndianType( kEndianLittle ).ReadShort(), s16( 0x8807 ) ); // sign-extended

    const float value = 1.5f;
    unsigned char floatBytes[4];
    std::memcpy( floatBytes, &value, 4 );
    // The two swaps reverse the four bytes relative to the host's own order, so kEndianSwapped is
    // the right setting whatever that order is.
    std::swap( floatBytes[0], floatBytes[3] );
    std::swap( floatBytes[1], floatBytes[2] );
    MemStream_c floats( floatBytes, 4, false );
    EXPECT_EQ( StreamReader_c( floats, kEndianSwapped ).ReadFloat(), 1.5f );
}

TEST( StreamReader, FirstFailureLatches )
{
    const unsigned char bytes[] = { 1, 2, 3 };
    MemStream_c stream( bytes, 3, false );
    StreamReader_c reader( stream, kEndianHost );
    EXPECT_EQ( reader.ReadInt(), 0 ); // only 3 bytes
    EXPECT_FALSE( reader.IsValid() );
    // Rewinds the stream behind the reader's back, since the reader's own Seek is refused by now.
    // With three bytes available again, the 0 from ReadShort can come only from the latched
    // failure.
    stream.Seek( 0, kSeekStart );
    EXPECT_EQ( reader.ReadShort(), 0 ); // refused without reading
    EXPECT_EQ( stream.GetCurrentPos(), 0 );
    EXPECT_EQ( reader.ReadByte(), 1 ); // single bytes still read
    u8 array[2];
    // Two bytes remain after the single-byte read, so the array would fit; the earlier failure is
    // what refuses it.
    EXPECT_FALSE( reader.ReadByteArray( array, 2 ) );
    EXPECT_FALSE( reader.Seek( 0 ) );
    EXPECT_FALSE( reader.Skip( 1 ) );

    MemStream_c empty( nullptr, 0, false );
    StreamReader_c none( empty, kEndianHost );
    EXPECT_FALSE( none.IsStreamReadable() );
    EXPECT_EQ( none.ReadByte(), 0 );
    EXPECT_EQ( none.ReadDouble(), 0.0 );
    EXPECT_FALSE( none.ReadIntArray( nullptr, 0 ) );
    EXPECT_FALSE( none.IsValid() );
    EXPECT_EQ( none.GetCurrentAddr(), nullptr );

    MemStream_c big( bytes, 3, false );
    StreamReader_c counts( big, kEndianHost );
    s32 values[1];
    // A negative count is a failure of its own and latches too, although the stream still has
    // data.
    EXPECT_FALSE( counts.ReadIntArray( values, -1 ) );
    EXPECT_FALSE( counts.IsValid() );
}

TEST( StreamReader, StringReads )
{
    // Length 10 in big-endian order, then the text.
    const unsigned char stored[] = { 0, 0, 0, 10, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j' };
    MemStream_c stream( stored, sizeof( stored ), false );
    StreamReader_c reader( stream, kEndianBig );
    // Room for three characters and the terminator: the position ends at 4 + 3 = 7, where 'd' is
    // stored.
    char buffer[4];
    EXPECT_TRUE( reader.ReadString( buffer, sizeof( buffer ) ) );
    EXPECT_STREQ( buffer, "abc" );
    EXPECT_EQ( reader.ReadChar(), 'd' ); // the rest stays in the stream

    stream.Seek( 0, kSeekStart );
    String_c text( "old" );
    EXPECT_TRUE( reader.ReadString( &text ) );
    EXPECT_STREQ( text.c_str(), "abcdefghij" );
    // The cast picks the String_c overload. A null target returns false but leaves the reader
    // valid, unlike a failed read.
    EXPECT_FALSE( reader.ReadString( static_cast<String_c*>( nullptr ) ) );
    EXPECT_TRUE( reader.IsValid() );

    // A stored length of 0 still ends the buffer; the string keeps its text.
    const unsigned char zero[] = { 0, 0, 0, 0, 0, 0, 0, 0 };
    // Eight bytes hold two zero lengths, one for the buffer read and one for the String_c read.
    MemStream_c zeroStream( zero, sizeof( zero ), false );
    StreamReader_c zeroReader( zeroStream, kEndianBig );
    char filled[4] = { 'x', 'x', 'x', 'x' };
    EXPECT_TRUE( zeroReader.ReadString( filled, sizeof( filled ) ) );
    EXPECT_STREQ( filled, "" );
    EXPECT_TRUE( zeroReader.ReadString( &text ) );
    EXPECT_STREQ( text.c_str(), "abcdefghij" );

    // A length beyond the rest of the stream is refused before anything is read or sized.
    const unsigned char damaged[] = { 0xFF, 0xFF, 0xFF, 0xF0, 'a', 'b' };
    // Runs the same damaged input through both overloads, the character buffer first and then the
    // String_c, with a new stream each time.
    for ( int target = 0; target < 2; ++target )
    {
        MemStream_c damagedStream( damaged, sizeof( damaged ), false );
        StreamReader_c damagedReader( damagedStream, kEndianBig );
        char small[8] = { 'x', 0 };
        String_c kept( "kept" );
        if ( target == 0 )
            damagedReader.ReadString( small, sizeof( small ) );
        else
            damagedReader.ReadString( &kept );
        EXPECT_FALSE( damagedReader.IsValid() );
        // The buffer that was the target is cut to an empty string despite the failure; in the
        // other pass it is not involved and keeps its "x".
        EXPECT_STREQ( small, target == 0 ? "" : "x" );
        EXPECT_STREQ( kept.c_str(), "kept" );
        // The position stops right after the four length bytes.
        EXPECT_EQ( damagedStream.GetCurrentPos(), 4 );
    }
}

TEST( StreamReader, ShortStringReads )
{
    const unsigned char stored[] = { 3, 'x', 'y', 'z', 0, 5, 'a' };
    MemStream_c stream( stored, sizeof( stored ), false );
    StreamReader_c reader( stream, kEndianHost );
    // The length prefix is one byte, so 255 characters and a terminator are the largest result.
    // The call takes no buffer size, so the caller has to provide that room.
    char buffer[256];
    EXPECT_TRUE( reader.ReadShortString( buffer ) );
    EXPECT_STREQ( buffer, "xyz" );
    String_c text( "keep" );
    EXPECT_TRUE( reader.ReadShortString( &text ) ); // length 0
    EXPECT_STREQ( text.c_str(), "keep" );
    EXPECT_TRUE( reader.ReadShortString( buffer ) ); // 5 promised, 1 there
    // The buffer still held "xyz" from the first read, so a short read empties it rather than
    // leaving old text.
    EXPECT_STREQ( buffer, "" );
    EXPECT_FALSE( reader.IsValid() );
    EXPECT_FALSE( reader.ReadShortString( static_cast<char*>( nullptr ) ) );
}
