// The glyph file writer: header and records read back through a reader of the container's
// layout, for both layouts and both record views, and the values each view cannot hold.

#include "GlyphFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace fontgen;

// Writes glyph files into memory with WriteGlyphFile and decodes the bytes with code of its own,
// so that a mistake in the writer is not mirrored by the check. U16, U32 and F32 take
// little-endian values at a byte offset; ReadBack uses them to rebuild a GlyphFile_s, and
// ExpectSame compares its records with those that Record made. ReadBack does not find the record
// view in the bytes, so its caller must pass the view the file was written with. The refusal test
// needs no reader: it looks at the writer's result and its error text.
std::uint32_t U32( const std::vector<std::uint8_t>& bytes, std::size_t at )
{
    return std::uint32_t( bytes[at] ) | std::uint32_t( bytes[at + 1] ) << 8 |
           std::uint32_t( bytes[at + 2] ) << 16 | std::uint32_t( bytes[at + 3] ) << 24;
}

// The lower byte comes first: AC 20 reads as 0x20AC. The result is unsigned, so callers cast it to
// int16_t where the field is signed.
std::uint16_t U16( const std::vector<std::uint8_t>& bytes, std::size_t at )
{
    return std::uint16_t( bytes[at] | bytes[at + 1] << 8 );
}

float F32( const std::vector<std::uint8_t>& bytes, std::size_t at )
{
    const std::uint32_t bits = U32( bytes, at );
    float value;
    // Copying the bits keeps within the language's aliasing rules, which reading the integer
    // through a float pointer would break.
    std::memcpy( &value, &bits, sizeof value );
    return value;
}

// Reads a file as a font reader would: the header, then the records of the layout in the view.
GlyphFile_s ReadBack( const std::vector<std::uint8_t>& bytes, RecordView_e view )
{
    GlyphFile_s file;
    file.view = view;
    file.layout = Layout_e( U32( bytes, 0 ) );
    file.fontHeight = U32( bytes, 4 );
    file.texWidth = U32( bytes, 8 );
    file.texHeight = U32( bytes, 12 );
    // The layouts part at byte 20: a coded file has its record count there, a range file its first
    // code, followed by its last code at 22.
    const bool range = file.layout == kLayoutRange;
    const std::size_t first = range ? kRangeHeaderSize : kHeaderSize;
    // Both ends of a range are included, hence the 1: codes 32 to 33 give 33 - 32 + 1 = 2 records.
    const std::size_t count = range ? U16( bytes, 22 ) - U16( bytes, 20 ) + 1 : U16( bytes, 20 );
    EXPECT_EQ( bytes.size(), first + count * kRecordSize );
    for ( std::size_t n = 0; n < count; ++n )
    {
        const std::size_t at = first + n * kRecordSize;
        GlyphRecord_s record;
        record.uLeft = F32( bytes, at );
        record.vTop = F32( bytes, at + 4 );
        record.uRight = F32( bytes, at + 8 );
        record.vBottom = F32( bytes, at + 12 );
        // The four bytes from offset 16 are two 16-bit fields in the bitmap view and four single
        // bytes in the sprite view. The bitmap branch leaves yOffset and height alone, and the
        // layout test expects them to be 0.
        if ( view == kBitmapView )
        {
            record.xOffset = std::int16_t( U16( bytes, at + 16 ) );
            record.width = std::int16_t( U16( bytes, at + 18 ) );
        }
        else
        {
            // Offsets are signed bytes and sizes unsigned ones: 0xFC as an offset is -4, while
            // 0xFF as a width stays 255.
            record.xOffset = std::int8_t( bytes[at + 16] );
            record.yOffset = std::int8_t( bytes[at + 17] );
            record.width = bytes[at + 18];
            record.height = bytes[at + 19];
        }
        record.advance = std::int16_t( U16( bytes, at + 20 ) );
        // In a range file the code follows from the position: with a first code of 32, record 1 is
        // code 33. The code stored at offset 22 is not used here, so the layout test checks it
        // separately.
        record.code = range ? std::uint16_t( U16( bytes, 20 ) + n ) : U16( bytes, at + 22 );
        file.records.push_back( record );
    }
    return file;
}

void ExpectSame( const GlyphRecord_s& read, const GlyphRecord_s& written )
{
    EXPECT_EQ( read.code, written.code );
    EXPECT_EQ( read.uLeft, written.uLeft );
    EXPECT_EQ( read.vTop, written.vTop );
    EXPECT_EQ( read.uRight, written.uRight );
    EXPECT_EQ( read.vBottom, written.vBottom );
    EXPECT_EQ( read.xOffset, written.xOffset );
    EXPECT_EQ( read.yOffset, written.yOffset );
    EXPECT_EQ( read.width, written.width );
    EXPECT_EQ( read.height, written.height );
    EXPECT_EQ( read.advance, written.advance );
}

// The measures are int so that a test can hand the writer values beyond the file's fields, such as
// a width of 32768.
GlyphRecord_s Record( std::uint16_t code, int xOffset, int yOffset, int width, int height, int advance )
{
    GlyphRecord_s record;
    record.code = code;
    record.uLeft = 0.25f;
    // The code goes into vTop so that records in the wrong place are noticed: code 32 gives 0.5 +
    // 32 / 1024 = 0.53125. Dividing by a power of two keeps the value exact for 16-bit codes.
    record.vTop = 0.5f + float( code ) / 1024;
    record.uRight = 0.75f;
    record.vBottom = 1.0f;
    record.xOffset = xOffset;
    record.yOffset = yOffset;
    record.width = width;
    record.height = height;
    record.advance = advance;
    return record;
}

TEST( GlyphFileTest, EachLayoutAndViewReadsBackAsWritten )
{
    struct Case_s
    {
        Layout_e layout;
        RecordView_e view;
        std::vector<GlyphRecord_s> records;
    };
    // Several values sit right on a field's limit: sprite offsets 127 and -128, sprite sizes 0 and
    // 255, advances 32767 and -32768, code 0xFFFF. The last case is a range of one glyph, whose
    // first and last codes are equal.
    const Case_s cases[] = {
        { kLayoutCoded,
          kSpriteView,
          { Record( 35, -4, -3, 255, 40, 20 ), Record( 0x20AC, 127, -128, 0, 255, -7 ) } },
        { kLayoutRange, kSpriteView, { Record( 32, -1, 30, 9, 9, 10 ), Record( 33, 2, 5, 12, 30, 11 ) } },
        { kLayoutCoded,
          kBitmapView,
          { Record( 65, -300, 0, 1000, 0, 32767 ), Record( 0xFFFF, 0, 0, 7, 0, -32768 ) } },
        { kLayoutRange, kBitmapView, { Record( 126, -2, 0, 9, 0, 11 ) } },
    };
    for ( const Case_s& test : cases )
    {
        GlyphFile_s file;
        file.layout = test.layout;
        file.view = test.view;
        file.fontHeight = 37;
        file.texWidth = 512;
        file.texHeight = 256;
        file.records = test.records;
        std::vector<std::uint8_t> bytes;
        std::string error;
        // Stops the test on a failed write, because ReadBack indexes into the bytes without
        // checking their length first.
        ASSERT_TRUE( WriteGlyphFile( file, bytes, error ) ) << error;

        const GlyphFile_s read = ReadBack( bytes, test.view );
        EXPECT_EQ( read.layout, test.layout );
        EXPECT_EQ( read.fontHeight, 37u );
        EXPECT_EQ( read.texWidth, 512u );
        EXPECT_EQ( read.texHeight, 256u );
        ASSERT_EQ( read.records.size(), test.records.size() );
        // The code check at the end of this loop finds each record by counting back from the end
        // of the file, so it needs no header size and serves both layouts. With two records,
        // record 0 starts 48 bytes before the end.
        for ( std::size_t n = 0; n < test.records.size(); ++n )
        {
            SCOPED_TRACE( "layout " + std::to_string( test.layout ) + ", record " + std::to_string( n ) );
            GlyphRecord_s expected = test.records[n];
            if ( test.view == kBitmapView )
                expected.yOffset = expected.height = 0; // the bitmap view has no such fields
            ExpectSame( read.records[n], expected );
            // Both layouts keep the code in the record.
            EXPECT_EQ( U16( bytes, bytes.size() - ( test.records.size() - n ) * kRecordSize + 22 ),
                       test.records[n].code );
        }
    }
}

TEST( GlyphFileTest, RefusesWhatTheFieldsCannotHold )
{
    struct Case_s
    {
        const char* what;
        Layout_e layout;
        RecordView_e view;
        std::vector<GlyphRecord_s> records;
    };
    // The numeric cases lie one step outside a field, such as 256 for an unsigned byte or -32769
    // for a signed 16-bit value. The others break the rules on codes: they must rise without
    // repeats, and a range must have no gaps and at least one glyph to give it a first and last
    // code.
    const Case_s cases[] = {
        { "sprite width 256", kLayoutCoded, kSpriteView, { Record( 65, 0, 0, 256, 10, 10 ) } },
        { "sprite height -1", kLayoutCoded, kSpriteView, { Record( 65, 0, 0, 10, -1, 10 ) } },
        { "sprite x offset 128", kLayoutCoded, kSpriteView, { Record( 65, 128, 0, 10, 10, 10 ) } },
        { "sprite y offset -129", kLayoutCoded, kSpriteView, { Record( 65, 0, -129, 10, 10, 10 ) } },
        { "bitmap width 32768", kLayoutCoded, kBitmapView, { Record( 65, 0, 0, 32768, 0, 10 ) } },
        { "bitmap x offset -32769", kLayoutCoded, kBitmapView, { Record( 65, -32769, 0, 10, 0, 10 ) } },
        { "advance 32768", kLayoutCoded, kSpriteView, { Record( 65, 0, 0, 10, 10, 32768 ) } },
        { "codes falling",
          kLayoutCoded,
          kSpriteView,
          { Record( 66, 0, 0, 1, 1, 1 ), Record( 65, 0, 0, 1, 1, 1 ) } },
        { "code twice",
          kLayoutCoded,
          kSpriteView,
          { Record( 65, 0, 0, 1, 1, 1 ), Record( 65, 0, 0, 1, 1, 1 ) } },
        { "range with a gap",
          kLayoutRange,
          kSpriteView,
          { Record( 65, 0, 0, 1, 1, 1 ), Record( 67, 0, 0, 1, 1, 1 ) } },
        { "empty range", kLayoutRange, kSpriteView, {} },
    };
    for ( const Case_s& test : cases )
    {
        GlyphFile_s file;
        file.layout = test.layout;
        file.view = test.view;
        file.records = test.records;
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_FALSE( WriteGlyphFile( file, bytes, error ) ) << test.what;
        // A refusal must also explain itself, so an empty error text fails the case.
        EXPECT_FALSE( error.empty() ) << test.what;
    }
}

} // namespace
