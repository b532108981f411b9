// Bitmap text: glyph cells and their texture coordinates, measuring, line placement and
// alignment, the '#' stand-in, damaged and refused files, the shared programs' lifetime and long
// texts.

#include "ScreenTextFontTestFixture.h"

namespace
{

using toklib::GL::Font;
using ScreenTextFontTest = ScreenTextFontFixture;

// 'A': offset 2, width 10, advance 9; 'B': offset -1, width 5, advance 6; '#': width 3, advance 4.
std::string Cells( bool withHash )
{
    std::vector<TestCell_s> cells = { { 'A', 2, 10, 9 }, { 'B', -1, 5, 6 } };
    if ( withHash )
        cells.push_back( { '#', 0, 3, 4 } );
    return CellGlyphFile( 15, cells );
}

TEST_F( ScreenTextFontTest, GlyphCellsSpanTheFullHeightWithScaledTextureCoordinates )
{
    const auto font = Load( "cells", Cells( true ) );
    ASSERT_EQ( font->font_height, 15u );
    std::vector<Font::Vert> out;
    // The fractions of 100.9 and 20.7 are dropped, so cells start on whole pixels. Each cell is
    // one pixel larger than its record says: height 15 gives 20 to 36, and width 10 gives 102 to
    // 113.
    font->draw( out, L"AB", 100.9f, 20.7f, 0.5f, 0.1f, 0.2f, 0.3f, 0.4f );
    ASSERT_EQ( out.size(), 8u );

    // 'A' at pen 100 covers 102 .. 113 and moves the pen to 111; 'B' then starts at 110.
    const float uScale = 255.0f / 256.0f;
    // Texture coordinates are scaled by (size - 1) / size, for a texture of 256 x 128.
    const float vScale = 127.0f / 128.0f;
    const float uA = 'A' / 256.0f;
    // Corners run top left, bottom left, bottom right, top right.
    const Font::Vert expectedA[4] = {
        { 102, 20, 0.5f, 1, 0.1f, 0.2f, 0.3f, 0.4f, uA * uScale, 0.25f * vScale, 0, 0 },
        { 102, 36, 0.5f, 1, 0.1f, 0.2f, 0.3f, 0.4f, uA * uScale, 0.75f * vScale, 0, 0 },
        { 113, 36, 0.5f, 1, 0.1f, 0.2f, 0.3f, 0.4f, ( uA + 0.5f ) * uScale, 0.75f * vScale, 0, 0 },
        { 113, 20, 0.5f, 1, 0.1f, 0.2f, 0.3f, 0.4f, ( uA + 0.5f ) * uScale, 0.25f * vScale, 0, 0 },
    };
    for ( int i = 0; i < 4; ++i )
    {
        SCOPED_TRACE( i );
        // Walks the vertex as 12 floats in a row starting at x, so a change to the layout of Vert
        // has to be matched here.
        const float* got = &out[i].x;
        const float* want = &expectedA[i].x;
        for ( int f = 0; f < 12; ++f )
            EXPECT_FLOAT_EQ( got[f], want[f] ) << f;
    }
    EXPECT_EQ( out[4].x, 110.0f );
    // The right edge is 110 + 5 + 1.
    EXPECT_EQ( out[6].x, 116.0f );
}

TEST_F( ScreenTextFontTest, MeasuringLooksUpLow16BitsAndFallsBackToHashOrNothing )
{
    const auto withHash = Load( "hash", Cells( true ) );
    const auto withoutHash = Load( "nohash", Cells( false ) );
    struct Case
    {
        const wchar_t* text;
        int withHash;
        int withoutHash;
    };
    const Case cases[] = {
        { L"", 0, 0 },
        { L"A", 11, 11 },
        { L"AB", 16, 16 },
        { L"A\nA", 26, 22 },       // '\n' measures as its record or '#', on one line
        { L"AzB", 20, 16 },        // a missing character: '#', or nothing
        { L"\U00010041", 11, 11 }, // looked up as 'A'
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( testing::PrintToString( std::wstring( c.text ) ) );
        // Starting at -1 shows up an output that get_size leaves unwritten, also for the empty
        // text.
        int w = -1;
        int h = -1;
        withHash->get_size( w, h, c.text );
        EXPECT_EQ( w, c.withHash );
        EXPECT_EQ( h, 16 );
        withoutHash->get_size( w, h, c.text );
        EXPECT_EQ( w, c.withoutHash );
    }
    EXPECT_EQ( withHash->get_width( "AB" ), 16 );

    std::vector<Font::Vert> out;
    withoutHash->draw( out, L"zAz", 0, 0, 0, 1, 1, 1, 1 );
    ASSERT_EQ( out.size(), 4u );
    // The leading 'z' neither draws nor moves the pen, so 'A' sits at its own offset of 2.
    EXPECT_EQ( out[0].x, 2.0f );
}

TEST_F( ScreenTextFontTest, LinesStackOneFontHeightApartAndRightAlignedLinesEndAtX )
{
    const auto font = Load( "cells", Cells( true ) );
    const std::vector<std::wstring> lines = { L"A", L"AB", L"" };
    for ( bool right : { false, true } )
    {
        SCOPED_TRACE( right );
        const std::vector<Font::Vert> out = font->layout_strings( 200, 50, lines, 1, 1, 1, 1, 0, right );
        // Three glyphs of four vertices; the empty line adds none.
        ASSERT_EQ( out.size(), 12u );
        // Cell left edges: pen + offset, the pen at x or at x - the line's width.
        EXPECT_EQ( out[0].x, right ? 200 - 11 + 2 : 202 );
        // Right aligned, "AB" starts its pen at 200 - 16 = 184 and its first cell at 186, while
        // "A" alone starts at 191.
        EXPECT_EQ( out[4].x, right ? 200 - 16 + 2 : 202 );
        EXPECT_EQ( out[0].y, 50 );
        EXPECT_EQ( out[4].y, 66 );
        // Vertex 5 is the bottom left of the second line's first cell: 50 + 16 + 16.
        EXPECT_EQ( out[5].y, 82 );
    }
}

TEST_F( ScreenTextFontTest, DamagedOrMissingFilesGiveFontsThatDrawNothing )
{
    std::string truncated = CellGlyphFile( 15, { { 'A' }, { 'B' }, { 'C' } } );
    // One byte short, the third record is incomplete and dropped, while the two whole ones before
    // it are kept.
    truncated.resize( truncated.size() - 1 );
    const auto cut = Load( "cut", truncated );
    EXPECT_EQ( cut->glyph_map.size(), 2u );

    std::string unknown = Cells( true );
    // Changes the layout at the start of the header, so the records are intact but the file is not
    // read.
    unknown[0] = 7;
    const auto unknownLayout = Load( "unknown", unknown );
    const auto missing = std::make_unique<Font>( "no_such_font" );
    for ( const Font* font : { unknownLayout.get(), missing.get() } )
    {
        std::vector<Font::Vert> out;
        font->draw( out, L"AB#", 0, 0, 0, 1, 1, 1, 1 );
        EXPECT_TRUE( out.empty() );
        // These fonts lack even '#', so there is nothing to fall back on and the width is 0.
        EXPECT_EQ( font->get_width( L"AB" ), 0 );
    }
}

TEST_F( ScreenTextFontTest, AFontHeightNoFontHasIsRefusedWithTheFileNamed )
{
    testing::internal::CaptureStderr();
    // The height is the largest int, so adding the one extra pixel to it would overflow.
    const auto tall = Load( "tall", CellGlyphFile( 0x7fffffff, { { 'A' }, { '#' } } ) );
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE( errors.find( "glyph file \"tall.abc\" refused: font height 2147483647 is above 16384; "
                            "the font has no glyphs\n" ),
               std::string::npos )
        << errors;
    EXPECT_TRUE( tall->glyph_map.empty() );
    EXPECT_EQ( tall->file_data, nullptr );
    int w = -1;
    int h = -1;
    tall->get_size( w, h, L"AB" );
    EXPECT_EQ( w, 0 );
    // Height is measured as font_height + 1, so 1 means the refused height was not kept.
    EXPECT_EQ( h, 1 );
    std::vector<Font::Vert> out;
    tall->draw( out, L"AB", 0, 0, 0, 1, 1, 1, 1 );
    EXPECT_TRUE( out.empty() );
}

// 40,000 cells of 65,534 pixels pass the int range: the width is held at 2^30, and the cells are
// placed in full.
TEST_F( ScreenTextFontTest, LongTextsOfWideCellsMeasureAndDrawWithoutOverflow )
{
    const auto wide = Load( "wide", CellGlyphFile( 15, { { 'W', 32767, 100, 32767 } } ) );
    const std::wstring text( 40000, L'W' );
    // One cell advances 32767 + 32767 = 65,534, and 40,000 of them make 2,621,360,000, above the
    // int maximum of 2,147,483,647.
    EXPECT_EQ( wide->get_width( text.c_str() ), 1 << 30 );
    EXPECT_EQ( wide->get_width( ( L"-" + text ).c_str() ), 1 << 30 ) << "'-' has no cell";
    std::vector<Font::Vert> out;
    wide->draw( out, text.c_str(), 0, 0, 0, 1, 1, 1, 1 );
    ASSERT_EQ( out.size(), 4u * 40000 );
    // The ll suffix makes the product 64 bits wide, as it would overflow an int. The final 101 is
    // the width of 100 plus the extra pixel.
    EXPECT_EQ( out.back().x, float( 39999ll * 65534 + 32767 + 101 ) ); // the last cell's right edge
}

TEST_F( ScreenTextFontTest, TheLastFontReleasesTheSharedProgramsAndTheNextMakesThemAgain )
{
    // The count is static, so this also requires that no font from an earlier test is still alive.
    ASSERT_EQ( Font::s_font_shader_inited, 0 );
    auto first = std::make_unique<Font>( "a" );
    auto second = std::make_unique<Font>( "b" );
    ASSERT_TRUE( Font::s_frag_shader );
    ASSERT_TRUE( Font::s_blurred_frag_shader );
    first.reset();
    // One of two users is gone, so the programs have to stay. Neither font has a glyph file here,
    // so the programs do not depend on one.
    EXPECT_TRUE( Font::s_frag_shader );
    second.reset();
    EXPECT_EQ( Font::s_font_shader_inited, 0 );
    EXPECT_FALSE( Font::s_frag_shader );
    EXPECT_FALSE( Font::s_blurred_frag_shader );
    const Font third( "c" );
    EXPECT_TRUE( Font::s_frag_shader );
}

TEST_F( ScreenTextFontTest, ALongTextDrawsAllItsGlyphsInOneBatch )
{
    // Program files for the null device, which names them without a platform word.
    for ( const char* stage : { "font.fp.", "font_blurred.fp.", "lib/zon/default.vp." } )
        Write( std::string( "data-win32/" ) + stage, "void main() {}" );
    const auto font = Load( "cells", Cells( true ) );
    // Recording starts after loading, and the loop below keeps only draw entries, so other device
    // calls do not matter.
    m_device->SetRecording( true );
    font->draw_string_color( 0, 0, std::wstring( 5000, L'A' ), 1, 1, 1, 1, 0, false, false );
    std::vector<std::string> draws;
    for ( const kel::String_c& line : m_device->GetLog() )
        if ( std::string_view( line.c_str() ).starts_with( "Draw " ) )
            draws.push_back( line.c_str() );
    // 5000 glyphs of 4 vertices make 20000, all in a single entry from vertex 0. A text split into
    // batches would give several entries.
    EXPECT_EQ( draws, std::vector<std::string>{ "Draw 6 0 20000" } );
}

} // namespace
