// The glyph-file container: both record layouts, duplicate codes, files whose header claims
// more than their bytes hold, and headers with sizes no font has.

#include "GlyphFileBytes.h"
#include "display/ScreenTextFont.h"
#include "graphics/util/DDSLoader.h"

#include <gtest/gtest.h>

namespace
{

using lumo2d::GLYPH_ATTR4;
using lumo2d::MapGlyphRecords;

// The result points into the string, and the maps built from it hold pointers to the same bytes.
// The string must therefore outlive them and stay unchanged.
const unsigned char* Data( const std::string& bytes )
{
    return reinterpret_cast<const unsigned char*>( bytes.data() );
}

TEST( GlyphFileTest, RangeLayoutMapsConsecutiveCodesToRecordsAfterTheHeader )
{
    const std::string bytes = RangeGlyphFile( 16, 32, 126 );
    const auto map = MapGlyphRecords<GLYPH_ATTR4>( Data( bytes ), bytes.size() );
    // Both ends of the range count: 126 - 32 + 1. Asserting this first keeps map.at from throwing
    // below.
    ASSERT_EQ( map.size(), 95u );
    // Records start at byte 28, after the 24-byte header and 4 more bytes, and are 24 bytes each:
    // code 33 lies at byte 52. Comparing addresses shows that records are mapped in place, not
    // copied.
    for ( uint32_t n = 0; n < 95; ++n )
        EXPECT_EQ( reinterpret_cast<const unsigned char*>( map.at( 32 + n ) ), Data( bytes ) + 28 + 24 * n );

    const lumo2d::GlyphFileHeader header = lumo2d::ReadGlyphFileHeader( Data( bytes ), bytes.size() );
    EXPECT_EQ( header.layout, 4u );
    EXPECT_EQ( header.fontHeight, 16u );
    EXPECT_EQ( header.texWidth, 256u );
    EXPECT_EQ( header.texHeight, 128u );
}

TEST( GlyphFileTest, CodedLayoutMapsEachRecordsCodeAndALaterDuplicateWins )
{
    const std::string bytes = CodedGlyphFile( 16, { { 'a', 5 }, { 0xFFFF, 6 }, { 'a', 7 } } );
    const auto map = MapGlyphRecords<GLYPH_ATTR4>( Data( bytes ), bytes.size() );
    // Three records but two distinct codes; the second 'a' replaces the first, so its advance is
    // 7.
    ASSERT_EQ( map.size(), 2u );
    EXPECT_EQ( map.at( 'a' )->advance, 7 );
    EXPECT_EQ( map.at( 0xFFFF )->advance, 6 ); // codes are zero-extended

    // The bitmap-text view reads the same bytes as 16-bit x offset and width.
    const auto cells = MapGlyphRecords<toklib::GL::Font::GLYPH_ATTR4>( Data( bytes ), bytes.size() );
    // The neighbouring bytes 1 and 2 are read as one little-endian word, 513.
    EXPECT_EQ( cells.at( 'a' )->x_offset, 1 + 2 * 256 );
    EXPECT_EQ( cells.at( 'a' )->width, 8 + 12 * 256 );
    EXPECT_EQ( cells.at( 'a' )->advance, 7 );
}

TEST( GlyphFileTest, RecordsPastTheBytesOrAnUnknownLayoutGiveNoGlyphs )
{
    std::string claimsMore = CodedGlyphFile( 16, { { 'a' }, { 'b' }, { 'c' } } );
    // Bytes 20 and 21 hold the record count in the coded layout; in the range layout they hold the
    // first code.
    claimsMore[20] = char( 0xFF ); // 65535 records claimed, three present
    claimsMore[21] = char( 0xFF );
    std::string reversed = RangeGlyphFile( 16, 40, 41 );
    reversed[20] = 42; // first 42 > last 41
    std::string unknown = RangeGlyphFile( 16, 32, 40 );
    // This is the low byte of the layout word, so the layout becomes 5, which is neither of the
    // two known ones.
    unknown[0] = 5;
    const std::string range = RangeGlyphFile( 16, 32, 126 );
    struct Case
    {
        const char* what;
        std::string bytes;
        // The number of whole records that fit in the bytes, whatever the header claims. The coded
        // file has 96 bytes; one fewer leaves 71 after the header, room for two records.
        std::size_t glyphs;
    };
    const Case cases[] = {
        { "count past the end", claimsMore, 3 },
        { "last record cut short", claimsMore.substr( 0, claimsMore.size() - 1 ), 2 },
        { "range cut mid-file", range.substr( 0, 28 + 24 * 10 + 7 ), 10 },
        { "header only", range.substr( 0, 28 ), 0 },
        { "range header cut", range.substr( 0, 27 ), 0 },
        { "coded header cut", claimsMore.substr( 0, 23 ), 0 },
        { "last below first", reversed, 0 },
        { "unknown layout", unknown, 0 },
        { "empty", "", 0 },
    };
    for ( const Case& c : cases )
    {
        // A copy of exactly the claimed size, so that the sanitizer sees any read past it.
        std::vector<unsigned char> exact( c.bytes.begin(), c.bytes.end() );
        const auto map = MapGlyphRecords<GLYPH_ATTR4>( exact.data(), exact.size() );
        EXPECT_EQ( map.size(), c.glyphs ) << c.what;
        // record + 1 is the first byte after a record, so it may equal the end of the data but not
        // pass it.
        for ( const auto& [code, record] : map )
            EXPECT_LE( reinterpret_cast<const unsigned char*>( record + 1 ), exact.data() + exact.size() )
                << c.what;
    }
}

TEST( GlyphFileTest, AFontHeightOrPageSideAboveTheLargestTextureSideIsRefused )
{
    using lumo2d::kGlyphLayoutRange;
    // The limit itself is still accepted; one more is refused.
    const uint32_t largest = kel::DDSLoader_c::kMaxSide;
    struct Case
    {
        lumo2d::GlyphFileHeader header;
        std::string fault;
    };
    // Each refused header has a single fault, so the message shows which field was tested. The
    // sides are unsigned: 0xffffffff is reported as 4294967295, not taken for -1. An all-zero
    // header has no fault.
    const Case cases[] = {
        { { kGlyphLayoutRange, 16, 256, 128 }, "" },
        { { kGlyphLayoutRange, largest, largest, largest }, "" },
        { {}, "" }, // the header of bytes too short to hold one
        { { kGlyphLayoutRange, 0x7fffffff, 256, 128 }, "font height 2147483647 is above 16384" },
        { { kGlyphLayoutRange, largest + 1, 256, 128 }, "font height 16385 is above 16384" },
        { { kGlyphLayoutRange, 16, largest + 1, 128 }, "page width 16385 is above 16384" },
        { { kGlyphLayoutRange, 16, 256, 0xffffffff }, "page height 4294967295 is above 16384" },
    };
    for ( const Case& c : cases )
        EXPECT_EQ( lumo2d::GlyphFileHeaderFault( c.header ), c.fault )
            << c.header.fontHeight << " " << c.header.texWidth << " " << c.header.texHeight;
}

} // namespace
