// The developer GUI's boxes, lines and debug-font text on the real device with the shipped
// DebugGui programs, in window pixels from the top left, read back by pixels.

#include "GlWrapTestContext.h"
#include "devtools/DebugFont.h"
#include "devtools/simgui.h"
#include "devtools/simgui_draw.h"
#include "display/ScreenDebugDraw.h"
#include "graphics/GfxContext.h"

#include <vector>

namespace
{
// Red, green, blue and alpha from 0 to 255, in the form ReadPixel returns.
const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
const std::vector<unsigned> kRed = { 255, 0, 0, 255 };
const std::vector<unsigned> kWhite = { 255, 255, 255, 255 };

// GUI render state: no depth test, alpha blending, the untextured default shader.
class DebugGuiGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked here before m_wrap is used.
        if ( IsSkipped() || HasFatalFailure() )
            return;
        toklib::reshape( m_width, m_height );
        m_wrap->enable_from_enum( zon::DEPTH_TEST, false );
        m_wrap->enable_from_enum( zon::BLEND, true );
        m_wrap->blendFunc( 4, 5 );
        m_wrap->disable( zon::TEXTURE_2D );
    }

    void TearDown() override
    {
        // The GUI's own state goes first, while the context that the base class tears down still
        // exists. This also runs when SetUp ended early.
        debug_gui_nimbus::Shutdown();
        toklib::reshape( 0, 0 );
        GlWrapTestContext::TearDown();
    }

    // ReadPixel counts rows from the bottom and the GUI from the top, so row 0 here is row
    // m_height - 1 there.
    std::vector<unsigned> ReadTopDown( int x, int y ) const { return ReadPixel( x, m_height - 1 - y ); }
};

TEST_F( DebugGuiGlTest, BoxLineAndTextShowInWindowPixels )
{
    {
        // The projection lasts until the end of this block, so all drawing has to happen inside
        // it.
        const toklib::GL::Screen_Projection screen( 1, -1 );
        m_wrap->getDefaultShader()->begin();
        SIMGUI::gl_custom_color( 1, 0, 0, 1 );
        // Left, top, right and bottom, with the last two excluded: pixel (39, 29) is red, while
        // column 40 and row 30 stay black.
        SIMGUI::gl_draw_solid( { 10, 10, 40, 30 } );
        SIMGUI::gl_white_color();
        SIMGUI::gl_line2d( 60.5f, 5.5f, 100.5f, 5.5f, 1 );
        SIMGUI::Font_Out font;
        font.draw_string_color( 60, 40, "AB", 1, 1, 1, 1 );
        font.draw_deferred_strings();
    }
    EXPECT_EQ( ReadTopDown( 10, 10 ), kRed );
    EXPECT_EQ( ReadTopDown( 39, 29 ), kRed );
    EXPECT_EQ( ReadTopDown( 40, 20 ), kBlack );
    EXPECT_EQ( ReadTopDown( 20, 30 ), kBlack );
    EXPECT_EQ( ReadTopDown( 80, 5 ), kWhite );
    EXPECT_EQ( ReadTopDown( 80, 7 ), kBlack );
    ASSERT_TRUE( debug_gui_nimbus::debug_gui_internal::HasProgram() );
    // Each character's cell shows its glyph exactly: white where a pixel is set.
    for ( const char c : { 'A', 'B' } )
    {
        // Characters are 9 pixels apart: A starts at 60 and B at 69.
        const int left = 60 + ( c - 'A' ) * 9;
        for ( int y = 0; y < 18; ++y )
            for ( int x = 0; x < 9; ++x )
                EXPECT_EQ( ReadTopDown( left + x, 40 + y ),
                           debug_gui_nimbus::debug_gui_internal::GetFontPixel( c, x, y ) ? kWhite : kBlack )
                    << c << " " << x << " " << y;
    }
}

TEST_F( DebugGuiGlTest, NestedBeginsBindOnceAndTheOutermostEndUnbinds )
{
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    debug_gui_nimbus::ShaderBegin();
    const kel::IntrusivePtr_c<kel::ShaderProgram_c> program = context->GetShaderProgram();
    ASSERT_TRUE( program );
    // Puts another program in place, so that a repeated bind by the inner begin would be noticed.
    m_wrap->getDefaultShader()->begin();
    debug_gui_nimbus::ShaderBegin();
    EXPECT_NE( context->GetShaderProgram(), program ) << "an inner begin binds nothing";
    debug_gui_nimbus::ShaderEnd();
    debug_gui_nimbus::ShaderEnd();
    // This third end has no begin to match. The count must stay at 0, so that the next begin is an
    // outermost one and binds the program again.
    debug_gui_nimbus::ShaderEnd();
    debug_gui_nimbus::ShaderBegin();
    EXPECT_EQ( context->GetShaderProgram(), program ) << "the extra end did not unbalance the count";
    debug_gui_nimbus::ShaderEnd();
}

} // namespace
