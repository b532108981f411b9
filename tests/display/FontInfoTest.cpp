// Sprite fonts: which files a name loads, glyph look-up with the '#' stand-in, string sizes and
// word wrapping.

#include "FontTestFixture.h"

#include "render/zon/GlWrap.h"

#include <cstring>

namespace
{

using lumo2d::FontInfo;
using FontInfoTest = FontTestFixture;

// A suffix counts only when each character after the last '_' is a digit. It is then replaced by
// "_Sdf", and the scale is the number divided by 32: 48 gives 1.5 and 24 gives 0.75. Anything else
// leaves the name as it is, with scale 1.
TEST( FontInfoNameTest, OnlyAnAllDigitSuffixSelectsTheDistanceFieldFileAndScale )
{
    struct Case
    {
        std::string name;
        std::string file;
        float scale;
    };
    // A stem of 300 characters shows that composing a name does not cut it; the limit on length
    // shows up only when a font is loaded.
    const std::string longStem( 300, 'x' );
    const Case cases[] = {
        { "menu_48", "menu_Sdf", 1.5f },
        { "menu", "menu", 1.0f },
        { "fonts/big_font_24", "fonts/big_font_Sdf", 0.75f }, // only the last '_' counts
        { "a_b", "a_b", 1.0f },
        { "ui_font", "ui_font", 1.0f },
        { "menu_", "menu_", 1.0f },
        { "menu_-8", "menu_-8", 1.0f },
        { "menu_4x", "menu_4x", 1.0f },
        { "fonts_1/menu", "fonts_1/menu", 1.0f },
        { "menu_99999999999", "menu_99999999999", 1.0f }, // no int holds the size
        { longStem + "_32", longStem + "_Sdf", 1.0f },
    };
    for ( const Case& c : cases )
    {
        const FontInfo::FileName file = FontInfo::ComposeFileName( c.name );
        EXPECT_EQ( file.name, c.file ) << c.name;
        // Exact comparison is fine here, because a small whole number divided by 32 has no
        // rounding error in a float.
        EXPECT_EQ( file.scale, c.scale ) << c.name;
    }
}

TEST_F( FontInfoTest, LoadsTheComposedNamesGlyphFileGzipCopyFirst )
{
    Write( "data-win32/menu_Sdf.abc", RangeGlyphFile( 20, 'a', 'c' ) );
    const FontHandle menu( new FontInfo( "menu_48" ) );
    EXPECT_EQ( menu->m_fontScale, 1.5f );
    // The file's height of 20 is multiplied by the font scale of 1.5, while the texture sides
    // below stay as the header gives them.
    EXPECT_EQ( menu->m_lineHeight, 30 );
    EXPECT_EQ( menu->m_texWidth, 256u );
    EXPECT_EQ( menu->m_texHeight, 128u );
    EXPECT_EQ( menu->m_glyphMap.size(), 3u );
    // The font reads its glyph data from the buffer it owns, not from a second copy.
    EXPECT_EQ( menu->m_fileData, menu->m_fileBuffer.data() );
    EXPECT_TRUE( menu->m_tex[0] ); // an empty texture when its file does not load

    // The switch is turned on only now, so the font above came from a plain file. From here a
    // ".gz" file beside the plain one is preferred.
    common::FileBuffer::EnableAutoGZip( common::FileBuffer::default_gzip_loader );
    Write( "data-win32/both.abc", RangeGlyphFile( 16, 'a', 'a' ) );
    WriteGzip( "data-win32/both.abc.gz", RangeGlyphFile( 16, 'a', 'e' ) );
    // The two files differ in glyph count to show which was read: the plain one holds only 'a',
    // the gzip copy 'a' to 'e'.
    EXPECT_EQ( FontHandle( new FontInfo( "both" ) )->m_glyphMap.size(), 5u );
}

TEST_F( FontInfoTest, MissingOrOverLongNamesLoadNoGlyphs )
{
    // 25 folders of 10 characters make 250, so the two endings below land on 255 and 256
    // characters.
    std::string folders;
    for ( int i = 0; i < 25; ++i )
        folders += "abcdefghi/";
    const std::string longest = folders + "fonts"; // 255 bytes: fits with its terminator
    const std::string tooLong = folders + "fonts1";
    const std::string bytes = RangeGlyphFile( 16, 'a', 'a' );
    EXPECT_EQ( Font( longest, bytes )->m_glyphMap.size(), 1u );
    // The file of the over-long name does exist, so a font without glyphs can only come from the
    // length of the name.
    Write( "data-win32/" + tooLong + ".abc", bytes );
    for ( const std::string& name : { std::string( "missing" ), tooLong } )
    {
        const FontHandle font( new FontInfo( name.c_str() ) );
        EXPECT_TRUE( font->m_glyphMap.empty() ) << name.size();
        EXPECT_EQ( font->m_fileData, nullptr );
        EXPECT_EQ( font->m_lineHeight, 0 );
        EXPECT_EQ( font->getGlyph( L'a' ), nullptr );
        // With neither the letters nor a '#' to stand in for them, text has no width, and
        // measuring it must still work.
        EXPECT_EQ( font->getStrSize( L"abc", -1 ).x, 0.0f );
        EXPECT_TRUE( font->m_tex[0] );
    }
}

TEST_F( FontInfoTest, APageSideNoFontHasIsRefusedWithTheFileNamed )
{
    std::string bytes = RangeGlyphFile( 16, 'a', 'c' );
    const uint32_t width = 0x80000000;
    // Byte 8 holds the page width, after the layout and the font height. This value would be
    // negative as a signed 32-bit number and so pass a signed test against the limit.
    std::memcpy( bytes.data() + 8, &width, sizeof( width ) );
    // Capturing has to start before the font is made, because the message is written while the
    // constructor loads the file.
    testing::internal::CaptureStderr();
    const FontHandle font = Font( "menu_48", bytes );
    const std::string errors = testing::internal::GetCapturedStderr();
    // The message names the composed file, not the font name "menu_48" that was asked for.
    // Searching for the text leaves room for other output on the same stream.
    EXPECT_NE( errors.find( "glyph file \"menu_Sdf.abc\" refused: page width 2147483648 is above 16384; "
                            "the font has no glyphs\n" ),
               std::string::npos )
        << errors;
    // The three glyph records are intact, but a refused header discards them along with the height
    // and the page sides.
    EXPECT_TRUE( font->m_glyphMap.empty() );
    EXPECT_EQ( font->m_lineHeight, 0 );
    EXPECT_EQ( font->m_texWidth, 0u );
    EXPECT_EQ( font->getStrSize( L"abc", -1 ).x, 0.0f );
}

TEST_F( FontInfoTest, MissingCodesUseHashOrHaveNoGlyph )
{
    // The advances differ, so a width tells which glyph was used: 10 for 'a' and 30 for '#'.
    const FontHandle withHash = Font( "hash", CodedGlyphFile( 16, { { 'a', 10 }, { '#', 30 } } ) );
    const FontHandle without = Font( "plain", CodedGlyphFile( 16, { { 'a', 10 } } ) );
    EXPECT_EQ( withHash->getGlyph( L'z' ), withHash->getGlyph( L'#' ) );
    // The low 16 bits of this code are those of 'a', so a look-up that cut the code to 16 bits
    // would find the wrong glyph. The check needs a wchar_t wider than 16 bits.
    EXPECT_EQ( withHash->getGlyph( wchar_t( 0x10000 + 'a' ) ),
               withHash->getGlyph( L'#' ) ); // no wrap to 16 bits
    EXPECT_EQ( without->getGlyph( L'z' ), nullptr );
    // 'z' is measured as '#': 10 + 30 + 10.
    EXPECT_EQ( withHash->getStrSize( L"aza", -1 ).x, 50.0f );
    EXPECT_EQ( without->getStrSize( L"aza", -1 ).x, 20.0f ); // skipped: no width
}

TEST_F( FontInfoTest, StringSizesCountLinesAndWidestLine )
{
    const FontHandle font = AsciiFont();
    struct Case
    {
        std::wstring text;
        // -1 selects the font's own line height of 16. 0 is taken literally and gives a height of
        // 0.
        int lineHeight;
        bool stopAtNewline;
        float width, height;
    };
    // The height is the number of newlines plus one, times the line height, so an empty text is
    // one line high and "a\n\n" at 7 is 21. When measuring stops at the newline, only the first
    // line counts for both sizes.
    const Case cases[] = {
        { L"", -1, false, 0, 16 },          { L"", 5, false, 0, 5 },
        { L"ab\nabcd", -1, false, 40, 32 }, { L"abcd\nab", -1, false, 40, 32 },
        { L"ab\nabcd", -1, true, 20, 16 },  { L"ab\nabcd", 0, false, 40, 0 },
        { L"a\n\n", 7, false, 10, 21 },
    };
    for ( const Case& c : cases )
    {
        const math::v2 size =
            font->getStrSize_ite( c.text.begin(), c.text.end(), c.lineHeight, c.stopAtNewline );
        EXPECT_EQ( size.x, c.width ) << testing::PrintToString( c.text );
        EXPECT_EQ( size.y, c.height ) << testing::PrintToString( c.text );
    }
    // The whole-string form goes on past the newline, giving two lines of 16.
    EXPECT_EQ( font->getStrSize( L"ab\nabcd", -1 ).y, 32.0f );
}

TEST_F( FontInfoTest, WordWrapGoldenTable )
{
    const FontHandle font = AsciiFont(); // every character 10 wide
    using Lines = std::vector<std::wstring>;
    struct Case
    {
        // In pixels, so 100 holds ten characters. A width of 0 gives no lines at all, while 5
        // still puts one character on each line.
        float width;
        // A character in noBreakAfter takes away the break at a space that follows it: with ','
        // listed, "aaaaaa, bbbbb" is cut after ten characters. One in breakAfter adds a break
        // behind itself, but the doubled '-' in the table gives none.
        std::wstring text, noBreakAfter, breakAfter;
        Lines lines;
    };
    const Case cases[] = {
        { 100, L"aaaa bbbb cccc", L"", L"", { L"aaaa bbbb", L"cccc" } },
        // The space comes while the line is under half full: no break point, the word is cut.
        { 100, L"aaa bbbbbbbbbbbb", L"", L"", { L"aaa bbbbbb", L"bbbbbb" } },
        { 100, L"aaaaaa, bbbbb", L"", L"", { L"aaaaaa,", L"bbbbb" } },
        { 100, L"aaaaaa, bbbbb", L",", L"", { L"aaaaaa, bb", L"bbb" } },
        { 100, L"aaaaaa-bbbbbb", L"", L"-", { L"aaaaaa-", L"bbbbbb" } },
        { 100, L"aaaaa--bbbbbb", L"", L"-", { L"aaaaa--bbb", L"bbb" } },
        { 100, L"abcdefghijklmnopqrstuvwxy", L"", L"", { L"abcdefghij", L"klmnopqrst", L"uvwxy" } },
        // A newline ends its line and is consumed: the next line is measured from its start.
        { 100, L"aaa\nbbbbbbbbbbbbbb", L"", L"", { L"aaa", L"bbbbbbbbbb", L"bbbb" } },
        { 100, L"a\n\nb\n", L"", L"", { L"a", L"", L"b" } },
        { 100, L"\nb", L"", L"", { L"", L"b" } },
        // A newline right after a wrap starts no empty line.
        { 100, L"aaaaaaaaaa   \nb", L"", L"", { L"aaaaaaaaaa", L"b" } },
        { 100, L"ab  ", L"", L"", { L"ab  " } }, // the last line keeps trailing spaces
        { 5, L"ab", L"", L"", { L"a", L"b" } },  // a character wider than the width gets a line
        { 0, L"ab", L"", L"", {} },
        { 100, L"", L"", L"", {} },
    };
    for ( const Case& c : cases )
    {
        // The list starts with an entry so that a wrap which cleared it would be noticed.
        Lines lines = { L"kept" };
        font->wordWrap( c.width, c.text, c.noBreakAfter, c.breakAfter, lines );
        Lines expected = c.lines;
        expected.insert( expected.begin(), L"kept" ); // lines are appended
        EXPECT_EQ( lines, expected ) << testing::PrintToString( c.text );
    }
}

TEST_F( FontInfoTest, WordWrapOfALongLineMeasuresAsItGoes )
{
    // Measuring each step from the line start would take some 10^10 look-ups here.
    const FontHandle font = AsciiFont();
    const std::wstring text( 200000, L'a' );
    std::vector<std::wstring> lines;
    // The text is 2,000,000 pixels wide, far below the limit, so no wrap ever resets the
    // measuring.
    font->wordWrap( 1e9f, text, L"", L"", lines );
    ASSERT_EQ( lines.size(), 1u );
    EXPECT_EQ( lines[0].size(), text.size() );
}

TEST_F( FontInfoTest, BindPassesTheDistanceFieldScale )
{
    // The suffix 32 gives a font scale of 1, which keeps that factor out of the expected value.
    const FontHandle font = Font( "bind_32", RangeGlyphFile( 16, 'a', 'a' ) ); // texture 256 wide
    // The viewport has to be set before bind, since the value bind passes on depends on its width.
    zon::GlWrap::_context->viewport( 0, 0, 640, 480 );
    font->bind( true );
    const math::v4 expected = { 20.0f, 20.0f, 20.0f, 20.0f }; // 640 × 8 × 1 / 256
    // All four floats are compared as raw bytes; 20 is exact in a float, so no tolerance is
    // needed.
    EXPECT_EQ( std::memcmp( &font->m_fragVec[0], &expected, sizeof( expected ) ), 0 );
    font->unbind( true );
}

} // namespace
