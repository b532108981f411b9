// Sprite-font text: glyph quads written into the shared quad stream, their placement,
// alignment and rotation, and the text's measured sizes.

#include "FontTestFixture.h"

#include "core/framework/FrameCount.h"
#include "display/Sprite2DDrawer.h"
#include "display/SpriteMng.h"
#include "display/VaFont.h"
#include "render/zon/VramManager.h"

#include <cmath>
#include <cstring>
#include <numbers>

using lumo2d::Sprite2DDrawer;
using lumo2d::SpriteMng;
using lumo2d::VaFont;
using lumo2d::Vertex_SpriteQuad;

namespace
{

// Glyph 'a' (and every ASCII code): box at (1, 2) from the pen, 8 x 12, advance 10; line height 16.
class VaFontTest : public FontTestFixture
{
protected:
    VaFontTest()
    {
        // The frame count is shared by the whole process, so a test run earlier could have left it
        // at some other value.
        framework::ResetFrameCount();
        m_drawer.init( 4, zon::DefaultVramManager::Get() );
        // draw() is not handed a drawer; the quads reach m_drawer through this static pointer.
        SpriteMng::_drawer = &m_drawer;
    }
    ~VaFontTest() override
    {
        // The static outlives the fixture, so it is cleared before the drawer is released, or it
        // would dangle into the next test.
        SpriteMng::_drawer = nullptr;
        m_drawer.release();
    }

    // Draws the text as a manager would and gives the top-left corner of each quad written.
    std::vector<math::v2> Corners( VaFont& text )
    {
        // Noting the count first keeps the quads of earlier draws out of the result, so one test
        // can call this repeatedly.
        const int first = m_drawer.written();
        text.draw( text.getInfo() );
        std::vector<math::v2> corners;
        // written() counts vertices. The first of each four is the top-left corner of an unrotated
        // glyph.
        for ( int v = first; v < m_drawer.written(); v += Sprite2DDrawer::kVerticesPerQuad )
            corners.push_back( { m_drawer.store()[v].position[0], m_drawer.store()[v].position[1] } );
        return corners;
    }

    using TextHandle = common::StrongHandle<VaFont>;

    // A text in no manager.
    static TextHandle Text( const FontHandle& font, const std::wstring& text, float x, float y,
                            int align = 1 )
    {
        TextHandle va( new VaFont( font, nullptr ) );
        va->m_text = text;
        va->m_pos[0] = x;
        va->m_pos[1] = y;
        va->m_align = align;
        return va;
    }

    Sprite2DDrawer m_drawer;
};

void ExpectCorners( const std::vector<math::v2>& corners, const std::vector<math::v2>& expected, int align )
{
    // Guards the indexing below. An ASSERT in a helper leaves the helper only; the calling test
    // goes on.
    ASSERT_EQ( corners.size(), expected.size() ) << "align " << align;
    for ( std::size_t i = 0; i < corners.size(); ++i )
    {
        EXPECT_FLOAT_EQ( corners[i].x, expected[i].x ) << "align " << align << " quad " << i;
        EXPECT_FLOAT_EQ( corners[i].y, expected[i].y ) << "align " << align << " quad " << i;
    }
}

TEST_F( VaFontTest, GlyphQuadsCarryBoxCornersColourAndTextureCoordinates )
{
    // Stale contents in the stream, which the glyphs must overwrite.
    const float stale[16] = { 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7 };
    for ( int i = 0; i < 2; ++i )
        std::memcpy( m_drawer.GetBufferPtr( 4 ), stale, sizeof( stale ) );
    // After the frame step and the swap, written() counts from zero again, so the one glyph is
    // vertices 0 to 3.
    framework::IncrFrameCount();
    m_drawer.swap();

    const TextHandle handle = Text( AsciiFont(), L"a", 100.0f, 50.0f );
    VaFont& text = *handle;
    text.m_depth = 0.25f;
    text.m_angle = 0.0f;
    text.m_color[0] = 0.5f;
    text.draw( nullptr );
    ASSERT_EQ( m_drawer.written(), 4 );
    const float u = float( 'a' ) / 256.0f;
    // The pen starts half a pixel before the position: 100 - 0.5 + 1 = 100.5 and 50 - 0.5 + 2 =
    // 51.5. Adding the 8 x 12 box gives 108.5 and 63.5. The corners run top-left, top-right,
    // bottom-right, bottom-left.
    const float expected[4][8] = {
        { 100.5f, 51.5f, u, 0.25f },
        { 108.5f, 51.5f, u + 0.5f, 0.25f },
        { 108.5f, 63.5f, u + 0.5f, 0.75f },
        { 100.5f, 63.5f, u, 0.75f },
    };
    for ( int k = 0; k < 4; ++k )
    {
        const Vertex_SpriteQuad& vertex = m_drawer.store()[k];
        EXPECT_FLOAT_EQ( vertex.position[0], expected[k][0] ) << k;
        EXPECT_FLOAT_EQ( vertex.position[1], expected[k][1] ) << k;
        EXPECT_EQ( vertex.position[2], 0.25f );
        EXPECT_EQ( vertex.position[3], 0.0f );
        EXPECT_EQ( vertex.colour[0], 0.5f );
        EXPECT_EQ( vertex.colour[3], 1.0f );
        // The coordinate pair is stored twice in tc1, while tc0 has to be written as zeros and not
        // just left alone.
        const float tc1[4] = { expected[k][2], expected[k][3], expected[k][2], expected[k][3] };
        const float zeros[4] = {};
        EXPECT_EQ( std::memcmp( vertex.tc1, tc1, sizeof( tc1 ) ), 0 ) << k;
        EXPECT_EQ( std::memcmp( vertex.tc0, zeros, sizeof( zeros ) ), 0 ) << k;
    }
}

TEST_F( VaFontTest, AlignmentPlacesEachLineAndTheBlock )
{
    const FontHandle font = AsciiFont();
    // Lines "aa" (20 wide) and "a" (10 wide), 16 apart, origin (99.5, 49.5).
    struct Case
    {
        int align;
        std::vector<math::v2> corners;
    };
    const std::vector<math::v2> leftTop = { { 100.5f, 51.5f }, { 110.5f, 51.5f }, { 100.5f, 67.5f } };
    // Two flags of one group together (6 is 2 | 4, 48 is 16 | 32) fall back to left and top.
    // Centred, the 20 x 32 block starts at y 49.5 - 16 + 2 = 35.5, and each line is centred by its
    // own width: 99.5 - 10 + 1 = 90.5, then 99.5 - 5 + 1 = 95.5. With 4 | 16 the full sizes are
    // subtracted: 99.5 - 20 + 1 = 80.5 and 49.5 - 32 + 2 = 19.5.
    const Case cases[] = {
        { 1, leftTop },
        { 6 | 48, leftTop },
        { 8, leftTop },
        { 2 | 32, { { 90.5f, 35.5f }, { 100.5f, 35.5f }, { 95.5f, 51.5f } } },
        { 4 | 16, { { 80.5f, 19.5f }, { 90.5f, 19.5f }, { 90.5f, 35.5f } } },
    };
    for ( const Case& c : cases )
    {
        const TextHandle text = Text( font, L"aa\na", 100.0f, 50.0f, c.align );
        ExpectCorners( Corners( *text ), c.corners, c.align );
    }
}

TEST_F( VaFontTest, RotationTurnsTheBlockAboutThePosition )
{
    // A position of 0.5 cancels the half-pixel shift and puts the pen at (0, 0), so the expected
    // numbers are plain box offsets.
    const TextHandle handle = Text( AsciiFont(), L"a", 0.5f, 0.5f );
    VaFont& text = *handle;
    text.m_angle = std::numbers::pi_v<float> / 2.0f;
    text.draw( nullptr );
    // The box (1, 2) .. (9, 14) from the pen, turned as sprites turn: x = -y, y = x.
    const float expected[4][2] = { { -2, 1 }, { -2, 9 }, { -14, 9 }, { -14, 1 } };
    // A tolerance is needed because the cosine of a float quarter turn is not exactly zero. The
    // corner (9, 14), for one, goes to (-14, 9).
    for ( int k = 0; k < 4; ++k )
    {
        EXPECT_NEAR( m_drawer.store()[k].position[0], expected[k][0], 1e-5f ) << k;
        EXPECT_NEAR( m_drawer.store()[k].position[1], expected[k][1], 1e-5f ) << k;
    }
}

TEST_F( VaFontTest, HeightScalesWithTheTextWhileLinesStepInPixels )
{
    const TextHandle handle = Text( AsciiFont(), L"a\na\na", 0.5f, 0.5f );
    VaFont& text = *handle;
    text.m_scale[1] = 2.0f;
    EXPECT_EQ( text.getHeight(), 96.0f ); // 6 × L
    EXPECT_EQ( text.getSize().y, 96.0f );
    // The scale doubles the glyph's offset, 2 × 2 = 4, but the lines still step by 16, not 32.
    ExpectCorners( Corners( text ), { { 1, 4 }, { 1, 20 }, { 1, 36 } }, 1 );

    // A line space of 20 makes the height 3 × 20 × 2 = 120 and the step 20, while getSize() keeps
    // to 3 × 16 × 2 = 96.
    text.m_lineSpace = 20;
    EXPECT_EQ( text.getHeight(), 120.0f );
    EXPECT_EQ( text.getSize().y, 96.0f ); // the font's own line height
    EXPECT_EQ( text.getSize().x, 10.0f );
    ExpectCorners( Corners( text ), { { 1, 4 }, { 1, 24 }, { 1, 44 } }, 1 );
    EXPECT_EQ( text.getWidth_ite( text.m_text.cbegin(), true ), 10.0f );
}

TEST_F( VaFontTest, CharactersWithoutAGlyphAreSkipped )
{
    const TextHandle handle = Text( Font( "plain", CodedGlyphFile( 16, { { 'a' } } ) ), L"a?a", 0.5f, 0.5f );
    VaFont& text = *handle;
    // The '?' takes no room either: the second 'a' is at 1 + 10 = 11, as if the two were adjacent.
    ExpectCorners( Corners( text ), { { 1, 2 }, { 11, 2 } }, 1 );
    text.m_text.clear();
    EXPECT_TRUE( Corners( text ).empty() );
    // The text is filled again, so that drawing nothing after release() is due to the missing font
    // and not to an empty string.
    text.m_text = L"a";
    text.release();
    EXPECT_EQ( text.getInfo(), nullptr );
    EXPECT_TRUE( Corners( text ).empty() );
    EXPECT_EQ( text.getSize().x, 0.0f );
}

TEST_F( VaFontTest, LongTextsGrowTheStream )
{
    // Far more glyphs than the 4 the drawer was set up with, so the stream has to grow while one
    // text is drawn.
    const TextHandle text = Text( AsciiFont(), std::wstring( 5000, L'a' ), 0.5f, 0.5f );
    const std::vector<math::v2> corners = Corners( *text );
    ASSERT_EQ( corners.size(), 5000u );
    EXPECT_GE( m_drawer.capacity(), 5000u );
    // The last glyph is at 1 + 49990 = 49991, so no advance was lost on the way.
    EXPECT_FLOAT_EQ( corners.back().x, 1.0f + 4999.0f * 10.0f );
}

TEST_F( VaFontTest, SetInfoMarksTheManagerDirty )
{
    const common::StrongHandle<SpriteMng> manager( new SpriteMng( nullptr ) );
    const FontHandle font = AsciiFont();
    const common::StrongHandle<VaFont> text( new VaFont( nullptr, manager ) );
    // Cleared after the text was made, so that the dirty flag seen below can only come from
    // setInfo().
    manager->m_stateFlags = 0;
    text->setInfo( font.get() );
    EXPECT_EQ( text->getInfo(), font.get() );
    EXPECT_NE( manager->m_stateFlags & SpriteMng::STATE_DIRTY, 0u );
    // Takes the text out of the manager before the handles let go of either.
    text->release();
}

} // namespace
