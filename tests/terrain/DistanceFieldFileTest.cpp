// The distance-field file: the exact bytes, round trips, files of another size or layout, float
// files into 8-bit fields, fields without user bytes, and damaged streams that must leave the
// field as it was.

#include "script/support/BinaryStreamer.h"
#include "terrain/DistanceFieldStorage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using fluidtest::DistanceFieldStorage;
using nimbus_misc::BinaryStreamer;
using nimbus_misc::BinaryStreamerMemory;
using Stream = common::StrongHandle<BinaryStreamer>;

// Pushed behind a file's last byte. If load pops too little or too much, the next popInt reads
// something else, so the marker checks the exact number of bytes consumed.
constexpr int kMarker = 0x5a5a1234;

Stream NewStream()
{
    return Stream( new BinaryStreamerMemory );
}

Stream StreamOf( const std::vector<unsigned char>& bytes )
{
    // The position goes back to 0 after the push, so that load starts at the first byte.
    Stream stream = NewStream();
    stream->pushData( bytes.data(), int( bytes.size() ) );
    stream->seek( 0 );
    return stream;
}

std::vector<unsigned char> BytesOf( BinaryStreamer& stream )
{
    // The bytes are copied while the buffer is locked, since the pointer belongs to the stream.
    // The const_cast is there because unlockBuffer takes a non-const pointer.
    const unsigned char* data = stream.lockBuffer();
    std::vector<unsigned char> bytes( data, data + stream.byteSize() );
    stream.unlockBuffer( const_cast<unsigned char*>( data ) );
    return bytes;
}

// A header of the current layout with the given version word and size.
Stream HeaderStream( int version, int width, int height )
{
    // No body follows the header, and the position is not rewound: callers push what they need and
    // then seek to 0. With a word such as 120 in place of the version, the same ints form the
    // older layout, which starts with the width.
    Stream stream = NewStream();
    stream->pushString( "DistanceField" );
    stream->pushInt( version );
    stream->pushInt( width );
    stream->pushInt( height );
    return stream;
}

// Cells (i * 7 + j * 3) % 256 and user bytes (i + 2 j) % 256.
template <class Cell> void FillPattern( DistanceFieldStorage<Cell>& field )
{
    // Cells go through set_at, user bytes straight into the array with a row stride of width().
    // The cast wraps modulo 256. Since both patterns change along i and j, a swapped axis or a
    // wrong stride shows up.
    for ( int j = 0; j < field.height(); ++j )
        for ( int i = 0; i < field.width(); ++i )
        {
            field.set_at( i, j, float( ( i * 7 + j * 3 ) % 256 ) );
            if ( field.hasUserData() )
                field.userData()[i + j * field.width()] = static_cast<unsigned char>( i + 2 * j );
        }
}

template <class Cell> std::vector<float> CellsOf( const DistanceFieldStorage<Cell>& field )
{
    // Row by row with i running fastest, so entry n is cell (n % width, n / width). The values are
    // the stored ones from get_at, without the offset and scale that pickVal applies.
    std::vector<float> cells;
    for ( int j = 0; j < field.height(); ++j )
        for ( int i = 0; i < field.width(); ++i )
            cells.push_back( field.get_at( i, j ) );
    return cells;
}

std::vector<unsigned char> UserBytesOf( DistanceFieldStorage<unsigned char>& field )
{
    // The field must have been made with user data: without it userData() is null and there is no
    // range to copy.
    return { field.userData(), field.userData() + field.width() * field.height() };
}

TEST( DistanceFieldFileTest, SaveWritesTheExactBytesAndLoadReadsThemBack )
{
    DistanceFieldStorage<unsigned char> field( 2, 2, true );
    const float cells[4] = { 0.0f, 128.0f, 255.0f, 12.0f };
    const unsigned char user[4] = { 1, 2, 200, 255 };
    for ( int n = 0; n < 4; ++n )
    {
        // n runs through the rows from the bottom: n = 2 is cell (0, 1) and gets 255.
        field.set_at( n % 2, n / 2, cells[n] );
        field.userData()[n] = user[n];
    }
    // Numbers are big-endian. The length 13 leaves out the terminating zero, which is still
    // written. The header takes 4 + 14 + 4 + 8 = 30 bytes, then come 4 bytes per cell and 2 per
    // user byte: 30 + 16 + 8 = 54. An 8-bit cell is written as the float of its stored value, so
    // 128 becomes 43 00 00 00.
    const std::vector<unsigned char> kFile = {
        0x00, 0x00, 0x00, 0x0D,                                                             // name length
        'D',  'i',  's',  't',  'a',  'n',  'c',  'e',  'F',  'i',  'e',  'l',  'd',  0x00, // name
        0x00, 0x00, 0x00, 0x65,                                                             // version 101
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02,                                     // width, height
        0x00, 0x00, 0x00, 0x00, 0x43, 0x00, 0x00, 0x00, 0x43, 0x7F, 0x00, 0x00, 0x41, 0x40,
        0x00, 0x00,                                     // cells
        0x00, 0x01, 0x00, 0x02, 0x00, 0xC8, 0x00, 0xFF, // user bytes
    };
    Stream stream = NewStream();
    ASSERT_TRUE( field.save( stream ) );
    EXPECT_EQ( BytesOf( *stream ), kFile );

    DistanceFieldStorage<unsigned char> loaded( 2, 2, true );
    ASSERT_TRUE( loaded.load( StreamOf( kFile ) ) );
    EXPECT_EQ( CellsOf( loaded ), CellsOf( field ) );
    EXPECT_EQ( UserBytesOf( loaded ), UserBytesOf( field ) );
}

TEST( DistanceFieldFileTest, RoundTripsKeepCellsAndUserBytes )
{
    // Width and height differ, so exchanging them in save or load would not go unnoticed.
    DistanceFieldStorage<unsigned char> bytes( 17, 9, true );
    FillPattern( bytes );
    Stream stream = NewStream();
    ASSERT_TRUE( bytes.save( stream ) );
    stream->seek( 0 );
    DistanceFieldStorage<unsigned char> bytesBack( 17, 9, true );
    ASSERT_TRUE( bytesBack.load( stream ) );
    EXPECT_EQ( CellsOf( bytesBack ), CellsOf( bytes ) );
    EXPECT_EQ( UserBytesOf( bytesBack ), UserBytesOf( bytes ) );
    // Nothing is left over: the 153 cells and the 153 user entries have all been popped.
    EXPECT_EQ( stream->bytesLeft(), 0 );

    DistanceFieldStorage<float> floats( 5, 4, false );
    // Negative and fractional values, for instance -5 + 0.003 at (4, 3). They must come back
    // exactly equal, which works because a cell is stored as a 32-bit float.
    for ( int j = 0; j < 4; ++j )
        for ( int i = 0; i < 5; ++i )
            floats.set_at( i, j, float( i ) * -1.25f + float( j ) * 1e-3f );
    Stream floatStream = NewStream();
    ASSERT_TRUE( floats.save( floatStream ) );
    const std::vector<unsigned char> written = BytesOf( *floatStream );
    // 30 header bytes, 80 for the 20 cells and 40 for the user section, 150 in all. The section is
    // present even though the field has no user bytes, so a reader can rely on the layout.
    ASSERT_EQ( written.size(), 30u + 4u * 20u + 2u * 20u );
    for ( std::size_t n = 30 + 4 * 20; n < written.size(); ++n )
        EXPECT_EQ( written[n], 0 ) << "a field without user bytes saves zeros";
    floatStream->seek( 0 );
    DistanceFieldStorage<float> floatsBack( 5, 4, false );
    ASSERT_TRUE( floatsBack.load( floatStream ) );
    EXPECT_EQ( CellsOf( floatsBack ), CellsOf( floats ) );
    EXPECT_EQ( floatStream->bytesLeft(), 0 ) << "the user section is consumed";
}

TEST( DistanceFieldFileTest, AFileOfAnotherSizeIsClippedAndConsumedWhole )
{
    struct Case
    {
        int fileWidth, fileHeight, fieldWidth, fieldHeight;
    };
    // The first file is smaller than the field in both directions, the second larger. In the
    // larger one the cells beyond the field still have to be popped, or the marker would not come
    // next.
    const Case kCases[] = { { 100, 50, 120, 60 }, { 200, 100, 100, 50 } };
    for ( const Case& c : kCases )
    {
        DistanceFieldStorage<unsigned char> source( c.fileWidth, c.fileHeight, true );
        FillPattern( source );
        Stream stream = NewStream();
        ASSERT_TRUE( source.save( stream ) );
        stream->pushInt( kMarker );
        stream->seek( 0 );

        DistanceFieldStorage<unsigned char> field( c.fieldWidth, c.fieldHeight, true );
        // Fills the target with non-zero values first, so that cells outside the file pass only if
        // load really resets them.
        FillPattern( field );
        ASSERT_TRUE( field.load( stream ) );
        EXPECT_EQ( stream->popInt(), kMarker ) << c.fileWidth;
        for ( int j = 0; j < c.fieldHeight; ++j )
            for ( int i = 0; i < c.fieldWidth; ++i )
            {
                // Source and target have different row strides: the same cell is i + j *
                // fieldWidth in the field but i + j * fileWidth in the source's user bytes.
                const bool inFile = i < c.fileWidth && j < c.fileHeight;
                const int index = i + j * c.fieldWidth;
                ASSERT_EQ( field.get_at( i, j ), inFile ? source.get_at( i, j ) : 0.0f ) << i << ", " << j;
                ASSERT_EQ( field.userData()[index], inFile ? source.userData()[i + j * c.fileWidth] : 0 )
                    << i << ", " << j;
            }
        if ( c.fileWidth < c.fieldWidth )
        {
            // The centre of the last column lies outside the file, so its stored value is 0, which
            // reads as (0 - 128) / 4 = -32.
            EXPECT_FLOAT_EQ( field.pickVal( { c.fieldWidth - 0.5f, 0.5f } ), -32.0f );
        }
    }

    // Float cells outside the file become -100, where 8-bit ones become 0. In the 3 x 2 file, (2,
    // 1) is the last cell; (3, 1) lies to the right of it and (0, 3) above it.
    DistanceFieldStorage<float> source( 3, 2, false );
    source.clear( 5.0f );
    Stream stream = NewStream();
    ASSERT_TRUE( source.save( stream ) );
    stream->seek( 0 );
    DistanceFieldStorage<float> larger( 4, 4, false );
    ASSERT_TRUE( larger.load( stream ) );
    EXPECT_EQ( larger.get_at( 2, 1 ), 5.0f );
    EXPECT_EQ( larger.get_at( 3, 1 ), -100.0f );
    EXPECT_EQ( larger.get_at( 0, 3 ), -100.0f );
}

TEST( DistanceFieldFileTest, OlderLayoutsHaveNoUserSection )
{
    // The older layout: the width 120 straight after the name.
    Stream old = NewStream();
    // The word after the name decides the layout: 100 and 101 are taken as versions, while 120
    // here is taken as the width and the next word as the height.
    old->pushString( "DistanceField" );
    old->pushInt( 120 );
    old->pushInt( 2 );
    // 120 * 2 cells, each holding its column number, so cell (119, 1) reads 119. The marker
    // follows at once; popping a user section would swallow it.
    for ( int n = 0; n < 240; ++n )
        old->pushFloat( float( n % 120 ) );
    old->pushInt( kMarker );
    old->seek( 0 );
    // Larger than the file by ten columns and one row, so (120, 0) tests the right edge and (5, 2)
    // the top.
    DistanceFieldStorage<unsigned char> field( 130, 3, true );
    FillPattern( field );
    ASSERT_TRUE( field.load( old ) );
    EXPECT_EQ( old->popInt(), kMarker );
    EXPECT_EQ( field.get_at( 119, 1 ), 119.0f );
    EXPECT_EQ( field.get_at( 120, 0 ), 0.0f );
    EXPECT_EQ( field.get_at( 5, 2 ), 0.0f );
    // Cell (119, 1) is inside the file, yet its user byte is reset: the fill pattern had put 119 +
    // 2 = 121 there.
    EXPECT_EQ( field.userData()[119 + 130], 0 );

    // Version 100 with its version word.
    Stream version100 = HeaderStream( 100, 2, 1 );
    version100->pushFloat( 7.0f );
    version100->pushFloat( 9.0f );
    version100->pushInt( kMarker );
    version100->seek( 0 );
    DistanceFieldStorage<unsigned char> small( 2, 1, true );
    ASSERT_TRUE( small.load( version100 ) );
    EXPECT_EQ( version100->popInt(), kMarker );
    EXPECT_EQ( small.get_at( 1, 0 ), 9.0f );
    EXPECT_EQ( small.userData()[1], 0 );
}

TEST( DistanceFieldFileTest, FloatValuesLoadIntoBytesUnencoded )
{
    // The float is clamped and truncated like any set_at value: -3.5 becomes 0 and 140.2 becomes
    // 140. Encoding with scale 4 and offset 128 would have turned -3.5 into 114 instead.
    DistanceFieldStorage<float> floats( 2, 1, false );
    floats.set_at( 0, 0, -3.5f );
    floats.set_at( 1, 0, 140.2f );
    Stream stream = NewStream();
    ASSERT_TRUE( floats.save( stream ) );
    stream->seek( 0 );
    DistanceFieldStorage<unsigned char> bytes( 2, 1, true );
    ASSERT_TRUE( bytes.load( stream ) );
    EXPECT_EQ( bytes.at( 0, 0 ), 0 );
    EXPECT_EQ( bytes.at( 1, 0 ), 140 );
}

TEST( DistanceFieldFileTest, ANonPositiveSizeReadsNoCellsButClears )
{
    // The sign has to be tested per side: the product of the two INT32_MIN is positive. The load
    // counts as a success, takes only the header, so the marker comes next, and sets all nine
    // cells to 0.
    for ( auto size : { std::pair{ 0, 5 }, std::pair{ 4, -3 }, std::pair{ INT32_MIN, INT32_MIN } } )
    {
        Stream stream = HeaderStream( 101, size.first, size.second );
        stream->pushInt( kMarker );
        stream->seek( 0 );
        DistanceFieldStorage<unsigned char> field( 3, 3, true );
        FillPattern( field );
        ASSERT_TRUE( field.load( stream ) ) << size.first;
        EXPECT_EQ( stream->popInt(), kMarker );
        EXPECT_EQ( CellsOf( field ), std::vector<float>( 9, 0.0f ) );
    }
}

// Every damaged stream is refused before the field is touched, and without popping a body that is
// not there (a huge size would otherwise loop for hours).
TEST( DistanceFieldFileTest, DamagedStreamsLeaveTheFieldUnchanged )
{
    // A valid file of 30 + 64 + 32 = 126 bytes, from which several of the damaged ones are cut.
    DistanceFieldStorage<unsigned char> source( 4, 4, true );
    FillPattern( source );
    Stream valid = NewStream();
    ASSERT_TRUE( source.save( valid ) );
    const std::vector<unsigned char> file = BytesOf( *valid );

    struct Case
    {
        const char* what;
        Stream stream;
    };
    std::vector<Case> cases;
    cases.push_back( { "empty", NewStream() } );
    cases.push_back( { "one byte short", StreamOf( { file.begin(), file.end() - 1 } ) } );
    // Ends after the sixteen cells. Version 101 promises user bytes as well, so load must count
    // both sections before it accepts the file.
    cases.push_back( { "cells only", StreamOf( { file.begin(), file.begin() + 30 + 4 * 16 } ) } );
    // 25 bytes end inside the width, which occupies bytes 22 to 25 counted from 0.
    cases.push_back( { "header cut", StreamOf( { file.begin(), file.begin() + 25 } ) } );
    cases.push_back( { "huge size", HeaderStream( 101, INT32_MAX, INT32_MAX ) } );
    // The word 120 is the width here and INT32_MAX the height; the last 0 stands where the first
    // cell would be.
    cases.push_back( { "old layout, huge height", HeaderStream( 120, INT32_MAX, 0 ) } );
    // 65536 * 65537 cells are 2^32 + 65536, which would shrink to 65536 in 32-bit arithmetic. The
    // size check needs a wider type.
    cases.push_back( { "size overflowing 32 bits", HeaderStream( 100, 65536, 65537 ) } );
    // A length of -5 followed by three plausible ints, so nothing but the length itself gives the
    // damage away.
    Stream negativeName = NewStream();
    negativeName->pushInt( -5 );
    negativeName->pushInt( 101 );
    negativeName->pushInt( 0 );
    negativeName->pushInt( 0 );
    cases.push_back( { "negative name length", negativeName } );
    Stream hugeName = NewStream();
    hugeName->pushInt( INT32_MAX );
    // The rest of the valid file without its own 4-byte length, so that only the name length is
    // wrong.
    hugeName->pushData( file.data() + 4, int( file.size() ) - 4 );
    cases.push_back( { "huge name length", hugeName } );
    Stream failed = StreamOf( file );
    // Popping one byte more than there is puts the stream into its failed state. Seeking back does
    // not clear it, so load must refuse although the bytes themselves are intact.
    failed->popBytes( int( file.size() ) + 1 );
    failed->seek( 0 );
    cases.push_back( { "stream already failed", failed } );

    for ( Case& c : cases )
    {
        // Needed for the streams built by pushes alone, which were never rewound.
        c.stream->seek( 0 );
        DistanceFieldStorage<unsigned char> field( 4, 4, true );
        // Sentinels for the two arrays: 77 in each cell and 9 in one user byte. A load that
        // cleared the field before checking the stream would wipe them.
        field.clear( 77.0f );
        field.userData()[5] = 9;
        EXPECT_FALSE( field.load( c.stream ) ) << c.what;
        EXPECT_EQ( CellsOf( field ), std::vector<float>( 16, 77.0f ) ) << c.what;
        EXPECT_EQ( field.userData()[5], 9 ) << c.what;
    }
}

} // namespace
