// The developer GUI's float slider forms, the logarithmic and two-dimensional sliders and the
// point editor, driven with fed mouse states on a layout under the mouse.

#include "FieldFrameFixture.h"

#include "devtools/simgui_float_slider.h"
#include "devtools/simgui_graph_edit.h"
#include "devtools/simgui_mouse_sliders.h"
#include "graphics/DrawBundles.h"

#include <cfloat>
#include <cmath>

namespace
{

class SimguiFieldSlidersTest : public FieldFrameFixture
{
protected:
    // No vertex of the last frame is NaN or infinite.
    bool AllFinite() const
    {
        for ( const InlineDraw_s& draw : m_draws )
            for ( float f : draw.floats )
                if ( !std::isfinite( f ) )
                    return false;
        return true;
    }

    const int m_key = 0;
    const SIMGUI::ID m_id{ &m_key, 0 };
};

TEST_F( SimguiFieldSlidersTest, LogSliderMapsTheFourthPowerOfTheMouseFraction )
{
    float value = 0.0f;
    bool changed = false;
    Mouse( kX + 50, kY + 5, true ); // u = 0.5 on a 100-pixel slider
    Frame( [&] {
        changed = SIMGUI::log_slider( m_id, value, 0.0f, 16.0f, "gain", 100 );
        EXPECT_EQ( FirstText(), "gain=1.000000" );
        EXPECT_EQ( m_layout->cursor_y, 24 );
    } );
    EXPECT_TRUE( changed );
    EXPECT_FLOAT_EQ( value, 1.0f );
    ASSERT_EQ( Count( kel::kLines ), 1 );
    EXPECT_FLOAT_EQ( m_draws.back().at( 0, 0 ), float( kX + 50 ) ); // (1 / 16)^0.25 of the width

    // Released: no longer active; an empty range draws no indicator and sends no NaN.
    Mouse( kX + 50, kY + 5, false );
    value = 7.0f;
    Frame( [&] { changed = SIMGUI::log_slider( m_id, value, 2.0f, 2.0f, "gain", 100 ); } );
    EXPECT_TRUE( SIMGUI::s_active.empty() );
    EXPECT_TRUE( changed );
    EXPECT_EQ( value, 2.0f );
    EXPECT_EQ( Count( kel::kLines ), 0 );
    EXPECT_TRUE( AllFinite() );
}

TEST_F( SimguiFieldSlidersTest, Slider2dMapsXRightwardsAndYUpwards )
{
    float x = 0.0f;
    float y = 0.0f;
    Mouse( kX + 25, kY + 25, true ); // a quarter into a 100 x 100 field
    Frame( [&] {
        EXPECT_TRUE( SIMGUI::slider2d( m_id, x, 0.0f, 4.0f, y, 0.0f, 8.0f, "x", "y", 100, 100 ) );
        EXPECT_EQ( m_layout->cursor_y, 100 + 18 + 18 + 10 );
    } );
    EXPECT_FLOAT_EQ( x, 1.0f );
    EXPECT_FLOAT_EQ( y, 6.0f );
    ASSERT_EQ( Count( kel::kPoints ), 1 );
    EXPECT_FLOAT_EQ( m_draws.back().at( 0, 0 ), float( kX + 25 ) );
    EXPECT_FLOAT_EQ( m_draws.back().at( 0, 1 ), float( kY + 25 ) );

    // Values outside the ranges are clamped first, and that is a change.
    Mouse( 0, 0, false );
    x = 9.0f;
    y = std::nanf( "" );
    Frame( [&] { EXPECT_TRUE( SIMGUI::slider2d( m_id, x, 0.0f, 4.0f, y, 0.0f, 8.0f, "x", "y", 100, 100 ) ); } );
    EXPECT_EQ( x, 4.0f );
    EXPECT_EQ( y, 0.0f );
    EXPECT_TRUE( AllFinite() );
}

TEST_F( SimguiFieldSlidersTest, FloatFormsPassTheirBoxesAndDecimals )
{
    float value = 1.0f;
    Frame( [&] {
        m_layout->setCursor( 5, 7 );
        SIMGUI::slider( m_id, 40, 50, value, 0.0f, 3.0f, "", 100, 0.1f, 2, 0.0f );
        EXPECT_EQ( FirstText(), "1.00" );
        EXPECT_EQ( m_layout->cursor_x, 5 ); // restored
        EXPECT_EQ( m_layout->cursor_y, 7 );
    } );
    ASSERT_FALSE( m_draws.empty() );
    EXPECT_FLOAT_EQ( m_draws.front().at( 0, 0 ), float( kX + 40 ) ); // the background at the given cursor

    // The vertical form: 20 wide, automatic decimals (5 over 0..3), clamped first.
    value = 4.0f;
    Frame( [&] {
        EXPECT_TRUE( SIMGUI::vslider( m_id, value, 0.0f, 3.0f, "", 60, 0.1f, 0.0f ) );
        EXPECT_EQ( FirstText(), "3.00000" );
        EXPECT_EQ( m_layout->cursor_y, 64 );
    } );
}

TEST_F( SimguiFieldSlidersTest, SlidersOverDataLieOverTheirGraph )
{
    const float data[] = { 0.0f, 1.0f, 0.5f };
    for ( bool vertical : { false, true } )
    {
        float value = 5.0f;
        bool changed = true;
        Frame( [&] {
            changed = vertical ? SIMGUI::vslider_over_data( m_id, value, 0.0f, 1.0f, "", data, 3, 0.0f, 1.0f, 50,
                                                            80, false )
                               : SIMGUI::slider_over_data( m_id, value, 0.0f, 1.0f, "", data, 3, 0.0f, 1.0f, 50,
                                                           80, false );
            EXPECT_EQ( m_layout->cursor_y, 84 ) << vertical; // the graph's advance is undone
        } );
        EXPECT_FALSE( changed ) << vertical; // not clamped first
        EXPECT_EQ( value, 5.0f );
        EXPECT_EQ( Count( kel::kQuads ), 0 ) << vertical; // no background
    }
}

class SimguiEditGraphTest : public SimguiFieldSlidersTest
{
protected:
    // One frame of a 100 x 100 editor over 0..100 in both directions: pixel (kX + x, kY + 100 - y).
    bool Edit( bool function = false )
    {
        bool changed = false;
        Frame( [&] {
            changed = ( function ? SIMGUI::edit_function : SIMGUI::edit_graph )(
                m_id, m_count, 1, 3, m_xs, m_ys, 0.0f, 100.0f, 0.0f, 100.0f, 100, 100 );
        } );
        return changed;
    }
    // A right-button click at pixel (kX + x, kY + 100 - y).
    bool RightClick( float x, float y, bool function = false )
    {
        Mouse( kX + int( x ), kY + 100 - int( y ), false, true );
        Edit( function );
        Mouse( kX + int( x ), kY + 100 - int( y ), false, false );
        return Edit( function );
    }

    int m_count = 1;
    float m_xs[3] = { 50.0f };
    float m_ys[3] = { 50.0f };
};

TEST_F( SimguiEditGraphTest, RightReleaseRemovesAPointWithinReachOrAddsOne )
{
    m_count = 2;
    m_xs[1] = 20.0f;
    m_ys[1] = 20.0f;
    EXPECT_TRUE( RightClick( 54.0f, 50.0f ) ); // 4 pixels away: removed, the later point moves down
    EXPECT_EQ( m_count, 1 );
    EXPECT_EQ( m_xs[0], 20.0f );

    EXPECT_TRUE( RightClick( 25.0f, 20.0f ) ); // 5 pixels away: kept, and a point added
    EXPECT_EQ( m_count, 2 );
    EXPECT_FLOAT_EQ( m_xs[1], 25.0f );
    EXPECT_FLOAT_EQ( m_ys[1], 20.0f );

    m_count = 1;
    EXPECT_FALSE( RightClick( 20.0f, 20.0f ) ); // never below the minimum count
    EXPECT_EQ( m_count, 1 );
    m_count = 3;
    EXPECT_FALSE( RightClick( 90.0f, 90.0f ) ); // never above the maximum
    EXPECT_EQ( m_count, 3 );
    EXPECT_TRUE( SIMGUI::s_active.empty() );
}

TEST_F( SimguiEditGraphTest, ARightPressAgainWhileHeldEndsOneClick )
{
    constexpr int kRightPressed = 2;
    Mouse( kX + 25, kY + 80, false, true, kRightPressed );
    EXPECT_FALSE( Edit() );
    Mouse( kX + 25, kY + 80, false, true, kRightPressed ); // let go and pressed again: a point added
    EXPECT_TRUE( Edit() );
    EXPECT_EQ( m_count, 2 );
    Mouse( kX + 25, kY + 80, false, false ); // the second click removes it
    EXPECT_TRUE( Edit() );
    EXPECT_EQ( m_count, 1 );
}

TEST_F( SimguiEditGraphTest, TheLeftButtonDragsTheNearestPointClamped )
{
    m_count = 2;
    m_xs[1] = 10.0f;
    m_ys[1] = 10.0f;
    Mouse( kX + 15, kY + 100 - 15, true );
    EXPECT_TRUE( Edit() );
    EXPECT_FLOAT_EQ( m_xs[1], 15.0f );
    EXPECT_FLOAT_EQ( m_ys[1], 15.0f );
    Mouse( kX + 300, kY - 50, true ); // far outside: the dragged point stays the same, clamped
    EXPECT_TRUE( Edit() );
    EXPECT_EQ( m_xs[1], 100.0f );
    EXPECT_EQ( m_ys[1], 100.0f );
    EXPECT_EQ( m_xs[0], 50.0f );
    Mouse( 0, 0, false );
    EXPECT_FALSE( Edit() );
    EXPECT_EQ( SIMGUI::s_edit_graph_drag_x, FLT_MAX );
}

TEST_F( SimguiEditGraphTest, TheFunctionEditorSortsByXAndJoinsThePoints )
{
    EXPECT_TRUE( RightClick( 10.0f, 30.0f, true ) );
    ASSERT_EQ( m_count, 2 );
    EXPECT_FLOAT_EQ( m_xs[0], 10.0f );
    EXPECT_FLOAT_EQ( m_ys[0], 30.0f );
    EXPECT_EQ( m_xs[1], 50.0f );
    EXPECT_EQ( m_layout->cursor_y, 104 ); // the editor's advance is undone, the lines' kept
}

TEST_F( SimguiEditGraphTest, EmptyRangesSendNoNaNVertices )
{
    Mouse( kX + 50, kY + 50, true );
    Frame( [&] { SIMGUI::edit_graph( m_id, m_count, 1, 3, m_xs, m_ys, 5.0f, 5.0f, 0.0f, 0.0f, 100, 100 ); } );
    EXPECT_TRUE( AllFinite() );
    EXPECT_TRUE( std::isfinite( m_xs[0] ) && std::isfinite( m_ys[0] ) );
}

} // namespace
