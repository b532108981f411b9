// Sprite-font text, bitmap text and a sprite drawn into one frame on the real device: the sprite
// and the sprite-font text, both given a quarter turn, turn the same way, and the bitmap text
// reads back where its window pixels put it, from the generated fonts in the data pack.

#include "GlWrapTestContext.h"
#include "SpriteProgramsGl.h"
#include "core/framework/FrameCount.h"
#include "display/FontInfo.h"
#include "display/ScreenDebugDraw.h"
#include "display/ScreenTextFont.h"
#include "display/Sprite2D.h"
#include "display/Sprite2DDrawer.h"
#include "display/SpriteMng.h"
#include "display/VaFont.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr float kQuarterTurn = 1.5707963f;

class ScreenTextGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        framework::ResetFrameCount();
        ASSERT_TRUE( m_programs.load() );
        m_drawer.init( 64, zon::DefaultVramManager::Get() );
        lumo2d::SpriteMng::_drawer = &m_drawer;
        m_manager = common::StrongHandle<lumo2d::SpriteMng>( new lumo2d::SpriteMng( nullptr ) );
        toklib::reshape( m_width, m_height );

        // The scene: y up, one unit a window pixel.
        m_wrap->matrixMode( zon::PROJECTION );
        m_wrap->loadMatrix(
            math::matrix::Ortho( 0.0f, float( m_width ), 0.0f, float( m_height ), -1.0f, 1.0f ) );
        m_wrap->matrixMode( zon::MODELVIEW );
        m_wrap->loadIdentity();
    }

    void TearDown() override
    {
        m_manager = nullptr;
        lumo2d::SpriteMng::_drawer = nullptr;
        lumo2d::SpriteMng::s_rendering_pass = 0;
        m_drawer.release();
        m_programs = {};
        toklib::reshape( 0, 0 );
        GlWrapTestContext::TearDown();
    }

    // Pixels of the window rectangle [x0, x1) x [y0, y1) (from the bottom left) with a channel
    // above the floor.
    int Inked( int x0, int y0, int x1, int y1, unsigned char floor = 64 ) const
    {
        x0 = std::max( x0, 0 );
        y0 = std::max( y0, 0 );
        x1 = std::min( x1, m_width );
        y1 = std::min( y1, m_height );
        if ( x1 <= x0 || y1 <= y0 )
            return 0;
        std::vector<unsigned char> pixels( size_t( x1 - x0 ) * size_t( y1 - y0 ) * 4 );
        glReadBuffer( GL_BACK );
        glReadPixels( x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data() );
        int inked = 0;
        for ( size_t i = 0; i < pixels.size(); i += 4 )
            inked += pixels[i] > floor || pixels[i + 1] > floor || pixels[i + 2] > floor;
        return inked;
    }

    SpritePrograms_s m_programs;
    lumo2d::Sprite2DDrawer m_drawer;
    common::StrongHandle<lumo2d::SpriteMng> m_manager;
};

TEST_F( ScreenTextGlTest, SpriteTextBitmapTextAndASpriteTurnAlikeAndLandInPlace )
{
    const int cx = m_width / 2;
    const int cy = m_height / 2;

    // The sprite: a quarter turn left takes red (top left) to the bottom left.
    // One tile of 2 x 2 texels: red, green in the first row; blue, white in the second.
    const common::StrongHandle<lumo2d::SpriteInfo> sheet = m_programs.sheet(
        1, 1, 2, 2, { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255 } );
    const common::StrongHandle<lumo2d::Sprite2D> sprite( new lumo2d::Sprite2D( sheet, m_manager ) );
    sprite->m_pos[0] = float( cx );
    sprite->m_pos[1] = float( cy );
    sprite->m_angle = kQuarterTurn;

    // The sprite-font text: a line from its position, turned the same quarter, runs upwards.
    const common::StrongHandle<lumo2d::FontInfo> info( new lumo2d::FontInfo( "Fonts/menu_48" ) );
    ASSERT_NE( info->getGlyph( L'H' ), nullptr );
    info->m_vertProgram = m_programs.vertex;
    info->m_fragProgram = m_programs.fragment;
    const common::StrongHandle<lumo2d::VaFont> text( new lumo2d::VaFont( info, m_manager ) );
    text->m_text = L"HHHH";
    const float textX = float( cx - 200 );
    const float textY = float( cy - 100 );
    text->m_pos[0] = textX;
    text->m_pos[1] = textY;
    text->m_angle = kQuarterTurn;
    const int runs = int( text->getWidth_ite( text->m_text.cbegin(), false ) );
    ASSERT_GT( runs, 60 );

    // The bitmap text: its page is the generated "Fonts/ScreenText16.dds".
    toklib::GL::Font screen( "Fonts/ScreenText16" );
    ASSERT_NE( screen.texture->getTexture(), nullptr );
    const int screenX = cx + 100;
    const int screenY = 40; // window pixels from the top
    int w = 0;
    int h = 0;
    screen.get_size( w, h, L"HHHH" );
    ASSERT_GT( w, 20 );

    framework::IncrFrameCount();
    m_context->Clear( kel::Colour_c( 0.0f, 0.0f, 0.0f, 1.0f ), 0.0f, 0,
                      kel::kClearColour | kel::kClearDepth );
    lumo2d::SpriteMng::s_rendering_pass = 1;
    m_manager->draw( nullptr );
    screen.draw_string_color( screenX, screenY, std::wstring( L"HHHH" ), 1, 1, 1, 1, 0, false, false );
    // A soft copy through the blurring program, further down.
    const int softY = screenY + 100;
    screen.blurred = true;
    screen.draw_string_color( screenX, softY, std::wstring( L"HHHH" ), 1, 1, 1, 1, 0, false, false );
    screen.blurred = false;

    // Sprite corners after the turn: green top left, white top right, red bottom left.
    EXPECT_EQ( ReadPixel( cx - 12, cy + 12 ), ( std::vector<unsigned>{ 0, 255, 0, 255 } ) );
    EXPECT_EQ( ReadPixel( cx + 12, cy + 12 ), ( std::vector<unsigned>{ 255, 255, 255, 255 } ) );
    EXPECT_EQ( ReadPixel( cx - 12, cy - 12 ), ( std::vector<unsigned>{ 255, 0, 0, 255 } ) );

    // The sprite-font line runs up from its position, not right or down.
    const int tx = int( textX );
    const int ty = int( textY );
    EXPECT_GT( Inked( tx - 80, ty + 10, tx + 80, ty + runs - 10 ), 200 );
    EXPECT_EQ( Inked( tx + 10 + 80, ty - 80, tx + runs, ty + 80 ), 0 );
    EXPECT_EQ( Inked( tx - 80, ty - runs, tx + 80, ty - 80 ), 0 );

    // The bitmap text inside its cells, counted from the window's top left, and nowhere near.
    const int top = m_height - screenY; // window rows count from the bottom
    const int cells = Inked( screenX, top - h, screenX + w, top );
    EXPECT_GT( cells, 40 );
    EXPECT_LT( cells, w * h * 3 / 4 ); // glyph shapes, not filled cells
    EXPECT_EQ( Inked( screenX - 40, top, screenX + w + 40, top + 40 ), 0 );
    EXPECT_EQ( Inked( screenX - 40, top - h - 40, screenX + w + 40, top - h ), 0 );
    EXPECT_EQ( Inked( screenX + w, top - h, screenX + w + 40, top ), 0 );
    EXPECT_GT( Inked( screenX, m_height - softY - h, screenX + w, m_height - softY ), 40 );
}

TEST_F( ScreenTextGlTest, EachShadowedDrawTakesTheBlurScaleSetBeforeIt )
{
    toklib::GL::Font screen( "Fonts/ScreenText16" );
    int w = 0;
    int h = 0;
    screen.get_size( w, h, L"HHHH" );
    m_context->Clear( kel::Colour_c( 0.0f, 0.0f, 0.0f, 1.0f ), 0.0f, 0, kel::kClearColour );
    // In one frame: a wide blur, then none. Each line's neighbourhood counts its soft edge.
    const int wide = 100;
    const int sharp = 200;
    screen.blurred = true;
    screen.blur_scale = 8.0f;
    screen.draw_string_color( 40, wide, std::wstring( L"HHHH" ), 1, 1, 1, 1, 0, false, false );
    screen.blur_scale = 0.0f;
    screen.draw_string_color( 40, sharp, std::wstring( L"HHHH" ), 1, 1, 1, 1, 0, false, false );
    screen.blurred = false;

    const auto around = [&]( int y )
    { return Inked( 20, m_height - y - h - 20, 60 + w, m_height - y + 20, 0 ); };
    EXPECT_GT( around( wide ), around( sharp ) * 3 / 2 );
    EXPECT_GT( around( sharp ), 40 );
}

} // namespace
