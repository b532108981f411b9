/*
 * Checks how a font is loaded from a memory file and how text turns into queued quads. The fixture
 * writes a two-glyph font, loads it and turns the drop shadow off; the tests then draw strings and
 * read the vertices back from the 2D system without flushing them. A quad starts at the pen plus
 * the glyph's offset, and the pen then moves by offset plus advance, 1 + 7 = 8 for 'A' and 0 + 5 =
 * 5 for 'B'. The last test goes through the resource system instead and checks that one path
 * yields one shared font.
 */
#include "graphics/util/Font.h"

#include "core/file/FileSystem.h"
#include "core/file/FileSystemFiles.h"
#include "core/resource/ResourceSystem.h"
#include "graphics/util/FontFileBytes.h"
#include "graphics/util/FontSystem.h"
#include "graphics/util/Graphics2DFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kel;

namespace
{
// Glyph 0 for 'A': offset 1, width 6, advance 7; glyph 1 for 'B'; code 'C' names glyph 9,
// which does not exist; codes from 128 up are past the table.
FontFileBytes_s TestFont()
{
    FontFileBytes_s font = FontFileBytes_s::OneGlyph( 'A', { 0.0f, 0.0f, 0.5f, 1.0f, 1.0f, 6.0f, 7.0f } );
    font.glyphs.push_back( { 0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 5.0f, 5.0f } );
    font.lookup['B'] = 1;
    font.lookup['C'] = 9;
    return font;
}

class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileSystem_c* files = FileSystem_c::Create();
        ASSERT_TRUE( files->CreateDirectoryTree( "memory:fonts" ) );
        ASSERT_TRUE( WriteFile( *files, "memory:fonts/test.fnt", TestFont().Bytes() ) );
        ASSERT_TRUE( m_font->Load( "memory:fonts/test.fnt" ) );
        // With shadows on, each glyph would queue a second quad and the vertex counts and left
        // edges expected below would not hold.
        m_fonts->SetDropShadow( false );
        m_graphics.device.TakeLog();
    }

    // The left pixel edge of each queued quad; the viewport is 2 pixels wide, so clip x + 1.
    std::vector<float> QuadLefts()
    {
        std::vector<float> lefts;
        const Graphics2DSystem_c& graphics = *m_graphics.graphics;
        // A quad is four vertices starting with its top left corner, so a step of four visits one
        // left edge per quad.
        for ( int i = 0; i < graphics.GetVertexCount(); i += 4 )
            lefts.push_back( graphics.GetVertices()[i].x + 1.0f );
        return lefts;
    }

    // Members are built in this order and destroyed in reverse, so the device and 2D system exist
    // before the font system and the font, and outlive both. The 2 by 2 viewport makes one pixel
    // one clip unit, so the exact float comparisons hold.
    Graphics2DFixture_s m_graphics{ 2, 2 };
    std::unique_ptr<FontSystem_c> m_fonts{ FontSystem_c::Create() };
    IntrusivePtr_c<Font_c> m_font{ new Font_c };
};
} // namespace

TEST_F( FontTest, LoadReadsTheGlyphsAndMakesAnAlphaBlendedPointSampledMaterial )
{
    EXPECT_EQ( m_font->GetGlyphHeight(), 12 );
    EXPECT_EQ( m_font->GetGlyphWidth( 'A' ), 8 );
    const Material_c* material = m_font->GetMaterial();
    ASSERT_TRUE( material );
    EXPECT_TRUE( material->IsBlendingEnabled() );
    EXPECT_EQ( material->GetBlendDesc().srcColour, kBlendSrcAlpha );
    EXPECT_EQ( material->GetBlendDesc().destAlpha, kBlendInvSrcAlpha );
    EXPECT_FALSE( material->GetDepthStencilDesc().depthWriteEnabled );
    EXPECT_FALSE( material->GetDepthStencilDesc().depthTestEnabled );
    EXPECT_EQ( material->GetSamplerDesc( 0 ).minFilter, kFilterPoint );
    EXPECT_EQ( material->GetSamplerDesc( 0 ).mipFilter, kFilterNone );

    Font_c missing;
    EXPECT_FALSE( missing.Load( "memory:fonts/none.fnt" ) );
    // Two glyphs are stored but the count says three. Load must refuse the file, and the font must
    // then answer null even for 'A', which the lookup names.
    FontFileBytes_s damaged = TestFont();
    damaged.glyphCount = 3;
    ASSERT_TRUE( WriteFile( *FileSystem_c::Get(), "memory:fonts/damaged.fnt", damaged.Bytes() ) );
    Font_c font;
    EXPECT_FALSE( font.Load( "memory:fonts/damaged.fnt" ) );
    EXPECT_FALSE( font.GetGlyph( 'A' ) );
}

TEST_F( FontTest, MissingGlyphsDrawNothingAndAddNoWidth )
{
    // The width and the quads are checked together because measuring and drawing must stop and
    // skip at the same characters. The literal with \xc1 is split in two, as the hex escape would
    // otherwise take the following 'A' as another digit.
    const struct
    {
        const char* text;
        int width;
        std::vector<float> lefts;
    } cases[] = {
        { "AB", 13, { 1, 8 } },
        { "A\nB", 8, { 1 } },    // a line ends at a control character
        { "ACA", 16, { 1, 9 } }, // C's glyph index is past the glyphs
        { "A\xc1"
          "A",
          16,
          { 1, 9 } }, // past the table
        { "", 0, {} },
    };
    for ( const auto& c : cases )
    {
        EXPECT_EQ( FontSystem_c::GetTextWidth( c.text, *m_font ), c.width ) << c.text;
        m_fonts->DrawString( 0, 0, 0xffffffffu, m_font.Get(), kFontAlignLeft, c.text );
        EXPECT_EQ( QuadLefts(), c.lefts ) << c.text;
        // Drops the queued quads; otherwise the next case would also see the left edges of this
        // one.
        m_graphics.graphics->ResetDrawState();
    }
}

TEST_F( FontTest, AlignmentMovesTheLineStart )
{
    const struct
    {
        int alignment;
        float firstLeft;
    } cases[] = {
        { kFontAlignLeft, 101 },
        { kFontAlignCentre, 93 }, // 100 - 16 / 2 + 1
        { kFontAlignRight, 85 },  // 100 - 16 + 1
    };
    for ( const auto& c : cases )
    {
        m_fonts->DrawString( 100, 0, 0xffffffffu, m_font.Get(), c.alignment, "AA" );
        ASSERT_EQ( QuadLefts().size(), 2u ) << c.alignment;
        EXPECT_EQ( QuadLefts()[0], c.firstLeft ) << c.alignment;
        m_graphics.graphics->ResetDrawState();
    }
    int x = 100;
    // The position is changed in place. Half of 21 is cut to 10 by integer division, so 100
    // becomes 90.
    FontSystem_c::CalculateAlignedPosition( x, "AAB", *m_font, kFontAlignCentre ); // 21 wide
    EXPECT_EQ( x, 90 );
}

TEST_F( FontTest, EachGlyphGetsAShadowQuadBehindIt )
{
    m_fonts->SetDropShadow( true );
    // The text formats to "A\tB". The tab is a control character and ends the line, so 'B' is not
    // drawn and the eight vertices are one shadow quad and one glyph quad.
    m_fonts->Draw( 10, 20, 0x12345678u, m_font.Get(), kFontAlignLeft, "%c%s", 'A', "\tB" );
    const Graphics2DSystem_c& graphics = *m_graphics.graphics;
    ASSERT_EQ( graphics.GetVertexCount(), 8 );
    // The shadow is queued first so that the glyph is drawn over it. It lies two pixels right and
    // down: 11 + 2 = 13 and 20 + 2 = 22.
    const Vertex2D_s& shadow = graphics.GetVertices()[0];
    const Vertex2D_s& glyph = graphics.GetVertices()[4];
    EXPECT_EQ( shadow.x + 1.0f, 13.0f );
    EXPECT_EQ( 1.0f - shadow.y, 22.0f );
    EXPECT_EQ( shadow.colour, FontSystem_c::kShadowColour );
    EXPECT_EQ( glyph.x + 1.0f, 11.0f );
    // Vertex 6 is the third corner of the glyph's quad, the bottom right: 20 + 12 = 32 down and 11
    // + 6 = 17 across.
    EXPECT_EQ( 1.0f - graphics.GetVertices()[6].y, 32.0f ); // the font's glyph height
    EXPECT_EQ( graphics.GetVertices()[6].x + 1.0f, 17.0f ); // the glyph's width
    EXPECT_FLOAT_EQ( graphics.GetVertices()[6].u, 0.5f );
    EXPECT_EQ( glyph.colour, 0x12345678u );
    ASSERT_EQ( graphics.GetDrawStages().Size(), 1 );
    EXPECT_EQ( graphics.GetDrawStages()[0].material.Get(), m_font->GetMaterial() );
}

TEST_F( FontTest, FormattedTextIsCutToTheBuffer )
{
    const std::string longText( 3000, 'A' );
    m_fonts->Draw( 0, 0, 0u, m_font.Get(), kFontAlignLeft, "%s", longText.c_str() );
    // One byte of the buffer goes to the terminator, and with the shadow off every remaining 'A'
    // is one quad of four vertices.
    EXPECT_EQ( m_graphics.graphics->GetVertexCount(), ( FontSystem_c::kFormatBufferSize - 1 ) * 4 );
}

TEST( FontResourceTest, FontsLoadOnceThroughTheResourceSystemUnderTheirOwnClass )
{
    const std::unique_ptr<ResourceSystem_c> resources( ResourceSystem_c::Create() );
    // Registered before the font system, so the font class has to get another id than the first
    // one handed out. The lookup under class 0 at the end relies on this.
    resources->RegisterResourceClass( "SomeOtherClass" );
    const std::unique_ptr<FontSystem_c> fonts( FontSystem_c::Create() );
    ASSERT_NE( Font_c::GetClassId(), -1 );
    EXPECT_NE( Font_c::GetClassId(), 0 );

    FileSystem_c* files = FileSystem_c::Create();
    ASSERT_TRUE( files->CreateDirectoryTree( "memory:fonts" ) );
    ASSERT_TRUE( WriteFile( *files, "memory:fonts/shared.fnt", TestFont().Bytes() ) );
    const IntrusivePtr_c<Font_c> first = resources->LoadPtr<Font_c>( "memory:fonts/shared.fnt", false );
    ASSERT_TRUE( first );
    EXPECT_EQ( resources->LoadPtr<Font_c>( "memory:fonts/shared.fnt", false ), first );
    EXPECT_FALSE( resources->LoadPtr<Font_c>( "memory:fonts/missing.fnt", false ) );
    EXPECT_FALSE( resources->GetPtr( 0, "memory:fonts/shared.fnt" ) );
}
