// A script window of the developer GUI drawn every frame on the real device with the shipped
// programs: its button box, its title-bar line and a one-character text read back by pixels.

#include "GlWrapScriptTestContext.h"
#include "devtools/DebugFont.h"
#include "devtools/gm_simgui.h"
#include "devtools/simgui.h"
#include "devtools/simgui_layout.h"
#include "display/ScreenDebugDraw.h"

#include <vector>

namespace
{
const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
const std::vector<unsigned> kWhite = { 255, 255, 255, 255 };

// A window at (20, 20), 300 x 200, with a title bar but no edge, background or minimise box:
// its client area starts at (20, 42). Each frame lays out a button, a slider and a text.
const char kDemo[] = "global w = Z.NewLayout( 20, 20, 300, 200, table( frames = 0 ), function() {"
                     "  .frames += 1;"
                     "  global clicked = Z.SIMGUIButton( \"B\" );"
                     "  global value = Z.SIMGUISliderFloat( 0.5, 0, 1, \"\", 100 );"
                     "  Z.SIMGUIText( \"Q\" );"
                     "} );"
                     "w.EnableEdge( 0 ); w.EnableBackground( 0 ); w.EnableMinimize( 0 );";

class GuiScriptGlTest : public GlWrapScriptTestContext
{
protected:
    void SetUp() override
    {
        GlWrapScriptTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        toklib::reshape( m_width, m_height );
        gm_simgui_init( m_machine );
    }

    void TearDown() override
    {
        SIMGUI::LayoutManager::s_me = SIMGUI::LayoutManager();
        debug_gui_nimbus::Shutdown();
        toklib::reshape( 0, 0 );
        GlWrapScriptTestContext::TearDown();
    }

    // One frame: a black window, the layout drawn in window pixels, the GUI's end of frame.
    void Frame()
    {
        m_wrap->clearColor( 0.0f, 0.0f, 0.0f, 1.0f );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        {
            const toklib::GL::Screen_Projection screen( 1, -1 );
            EXPECT_EQ( RunScript( "w.Draw();" ), "" );
        }
        SIMGUI::tick_input_state();
    }

    std::vector<unsigned> ReadTopDown( int x, int y ) const { return ReadPixel( x, m_height - 1 - y ); }
};

TEST_F( GuiScriptGlTest, AWindowDrawnEveryFrameShowsItsBoxLineAndCharacter )
{
    ASSERT_GE( m_width, 340 );
    ASSERT_GE( m_height, 240 );
    ASSERT_EQ( RunScript( kDemo ), "" );
    for ( int frame = 0; frame < 3; ++frame )
        Frame();
    EXPECT_EQ( Evaluate( "w.GetX()" ).GetInt(), 20 );
    EXPECT_EQ( GlobalInt( "clicked" ), 0 );
    EXPECT_EQ( GlobalFloat( "value" ), 0.5f );
    ASSERT_TRUE( debug_gui_nimbus::debug_gui_internal::HasProgram() );

    // The button: a normal-grey box (20, 42)-(33, 64) under its label.
    const std::vector<unsigned> grey = ReadTopDown( 21, 43 );
    EXPECT_NEAR( int( grey[0] ), 128, 1 );
    EXPECT_EQ( grey[0], grey[2] );
    EXPECT_EQ( ReadTopDown( 34, 50 ), kBlack );
    // The title bar's white line from (20, 41) to (320, 41): smoothed, it lights the rows on
    // either side of y = 41 with partial coverage, and nothing further away.
    EXPECT_GE( ReadTopDown( 150, 40 )[0] + ReadTopDown( 150, 41 )[0], 250u );
    EXPECT_EQ( ReadTopDown( 150, 38 ), kBlack );
    EXPECT_EQ( ReadTopDown( 150, 43 ), kBlack );
    EXPECT_EQ( ReadTopDown( 330, 40 ), kBlack ) << "the line ends at the window's edge";
    // The text, below the button (26) and the slider (24): its character cell at (22, 94).
    for ( int y = 0; y < 18; ++y )
        for ( int x = 0; x < 9; ++x )
            EXPECT_EQ( ReadTopDown( 22 + x, 94 + y ),
                       debug_gui_nimbus::debug_gui_internal::GetFontPixel( 'Q', x, y ) ? kWhite : kBlack )
                << x << " " << y;
}

} // namespace
