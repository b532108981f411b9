/*
 * Checks the font file reader on small files built in memory, from well-formed ones to damaged
 * ones. Each damaged case starts from the same good font and spoils one thing, by cutting bytes or
 * by changing a count or a glyph field. A refused file must leave the caller's font as it was, so
 * the reader may not fill it in piecemeal.
 */
#include "graphics/util/FontFile.h"

#include "graphics/util/FontFileBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kel;

namespace
{
// Comes to 106 bytes: a header of 44, three table entries of 2 and two records of 28. The sizes
// are fractional, one of them negative, to show how they are converted.
FontFileBytes_s TwoGlyphs()
{
    FontFileBytes_s font;
    font.lookup = { 1, 0, 7 }; // code 2 names a glyph past the end
    font.glyphs = { { 0.0f, 0.0f, 0.5f, 0.25f, 1.9f, 6.0f, 7.5f },
                    { 0.5f, 0.25f, 0.5f, 0.25f, -1.9f, 3.0f, 4.0f } };
    return font;
}

bool Read( const std::string& bytes, FontFile_s& font )
{
    // The length is passed on its own because the bytes contain zeros.
    return ReadFontFile( bytes.data(), s64( bytes.size() ), font );
}
} // namespace

TEST( FontFileTest, ReadsTableAndRecordsTruncatingPixelSizes )
{
    FontFile_s font;
    ASSERT_TRUE( Read( TwoGlyphs().Bytes(), font ) );
    EXPECT_EQ( font.firstHeaderValue, 10 );
    EXPECT_EQ( font.glyphHeight, 12 );
    ASSERT_EQ( font.lookup.Size(), 3 );
    // A table entry past the last glyph is kept as written and does not make the file invalid.
    EXPECT_EQ( font.lookup[2], 7 );
    ASSERT_EQ( font.glyphs.Size(), 2 );
    EXPECT_EQ( font.glyphs[0].offset, 1 );
    EXPECT_EQ( font.glyphs[0].advance, 7 );
    // Rounding down would give -2 for -1.9.
    EXPECT_EQ( font.glyphs[1].offset, -1 ); // towards zero
    EXPECT_FLOAT_EQ( font.glyphs[1].u, 0.5f );
    EXPECT_FLOAT_EQ( font.glyphs[1].dv, 0.25f );
}

TEST( FontFileTest, DamagedFilesAreRefusedAndLeaveTheFontAlone )
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case_s
    {
        const char* what;
        std::string bytes;
    };
    std::vector<Case_s> cases;
    const std::string good = TwoGlyphs().Bytes();
    cases.push_back( { "empty", "" } );
    // The cuts fall one byte short of the 44-byte header, inside the table at bytes 44 to 49, and
    // one byte short of the last record.
    cases.push_back( { "header cut", good.substr( 0, 43 ) } );
    cases.push_back( { "table cut", good.substr( 0, 47 ) } );
    cases.push_back( { "last record cut", good.substr( 0, good.size() - 1 ) } );
    // Applies one change to a fresh copy of the good font, so cases do not affect each other.
    const auto changed = [&]( const char* what, auto change )
    {
        FontFileBytes_s font = TwoGlyphs();
        change( font );
        cases.push_back( { what, font.Bytes() } );
    };
    changed( "C past the end", []( FontFileBytes_s& f ) { f.highestCode = 3; } );
    changed( "G past the end", []( FontFileBytes_s& f ) { f.glyphCount = 3; } );
    changed( "negative C", []( FontFileBytes_s& f ) { f.highestCode = -2; } );
    changed( "negative G", []( FontFileBytes_s& f ) { f.glyphCount = -5; } );
    changed( "huge C", []( FontFileBytes_s& f ) { f.highestCode = 0x7fffffff; } );
    changed( "huge G", []( FontFileBytes_s& f ) { f.glyphCount = 0x7fffffff; } );
    // 0x4924925 records of 28 bytes make 2147483660 bytes, 12 more than 2^31, so a signed 32-bit
    // size would turn negative and could slip past a length check.
    changed( "G whose size wraps 32 bits", []( FontFileBytes_s& f ) { f.glyphCount = 0x4924925; } );
    changed( "NaN advance", [&]( FontFileBytes_s& f ) { f.glyphs[1].advance = nan; } );
    // 3e9 is finite but above the largest 32-bit int, so it cannot be converted.
    changed( "huge offset", []( FontFileBytes_s& f ) { f.glyphs[0].offset = 3e9f; } );
    changed( "infinite width", []( FontFileBytes_s& f ) { f.glyphs[0].width = -INFINITY; } );

    for ( const Case_s& c : cases )
    {
        FontFile_s font;
        // 99 marks the font, so a partial write before the refusal would show.
        font.glyphHeight = 99;
        EXPECT_FALSE( Read( c.bytes, font ) ) << c.what;
        EXPECT_EQ( font.glyphHeight, 99 ) << c.what;
        EXPECT_TRUE( font.lookup.IsEmpty() && font.glyphs.IsEmpty() ) << c.what;
    }
    FontFile_s font;
    // A null pointer is refused even with a size that would hold a header.
    EXPECT_FALSE( ReadFontFile( nullptr, 100, font ) );
}

TEST( FontFileTest, AFontMayHaveNoGlyphs )
{
    FontFileBytes_s empty;
    // One character code, whose entry names glyph 0 although there are no records at all.
    empty.lookup = { 0 };
    FontFile_s font;
    ASSERT_TRUE( Read( empty.Bytes(), font ) );
    EXPECT_EQ( font.lookup.Size(), 1 );
    EXPECT_TRUE( font.glyphs.IsEmpty() );
}
