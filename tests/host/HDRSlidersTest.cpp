// The HDR parameter panel in a developer-GUI layout, directly and through Z.HDRSliders.

#include "devtools/gm_simgui.h"
#include "devtools/simgui.h"
#include "devtools/simgui_layout.h"
#include "host/HDRParams.h"
#include "render/ScriptRenderFixture.h"

#include <gtest/gtest.h>

namespace
{

// Draws the HDR panel and judges it by the height it fills, the field a drag changes and the
// errors a script gets. The first two tests call DrawHDRSliders on a record of their own; the last
// goes through Z.HDRSliders. The GUI keeps its input and hover state in statics, so the drag test
// releases the button and clears the hovered pane, and the script fixture replaces the layout
// manager.
TEST( HDRSlidersTest, DisabledShowsOnlyTheEnabledCheckBox )
{
    const struct
    {
        bool enabled;
        int widgets;
    } cases[] = { { false, 1 }, { true, 15 } };
    for ( const auto& c : cases )
    {
        SIMGUI::Layout layout( 0, 0, 400, 800 );
        layout.flags = SIMGUI::Layout::FLAG_VERTICAL;
        HDRParams params;
        params.enabled = c.enabled;
        lumo2d::DrawHDRSliders( layout, params );
        EXPECT_EQ( layout.content_y, 24 * c.widgets ) << c.enabled; // every widget is 24 high
        // Zero shows that whatever the panel opened in the layout was closed again, in the short
        // form too.
        EXPECT_EQ( layout.open_count, 0 );
    }
}

TEST( HDRSlidersTest, DraggingASliderEditsItsField )
{
    // The layout is on the heap under a strong handle because under_mouse takes a weak one.
    const common::StrongHandle<SIMGUI::Layout> handle( new SIMGUI::Layout( 0, 0, 400, 800 ) );
    SIMGUI::Layout& layout = *handle;
    layout.flags = SIMGUI::Layout::FLAG_VERTICAL;
    SIMGUI::LayoutManager::s_me.under_mouse = common::WeakHandle<SIMGUI::Pane>( handle.get() );
    HDRParams params;
    // The exposure slider (0..3, 200 wide) is the second widget, 24 pixels down.
    SIMGUI::set_mouse_pos( 100, 30 );
    // The press at x = 100 is halfway along the 200 wide slider, so the value becomes 3 * 100 /
    // 200 = 1.5; y = 30 lies in the second row, 24 to 48.
    SIMGUI::left_mouse_down( true );
    lumo2d::DrawHDRSliders( layout, params );
    // The panel is drawn once more with the button up so that the slider can let go; the check of
    // s_active relies on it.
    SIMGUI::left_mouse_down( false );
    lumo2d::DrawHDRSliders( layout, params );
    SIMGUI::tick_input_state();
    SIMGUI::LayoutManager::s_me.under_mouse = common::WeakHandle<SIMGUI::Pane>();
    EXPECT_FLOAT_EQ( params.exposure, 1.5f );
    EXPECT_TRUE( SIMGUI::s_active.empty() );
}

class HDRSlidersScriptTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        gm_simgui_init( m_machine );
        lumo2d::RegisterHDRGm( &m_machine );
        g_hdr_params = HDRParams{};
    }
    void TearDown() override
    {
        // The manager is reset before the base class tears down the script side.
        SIMGUI::LayoutManager::s_me = SIMGUI::LayoutManager();
        g_hdr_params = HDRParams{};
        ScriptRenderFixture::TearDown();
    }
};

TEST_F( HDRSlidersScriptTest, TakesOnlyAScriptLayout )
{
    EXPECT_EQ( RunScript( "global l = Z.NewLayout( 0, 0, 300, 400, null, null ); Z.HDRSliders( l );" ), "" );
    EXPECT_EQ( SIMGUI::Layout::GetCurrent(), nullptr ); // opened and closed
    // No argument, an int, and an object of the GUI's own but of another type: being a GUI object
    // is not enough.
    for ( const char* argument : { "", "5", "Z.NewLayoutColorSet()" } )
        EXPECT_NE( RunScript( std::string( "Z.HDRSliders( " ) + argument + " );" )
                       .find( "Expecting param 0 (layout) as SIMGUI::GM_Layout" ),
                   std::string::npos )
            << argument;
}

} // namespace
