// A clipped developer-GUI window in a letterboxed render area on the real device: the scissor
// cuts a box exactly where the window's client area lies in the widgets' pixel space.

#include "GlWrapTestContext.h"
#include "devtools/simgui.h"
#include "devtools/simgui_layout.h"

#include <vector>

namespace
{
const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
const std::vector<unsigned> kRed = { 255, 0, 0, 255 };

using SimguiScissorGlTest = GlWrapTestContext;

TEST_F( SimguiScissorGlTest, ClipFollowsTheWidgetsInALetterboxedArea )
{
    ASSERT_GE( m_width, 128 );
    ASSERT_GE( m_height, 160 );
    // The render area with bars of 40 pixels above and below, one GUI unit a pixel, y down.
    const int bar = 40;
    const int areaHeight = m_height - 2 * bar;
    m_wrap->viewport( 0, bar, m_width, areaHeight );
    m_wrap->enable( zon::SCISSOR_TEST );
    m_wrap->matrixMode( zon::PROJECTION );
    m_wrap->loadMatrix( math::matrix::Ortho( 0, float( m_width ), float( areaHeight ), 0, -2, 2 ) );
    m_wrap->matrixMode( zon::MODELVIEW );
    m_wrap->loadIdentity();

    SIMGUI::Layout window( 10, 10, 60, 60 );
    window.flags = SIMGUI::Layout::FLAG_CLIP | SIMGUI::Layout::FLAG_VERTICAL;
    window.begin();
    SIMGUI::gl_custom_color( 1, 0, 0, 1 );
    SIMGUI::gl_draw_solid( { 0, 0, 100, 100 } );
    window.end();

    // Window pixel (x, y) from the top left is area pixel (x, y - bar).
    auto topDown = [&]( int x, int y ) { return ReadPixel( x, m_height - 1 - ( y + bar ) ); };
    EXPECT_EQ( topDown( 10, 10 ), kRed );
    EXPECT_EQ( topDown( 69, 69 ), kRed );
    EXPECT_EQ( topDown( 40, 9 ), kBlack );
    EXPECT_EQ( topDown( 40, 70 ), kBlack );
    EXPECT_EQ( topDown( 9, 40 ), kBlack );
    EXPECT_EQ( topDown( 70, 40 ), kBlack );
    SIMGUI::LayoutManager::s_me = SIMGUI::LayoutManager();
    SIMGUI::shutdown(); // the debug font, made on this test's device
}

} // namespace
