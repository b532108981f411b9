// The debug font without a GPU: the atlas image, glyph texture coordinates, the vertices of a
// text, and a missing program, which draws nothing and is reported once.

#include "devtools/DebugFont.h"
#include "InlineRecorder.h"
#include "devtools/simgui_draw.h"
#include "render/VertexArrayDeviceFixture.h"

#include <string>
#include <vector>

namespace
{

using namespace debug_gui_nimbus;
using namespace debug_gui_nimbus::debug_gui_internal;

TEST( DebugFontAtlas, CellsHoldTheirGlyphsUpsideDownOnAFilledImage )
{
    const std::vector<uint8_t> image = BuildFontImage();
    ASSERT_EQ( image.size(), size_t( 512 * 64 ) );
    const auto texel = [&]( int x, int y ) { return int( image[size_t( y * 512 + x )] ); };
    EXPECT_EQ( texel( 0, 0 ), 0 ) << "the space's row 17";
    EXPECT_EQ( texel( 511, 63 ), 255 ) << "outside the cells";
    EXPECT_EQ( texel( 504, 0 ), 255 ) << "right of the last cell of row 0";
    EXPECT_EQ( texel( 0, 36 ), 255 ) << "above the second row of cells";
    // Every pixel of 'A' (glyph 33, column 33, row 0) and of '~' (glyph 94, column 38, row 1).
    for ( const char c : { 'A', '~' } )
    {
        const int n = c - 32;
        const int left = 9 * ( n % 56 );
        const int bottom = 18 * ( n / 56 );
        int set = 0;
        for ( int y = 0; y < 18; ++y )
            for ( int x = 0; x < 9; ++x )
            {
                EXPECT_EQ( texel( left + x, bottom + 17 - y ), GetFontPixel( c, x, y ) * 255 ) << c << x << y;
                set += GetFontPixel( c, x, y );
            }
        // Without this check, a glyph with no pixels at all would pass the comparison above.
        EXPECT_GT( set, 0 ) << c;
    }
    // A character outside the font, or a column outside the 9 of a cell, reads as an unset pixel.
    EXPECT_EQ( GetFontPixel( char( 200 ), 3, 8 ), 0 );
    EXPECT_EQ( GetFontPixel( 'A', 9, 8 ), 0 );
}

TEST( DebugFontAtlas, GlyphCoordinatesFollowTheirCells )
{
    // Glyph 1 spans texels 9 to 18 across. Corner 0 is the upper left and takes the larger v,
    // 18/64, because the glyphs are stored upside down; corner 2, opposite, takes v 0.
    const CharData& a = get_char_data( '!' ); // glyph 1
    EXPECT_FLOAT_EQ( a.uv[0].x, 9.0f / 512 );
    EXPECT_FLOAT_EQ( a.uv[0].y, 18.0f / 64 );
    EXPECT_FLOAT_EQ( a.uv[2].x, 18.0f / 512 );
    EXPECT_FLOAT_EQ( a.uv[2].y, 0.0f );
    const CharData& second = get_char_data( char( 32 + 56 ) ); // first glyph of row 1
    EXPECT_FLOAT_EQ( second.uv[3].x, 0.0f );
    EXPECT_FLOAT_EQ( second.uv[3].y, 18.0f / 64 );
    EXPECT_FLOAT_EQ( second.uv[1].y, 36.0f / 64 );
    // Comparing addresses shows that characters without a glyph share the space's own entry, not a
    // copy of it.
    EXPECT_EQ( &get_char_data( char( 200 ) ), &get_char_data( ' ' ) );
    EXPECT_EQ( &get_char_data( '\t' ), &get_char_data( ' ' ) );
}

TEST( DebugFontText, VerticesCoverEachCharacterCell )
{
    std::vector<math::v4> vertices;
    math::v2 end = BuildTextVertices( "ab", { 10, 20 }, vertices );
    // Four vertices per character, with the position in x and y and the texture coordinates in z
    // and w. Corner 2 lies one cell from corner 0: 10 + 9 = 19 and 20 + 18 = 38.
    ASSERT_EQ( vertices.size(), 8u );
    EXPECT_EQ( vertices[0].x, 10.0f );
    EXPECT_EQ( vertices[0].y, 20.0f );
    EXPECT_EQ( vertices[2].x, 19.0f );
    EXPECT_EQ( vertices[2].y, 38.0f );
    EXPECT_EQ( vertices[4].x, 19.0f ) << "the second quad starts where the first ends";
    // The returned point is the right end of the last line and its lower edge: 10 + 2 * 9 = 28 and
    // 20 + 18 = 38.
    EXPECT_EQ( end.x, 28.0f );
    EXPECT_EQ( end.y, 38.0f );
    // Corner texture coordinates in the table's order.
    for ( int k = 0; k < 4; ++k )
    {
        EXPECT_EQ( vertices[size_t( k )].z, get_char_data( 'a' ).uv[k].x ) << k;
        EXPECT_EQ( vertices[size_t( k )].w, get_char_data( 'a' ).uv[k].y ) << k;
    }

    // The newline makes no quad; it takes x back to the start and y down by 18. The reused vector
    // holds 8 vertices, not 16, so each call starts it afresh.
    end = BuildTextVertices( "a\nb", { 0, 0 }, vertices );
    ASSERT_EQ( vertices.size(), 8u );
    EXPECT_EQ( vertices[4].x, 0.0f );
    EXPECT_EQ( vertices[4].y, 18.0f );
    EXPECT_EQ( vertices[6].x, 9.0f );
    EXPECT_EQ( vertices[6].y, 36.0f );
    EXPECT_EQ( end.x, 9.0f );
    EXPECT_EQ( end.y, 36.0f );

    BuildTextVertices( "\xC8", { 0, 0 }, vertices );
    EXPECT_EQ( vertices[0].z, get_char_data( ' ' ).uv[0].x ) << "byte 200 uses the space";
    end = BuildTextVertices( "", { 3, 4 }, vertices );
    EXPECT_TRUE( vertices.empty() );
    EXPECT_EQ( end.x, 3.0f );
}

class DebugFontDeviceTest : public VertexArrayDeviceFixture
{
protected:
    void TearDown() override
    {
        // The font lets go of its resources first, while the fixture's device is still there.
        Shutdown();
        VertexArrayDeviceFixture::TearDown();
    }
};

TEST_F( DebugFontDeviceTest, AMissingProgramDrawsNothingAndIsReportedOnce )
{
    InlineRecorder recorder;
    // Capturing starts ahead of the first text, since drawing it is what tries the load and prints
    // the message.
    testing::internal::CaptureStderr();
    SIMGUI::Font_Out font;
    font.draw_string_color( 0, 0, "A", 1, 1, 1, 1 );
    font.draw_string_color( 0, 20, "B", 1, 1, 1, 1 );
    // Strings wait in the queue until this call, which empties it even though nothing can be
    // drawn.
    font.draw_deferred_strings();
    EXPECT_TRUE( font.queued().empty() );
    // Takes the calls logged so far, so that the shader count below covers only the DrawText that
    // follows.
    TakeLog();
    // The position still advances by one cell of 9, so a layout does not shift when the program is
    // missing.
    EXPECT_EQ( DrawText( "x", { 0, 0 } ).x, 9.0f );
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE( HasProgram() );
    EXPECT_TRUE( recorder.Take().empty() );
    EXPECT_EQ( CountCalls( "GetVertexShader" ), 0 ) << "no reload on every text";
    EXPECT_EQ( errors, "DebugGui: the debug font's programs did not load; text is not drawn\n" );
    // Unbalanced ends are ignored; a later begin still pairs with its end.
    ShaderEnd();
    ShaderEnd();
    ShaderBegin();
    ShaderEnd();
}

} // namespace
