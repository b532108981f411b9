// The script type "Font": DrawAlign's line placement, measuring multi-line text, the shadow
// passes, and the script surface's arguments and messages.

#include "DisplayScriptFixture.h"
#include "ScreenTextFontTestFixture.h"

#include "display/GM_FontBinding.h"
#include "script/text/WStringBinding.h"
#include "script/text/WideText.h"

#include <climits>

namespace
{

using GM_FontTest = ScreenTextFontFixture;

// Every printable ASCII character 10 wide (offset 0, advance 10); font height 19, lines 20 apart.
std::string AsciiCells()
{
    std::vector<TestCell_s> cells;
    // The loop stops before 127, giving 95 cells.
    for ( uint16_t code = 32; code < 127; ++code )
        cells.push_back( { code, 0, 9, 10 } );
    // A line is one pixel higher than the font height in the file, so 19 gives a round spacing of
    // 20.
    return CellGlyphFile( 19, cells );
}

// One placed line reduced to what the tests compare. The defaulted operator== checks position and
// text together, which lets whole vectors be compared at once.
struct Placed
{
    int x;
    int y;
    std::string text;
    bool operator==( const Placed& ) const = default;
};

// Places text around the fixed point (500, 300) and copies the result into comparable values. A
// lineHeight of 0 uses the font's own spacing of 20.
std::vector<Placed> Placements( const GM_Font& font, int align, const char* text, int lineHeight = 0 )
{
    std::vector<Placed> placed;
    for ( const auto& line : font.placeLines( 500, 300, align, text, lineHeight ) )
        placed.push_back( { line.x, line.y, line.text } );
    return placed;
}

TEST_F( GM_FontTest, DrawAlignPlacesEachLineByTheFlags )
{
    Write( "data-win32/ascii.abc", AsciiCells() );
    const common::StrongHandle<GM_Font> font( new GM_Font( "ascii" ) );
    struct Case
    {
        // Bits 1 and 2 act vertically (centred, or bottom at y), bits 4 and 8 horizontally
        // (centred, or right edge at x). Setting both bits of a pair, as in 3 and 12, acts like
        // setting neither.
        int align;
        std::vector<Placed> lines;
    };
    // "abcd\nab" at (500, 300): lines 40 and 20 wide, 20 high.
    const Case cases[] = {
        { 0, { { 500, 300, "abcd" }, { 500, 320, "ab" } } },
        { 3, { { 500, 300, "abcd" }, { 500, 320, "ab" } } },
        { 12, { { 500, 300, "abcd" }, { 500, 320, "ab" } } },
        { 5, { { 480, 280, "abcd" }, { 490, 300, "ab" } } },  // both centred
        { 10, { { 460, 260, "abcd" }, { 480, 280, "ab" } } }, // last line's bottom right at (x, y)
    };
    // The block's height moves all lines together, but each line is shifted by its own width. For
    // 5, y starts at 300 - 40 / 2 = 280, and x is 500 - 20 for "abcd" and 500 - 10 for "ab".
    for ( const Case& c : cases )
        EXPECT_EQ( Placements( *font, c.align, "abcd\nab" ), c.lines ) << c.align;

    // A given line height replaces the font's spacing: two lines of 7 end at y, so the first
    // starts at 300 - 14 = 286.
    EXPECT_EQ( Placements( *font, 2, "a\nb", 7 ),
               ( std::vector<Placed>{ { 500, 286, "a" }, { 500, 293, "b" } } ) );
    // Empty text places no line, although getSize counts one for it.
    EXPECT_TRUE( Placements( *font, 0, "" ).empty() );
    // An empty line between two '\n' keeps its place; odd heights centre by an arithmetic shift.
    EXPECT_EQ( Placements( *font, 1, "a\n\nb", 5 ),
               ( std::vector<Placed>{ { 500, 293, "a" }, { 500, 298, "" }, { 500, 303, "b" } } ) );

    // 200 characters: two lines of 127 and 73, while the block counts one line.
    const std::string longLine( 200, 'x' );
    // A line longer than 127 characters is split into pieces one line apart. The block height
    // still comes from the newlines, so with bottom alignment the first piece is at 300 - 20 and
    // the second falls below the anchor.
    const std::vector<Placed> cut = Placements( *font, 2, longLine.c_str() );
    // The size is asserted because the entries are indexed next.
    ASSERT_EQ( cut.size(), 2u );
    EXPECT_EQ( cut[0], ( Placed{ 500, 280, std::string( 127, 'x' ) } ) );
    EXPECT_EQ( cut[1], ( Placed{ 500, 300, std::string( 73, 'x' ) } ) );
    // The wide-character overload splits at the same length.
    EXPECT_EQ( font->placeLines( 0, 0, 0, std::wstring( 200, L'x' ).c_str(), 0 ).size(), 2u );
}

TEST_F( GM_FontTest, GetSizeMeasuresEveryLineAndCountsAFinalEmptyOne )
{
    Write( "data-win32/ascii.abc", AsciiCells() );
    const common::StrongHandle<GM_Font> font( new GM_Font( "ascii" ) );
    struct Case
    {
        const char* text;
        int w;
        int h;
        int lines;
    };
    // The width is that of the widest line and the height is 20 per line, counting the empty line
    // after a final '\n'. Empty text is the exception: it counts as one line but is 0 high.
    const Case cases[] = {
        { "", 0, 0, 1 },         { "abc", 30, 20, 1 }, { "ab\nabcd", 40, 40, 2 },
        { "abcd\n", 40, 40, 2 }, { "\n\n", 0, 60, 3 },
    };
    for ( const Case& c : cases )
    {
        // Starting from -1 shows that both outputs are written, even for empty text.
        int w = -1;
        int h = -1;
        EXPECT_EQ( font->getSize( w, h, c.text ), c.lines ) << c.text;
        EXPECT_EQ( w, c.w ) << c.text;
        EXPECT_EQ( h, c.h ) << c.text;
        EXPECT_EQ( font->getSize( w, h, lumo2d::Widen( c.text ).c_str() ), c.lines ) << c.text;
    }

    // 140,001 lines of the tallest font, 16,385 pixels each, pass the int range: the height is
    // held at its largest.
    Write( "data-win32/tall.abc", CellGlyphFile( 16384, { { 'a' } } ) );
    // 140,001 × 16,385 is 2,293,916,385, above the int maximum of 2,147,483,647; a plain int
    // product would overflow.
    const common::StrongHandle<GM_Font> tall( new GM_Font( "tall" ) );
    int w = -1;
    int h = -1;
    EXPECT_EQ( tall->getSize( w, h, std::string( 140000, '\n' ).c_str() ), 140001 );
    EXPECT_EQ( h, INT_MAX );
}

TEST( GM_FontShadowTest, ShadowPassesSitBothSidesOfTheText )
{
    const math::v4 colour{ 0.5f, 0.4f, 0.3f, 0.8f };
    // A positive last argument gives two blurred, dark passes, two pixels down-right and two
    // pixels up-left of the text. Positions keep their fraction.
    const auto dark = GM_Font::shadowPasses( 10.5, 20.5, colour, 1.0f );
    EXPECT_EQ( dark[0].x, 12.5 );
    EXPECT_EQ( dark[0].y, 22.5 );
    EXPECT_EQ( dark[1].x, 8.5 );
    EXPECT_EQ( dark[1].y, 18.5 );
    for ( int i = 0; i < 2; ++i )
    {
        EXPECT_TRUE( dark[i].blurred );
        EXPECT_FLOAT_EQ( dark[i].colour.x, 0.1f );
        // The shadow's alpha is a tenth of the text's alpha, so the shadow fades together with the
        // text.
        EXPECT_FLOAT_EQ( dark[i].colour.w, 0.8f * 0.1f );
    }
    // The text itself is the last pass, unshifted and sharp, so that it is drawn over its shadows.
    EXPECT_FALSE( dark[2].blurred );
    EXPECT_EQ( dark[2].x, 10.5 );

    // A negative last argument gives a light pass one pixel down-right and a black one up-left,
    // both with the text's full alpha.
    const auto light = GM_Font::shadowPasses( 10, 20, colour, -1.0f );
    EXPECT_EQ( light[0].x, 11 );
    EXPECT_EQ( light[1].y, 19 );
    EXPECT_FLOAT_EQ( light[0].colour.x, 0.8f );
    EXPECT_FLOAT_EQ( light[1].colour.z, 0.0f );
    EXPECT_FLOAT_EQ( light[0].colour.w, 0.8f );
    EXPECT_FLOAT_EQ( light[1].colour.w, 0.8f );
}

// Turns a vector into a type that EXPECT_EQ can compare and print element by element.
std::vector<float> Floats4( const math::v4& v )
{
    return { v.x, v.y, v.z, v.w };
}

class FontScriptTest : public DisplayScriptFixture
{
protected:
    void SetUp() override
    {
        // Overriding SetUp hides the base version, so it has to be called here, before the two
        // script types are added to the machine.
        DisplayScriptFixture::SetUp();
        gm_wstring_init( m_machine );
        gm_font_init( m_machine );
    }
};

TEST_F( FontScriptTest, ColoursAreVectorsOrWhite )
{
    RunScript( "global v3 = vector3( 0.1, 0.2, 0.3 ); global v4 = vector4( 0.1, 0.2, 0.3, 0.4 );" );
    const std::vector<float> opaque = { 0.1f, 0.2f, 0.3f, 1.0f };
    EXPECT_EQ( Floats4( ScriptColour( Global( "v3" ) ) ), opaque );
    EXPECT_EQ( Floats4( ScriptColour( Global( "v4" ) ) ), ( std::vector<float>{ 0.1f, 0.2f, 0.3f, 0.4f } ) );
    // A value that is no vector, here an int, is not an error but gives opaque white. A vector3
    // gets alpha 1.
    EXPECT_EQ( Floats4( ScriptColour( gmVariable( 3 ) ) ), ( std::vector<float>{ 1, 1, 1, 1 } ) );
}

TEST_F( FontScriptTest, MethodsDrawMeasureAndSetTheBlurScale )
{
    // The font has no glyph file, yet each method must run without logging an error. Text may be a
    // plain string or a WString, a position a vector3 or vector4, and a colour may be null.
    EXPECT_EQ( RunScript( "global f = Z.NewFont( \"missing\" );"
                          "f.Draw( vector3( 1, 2, 0 ), \"ab\", vector3( 1, 0, 0 ) );"
                          "f.DrawCentered( vector4( 1, 2, 0, 0 ), Z.NewWString( \"ab\" ) );"
                          "f.DrawAlign( vector3( 1, 2, 0 ), \"a\\nb\", 5, null, 20 );"
                          "f.SDraw( vector3( 1, 2, 0 ), \"ab\", vector4( 1, 1, 1, 1 ), -2 );"
                          "f.SDrawCentered( vector3( 1, 2, 0 ), \"ab\", null );"
                          "global w = f.GetWidth( \"ab\" ); global s = f.GetSize( \"a\\n\" );"
                          "f.SSetBlurScale( 3 );" ),
               "" );
    EXPECT_EQ( Global( "w" ).m_type, GM_FLOAT );
    // Width, height and line count come first. Without glyphs the width is 0, and a font height of
    // 0 still gives one pixel per line, so two lines are 2 high.
    EXPECT_EQ( Floats( Global( "s" ) ), ( std::vector<float>{ 0, 2, 2, 0 } ) );
    const auto* font =
        static_cast<const GM_Font*>( Global( "f" ).GetUserSafe( StrongWrapper<GM_Font>::s_type_id ) );
    // The look-up checks the type id, and the pointer is read below, so a null has to end the test
    // here.
    ASSERT_NE( font, nullptr );
    EXPECT_EQ( font->font.blur_scale, 3.0f );
    EXPECT_FALSE( font->font.blurred );
    RunScript( "f.SSetBlurScale( \"x\" );" );
    // An argument that is no number puts the scale back to 1 instead of keeping the earlier 3.
    EXPECT_EQ( font->font.blur_scale, 1.0f );
    RunScript( "f.SSetBlurScale( 0.5 );" );
    EXPECT_EQ( font->font.blur_scale, 0.5f );
}

TEST_F( FontScriptTest, BadArgumentsAreRefusedWithTheirMessages )
{
    // The global stays in the machine between runs, so all the calls below use this one font.
    RunScript( "global f = Z.NewFont( \"missing\" );" );
    struct Case
    {
        const char* call;
        const char* message;
    };
    // Parameters are numbered from 0 without the object itself. A missing argument gets the same
    // message as one of the wrong type, and 1.0 is not converted to an int. Calling the method
    // through a local loses its object, which is reported as "pointer".
    const Case cases[] = {
        { "Z.NewFont( 3 );", "expecting param 0 (name) as string" },
        { "f.Draw( 3, \"a\" );", "expecting param 0 (pos) as vector3 or vector4" },
        { "f.Draw( vector3( 0, 0, 0 ), 3 );", "Expecting param 1 (ws) as GM_WString" },
        { "f.SDraw( vector3( 0, 0, 0 ) );", "Expecting param 1 (ws) as GM_WString" },
        { "f.DrawCentered( vector3( 0, 0, 0 ), null );", "Expecting param 1 (wtext) as GM_WString" },
        { "f.GetWidth( 1.5 );", "Expecting param 0 (wtext) as GM_WString" },
        { "f.GetSize();", "Expecting param 0 (wtext) as GM_WString" },
        { "f.DrawAlign( vector3( 0, 0, 0 ), \"a\", 1.0 );", "expecting param 2 (align) as int" },
        { "local m = f.GetWidth; m( \"a\" );", "Expecting param (pointer) as GM_Font" },
    };
    for ( const Case& c : cases )
        ExpectError( c.call, c.message );
}

} // namespace
