// The developer GUI's shared core: colour setters over the colour-set stack, text sizes, the
// end-of-frame input step with the keyboard read lock, and what the primitives send to the
// inline draw.

#include "InlineRecorder.h"
#include "devtools/simgui.h"
#include "devtools/simgui_draw.h"
#include "graphics/DrawBundles.h"
#include "input/state/Keyboard.h"
#include "render/VertexArrayDeviceFixture.h"

#include <string>
#include <vector>

namespace
{

// Works on the GUI's static state and the shared GL wrapper. The colour tests read the wrapper's
// quad, while the primitive test records inline draws.
class SimguiCoreTest : public VertexArrayDeviceFixture
{
protected:
    // The stack, the lock, the button states and the current colour outlive a test, so they are
    // put back here for the next one. The GUI shutdown has to precede the base TearDown, which
    // ends the device that the font was made on.
    void TearDown() override
    {
        SIMGUI::s_color_set.clear();
        SIMGUI::s_keyboard_read_unlock_countdown = 0;
        framework::Keyboard::_single_keyboard.readLock = 0;
        SIMGUI::s_left_mouse_button_cur_down = SIMGUI::s_left_mouse_button_prev_down = false;
        m_wrap.color( { 1, 1, 1, 1 } );
        SIMGUI::shutdown(); // the debug font, made on this test's device
        VertexArrayDeviceFixture::TearDown();
    }

    // Reads the colour a setter left in the wrapper's quad without drawing: floats 4 to 7 of
    // vertex 0 are red, green, blue and alpha.
    std::vector<float> QuadColour() const
    {
        const float* colour = m_wrap.getQuad().getVertex( 0 ) + 4;
        return { colour[0], colour[1], colour[2], colour[3] };
    }

    // Bound during construction, after the base class constructor, so the context must exist by
    // then.
    zon::GlWrap& m_wrap = *zon::GlWrap::_context;
};

TEST_F( SimguiCoreTest, ColourSettersTakeTheTopSetOrTheDefaultsWithTheGuiAlpha )
{
    struct Case_s
    {
        void ( *setter )();
        std::vector<float> empty;  // with an empty stack
        std::vector<float> pushed; // with the set below on top
    };
    const Case_s cases[] = {
        { SIMGUI::gl_white_color, { 1, 1, 1, 1 }, { 0.1f, 0.2f, 0.3f, 1 } },
        { SIMGUI::gl_normal_color, { 0.5f, 0.5f, 0.5f, 1 }, { 0.4f, 0.5f, 0.6f, 1 } },
        { SIMGUI::gl_active_color, { 0.25f, 0.25f, 1, 1 }, { 1, 0, 0, 1 } },
        { SIMGUI::gl_active_title_color, { 0.25f, 0.25f, 1, 0.5f }, { 1, 0, 0, 0.5f } },
        { SIMGUI::gl_normal_passive_color, { 0.25f, 0.25f, 0.25f, 1 }, { 0.7f, 0.8f, 0.9f, 1 } },
    };
    // The set's alpha components are 0 and never used.
    SIMGUI::ColorSet set;
    set.white = { 0.1f, 0.2f, 0.3f, 0 };
    set.normal = { 0.4f, 0.5f, 0.6f, 0 };
    set.active = { 1, 0, 0, 0 };
    set.passive = { 0.7f, 0.8f, 0.9f, 0 };
    // Each round ends with a pop, so the next setter meets an empty stack again. The active title
    // row shares the active colour but has alpha 0.5, which shows that alpha comes from the setter
    // and not from the set.
    for ( size_t i = 0; i < std::size( cases ); ++i )
    {
        cases[i].setter();
        EXPECT_EQ( QuadColour(), cases[i].empty ) << i;
        SIMGUI::PushColorSet( set );
        cases[i].setter();
        EXPECT_EQ( QuadColour(), cases[i].pushed ) << i;
        SIMGUI::PopColorSet();
    }
    // A custom colour passes through whole, its alpha included.
    SIMGUI::gl_custom_color( 0.2f, 0.4f, 0.6f, 0.5f );
    EXPECT_EQ( QuadColour(), ( std::vector<float>{ 0.2f, 0.4f, 0.6f, 0.5f } ) );
}

TEST_F( SimguiCoreTest, PopOnAnEmptyStackDoesNothing )
{
    SIMGUI::PopColorSet();
    EXPECT_TRUE( SIMGUI::s_color_set.empty() );
    SIMGUI::PushColorSet( {} );
    // The first pop removes the pushed set and the second meets an empty stack, which must stay
    // usable for the setter below.
    SIMGUI::PopColorSet();
    SIMGUI::PopColorSet();
    EXPECT_TRUE( SIMGUI::s_color_set.empty() );
    SIMGUI::gl_white_color();
    EXPECT_EQ( QuadColour(), ( std::vector<float>{ 1, 1, 1, 1 } ) );
}

TEST_F( SimguiCoreTest, TextSizesCountTheLongestLineAndEveryLine )
{
    const struct
    {
        const char* text;
        int width;
        int height;
    } cases[] = {
        { "", 0, 18 }, { "ab\nabcd", 36, 36 }, { "x\n", 9, 36 }, { "\n\n", 0, 54 }, { "abcd\nab", 36, 36 },
    };
    const SIMGUI::Font_Out font;
    for ( const auto& c : cases )
    {
        // Starts at -1 so that an expected width of 0 proves get_size wrote it.
        int width = -1;
        int height = -1;
        font.get_size( width, height, c.text );
        EXPECT_EQ( width, c.width ) << c.text;
        EXPECT_EQ( height, c.height ) << c.text;
    }
}

TEST_F( SimguiCoreTest, APressIsSeenInItsOwnFrameOnly )
{
    SIMGUI::left_mouse_down( true );
    EXPECT_TRUE( SIMGUI::left_mouse_pressed() );
    // The tick makes the current button state the previous one, which ends the press while the
    // button stays down.
    SIMGUI::tick_input_state();
    // The host feeds nothing in the next frame: still down, no longer pressed.
    EXPECT_FALSE( SIMGUI::left_mouse_pressed() );
    EXPECT_TRUE( SIMGUI::s_left_mouse_button_cur_down );
    SIMGUI::left_mouse_down( false );
    EXPECT_TRUE( SIMGUI::left_mouse_released() );
    SIMGUI::tick_input_state();
    EXPECT_FALSE( SIMGUI::left_mouse_released() );

    SIMGUI::set_mouse_pos( 5, 6 );
    // The previous position is the one given by the preceding call, with no tick in between.
    SIMGUI::set_mouse_pos( 7, 9 );
    EXPECT_EQ( SIMGUI::s_prev_mouse_x, 5 );
    EXPECT_EQ( SIMGUI::s_prev_mouse_y, 6 );
    EXPECT_EQ( SIMGUI::s_mouse_x, 7 );
}

TEST_F( SimguiCoreTest, TheReadLockClearsAtTheSecondTick )
{
    // Starts a countdown that the ticks run down: the lock survives the first tick, at the end of
    // the current frame, and so covers the whole next frame.
    SIMGUI::lock_keyboard_read();
    EXPECT_TRUE( SIMGUI::is_keyboard_read_locked() );
    SIMGUI::tick_input_state();
    EXPECT_TRUE( SIMGUI::is_keyboard_read_locked() );
    SIMGUI::tick_input_state();
    EXPECT_FALSE( SIMGUI::is_keyboard_read_locked() );
    EXPECT_EQ( SIMGUI::s_keyboard_read_unlock_countdown, 0 );
    // A lock set by someone else without a countdown stays.
    framework::Keyboard::_single_keyboard.readLock = 1;
    // With the countdown already at 0 the tick has nothing to release, so it leaves the lock
    // alone.
    SIMGUI::tick_input_state();
    EXPECT_TRUE( SIMGUI::is_keyboard_read_locked() );
}

TEST_F( SimguiCoreTest, PrimitivesSendTheirVerticesAtTheGuiDepthInTheCurrentColour )
{
    InlineRecorder recorder;
    m_wrap.color( { 0.5f, 0.25f, 1, 1 } );
    // The rectangle is given as left, top, right and bottom, not as a size: x runs from 10 to 30
    // and y from 20 to 50.
    SIMGUI::gl_draw_solid( { 10, 20, 30, 50 } );
    std::vector<InlineDraw_s> draws = recorder.Take();
    ASSERT_EQ( draws.size(), 1u );
    EXPECT_EQ( draws[0].primitive, kel::kQuads );
    // Must hold before at() is used, since that divides by the count.
    ASSERT_EQ( draws[0].count, 4 );
    const float corners[4][2] = { { 10, 20 }, { 10, 50 }, { 30, 50 }, { 30, 20 } };
    for ( int v = 0; v < 4; ++v )
    {
        EXPECT_EQ( draws[0].at( v, 0 ), corners[v][0] ) << v;
        EXPECT_EQ( draws[0].at( v, 1 ), corners[v][1] ) << v;
        EXPECT_EQ( draws[0].at( v, 2 ), 1.0f ) << "z = s_gui_z";
        // A vertex has 8 floats with the colour in the last four, so vertex 1 has its colour at 12
        // to 15.
        EXPECT_EQ( std::vector<float>( draws[0].floats.begin() + v * 8 + 4, draws[0].floats.begin() + v * 8 + 8 ),
                   ( std::vector<float>{ 0.5f, 0.25f, 1, 1 } ) );
    }

    SIMGUI::gl_line2d( 1, 2, 3, 4, 1 );
    SIMGUI::gl_line2d( 1, 2, 3, 4, 4 );
    SIMGUI::gl_point2d( 5, 6, 10 );
    // The earlier Take emptied the recorder, so just the two lines and the point are here.
    draws = recorder.Take();
    ASSERT_EQ( draws.size(), 3u );
    EXPECT_EQ( draws[0].primitive, kel::kLines );
    EXPECT_EQ( draws[0].floats, draws[1].floats ) << "the width is ignored";
    // Vertex 1 is the line's end point, (3, 4).
    EXPECT_EQ( draws[0].at( 1, 0 ), 3.0f );
    EXPECT_EQ( draws[0].at( 1, 1 ), 4.0f );
    EXPECT_EQ( draws[2].primitive, kel::kPoints );
    EXPECT_EQ( draws[2].count, 1 );
}

} // namespace
