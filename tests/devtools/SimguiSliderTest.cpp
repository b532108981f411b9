// The core slider: automatic decimals, dragged values with rounding, truncation and snapping,
// clamp-first, the thumb, degenerate ranges, and the text mode with typed keys.

#include "SimguiFixture.h"

#include "devtools/simgui_input_text.h"

#include <cmath>
#include <limits>

namespace
{

using SIMGUI::ID;
using SIMGUI::Layout;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A test wraps one slider call in a lambda and runs it through InFrame, which opens m_layout under
// the mouse for that call and returns the slider's own result, true when the value changed. Mouse
// and key state is set beforehand and stays until it is set again, so a test has to release
// buttons and keys between its steps.
class SimguiSliderTest : public SimguiFixture
{
protected:
    void SetUp() override
    {
        SimguiFixture::SetUp();
        // Leaving just the vertical flag takes away the title bar. The first widget then lies at
        // 0, 0 and mouse coordinates are offsets into the slider.
        m_layout.flags = Layout::FLAG_VERTICAL;
    }

    template <class Widget> bool InFrame( Widget widget ) { return InLayoutFrame( m_layout, widget ); }

    // Presses on the slider, then drags it to (x, y) with the left button held.
    template <class Widget> bool Drag( int x, int y, Widget widget )
    {
        // The press has to hit the slider for it to become active; after that the drag may leave
        // the box, as the case at 900 does.
        Mouse( 0, 0, true );
        InFrame( widget );
        Mouse( x, y, true );
        return InFrame( widget );
    }

    // One layout serves the frames of a test, since focus items carry over from frame to frame and
    // the ids are built on its address.
    Layout m_layout{ 0, 0, 600, 400 };
};

TEST_F( SimguiSliderTest, AutomaticDecimals )
{
    // A smaller range gets more decimals, and a reversed one counts by its size, so 3..0 gives the
    // same as 0..3. Empty, infinite and NaN ranges give 3.
    const struct
    {
        float lo, hi;
        int decimals;
    } cases[] = {
        { 0, 3, 5 }, { 0, 100, 3 },  { 3, 0, 5 },    { 0, 0.001f, 12 },
        { 1, 1, 3 }, { 0, kInf, 3 }, { 0, kNaN, 3 },
    };
    for ( const auto& c : cases )
        EXPECT_EQ( SIMGUI::slider_auto_decimals( c.lo, c.hi ), c.decimals ) << c.lo << ".." << c.hi;
}

TEST_F( SimguiSliderTest, DraggedIntegersRoundOrTruncateAndSnapOnlyWithAPositiveSnap )
{
    // Ten pixels make one unit. Horizontally 125 is -10 + 12.5 = 2.5; vertically the top is the
    // high end, so 73 is 10 - 7.3 = 2.7. Pixel 170 is 7, which a snap of 4 takes down to 4.
    const struct
    {
        const char* what;
        bool vertical;
        int mouse; // x for horizontal, y for vertical; the range is -10..10 over 200 pixels
        float snap;
        bool shift;
        int stored;
    } cases[] = {
        { "2.5 rounds up", false, 125, 1, false, 3 },
        { "-2.5 rounds away from zero", false, 75, 1, false, -3 },
        { "vertical 2.7 truncates", true, 73, 1, false, 2 },
        { "shift snaps down to 4", false, 170, 4, true, 4 },
        { "snap 0 does not snap", false, 170, 0, true, 7 },
        { "negative snap does not snap", false, 170, -2, true, 7 },
        { "beyond the box clamps", false, 900, 1, false, 10 },
    };
    for ( const auto& c : cases )
    {
        // Written for each case, false as well as true, so a held shift does not reach the next
        // one.
        framework::Keyboard::_single_keyboard.keys[0x10].down = c.shift;
        int value = 0;
        const ID id( &m_layout, 1 );
        auto widget = [&]
        {
            return c.vertical ? SIMGUI::vslider( id, value, -10, 10, "", 200, c.snap, 0 )
                              : SIMGUI::slider( id, value, -10, 10, "", 200, c.snap, 0 );
        };
        EXPECT_TRUE( Drag( c.vertical ? 5 : c.mouse, c.vertical ? c.mouse : 5, widget ) ) << c.what;
        EXPECT_EQ( value, c.stored ) << c.what;
        // The release frame ends the drag; without it the next case would start with the slider
        // still active.
        Mouse( 0, 0, false );
        InFrame( widget );
        EXPECT_EQ( SIMGUI::s_active, ID() ) << c.what;
    }
}

TEST_F( SimguiSliderTest, ClampFirstReportsAChangeWithoutInput )
{
    int value = 15;
    EXPECT_TRUE(
        InFrame( [&] { return SIMGUI::slider( ID( &m_layout, 1 ), value, 0, 10, "", 100, 1, 0 ); } ) );
    EXPECT_EQ( value, 10 );
    // The value is in range by now, so the same call reports no change.
    EXPECT_FALSE(
        InFrame( [&] { return SIMGUI::slider( ID( &m_layout, 1 ), value, 0, 10, "", 100, 1, 0 ); } ) );
}

TEST_F( SimguiSliderTest, ThumbSpansItsShareOfTheBoxAndLabelsAreCut )
{
    m_layout.begin();
    m_layout.setCursor( 30, 40 );
    int value = 0;
    const std::string label( 2000, 'L' );
    // Drops what begin drew, so the slider's background and thumb are the two draws left to count.
    m_recorder.Take();
    SIMGUI::slider( ID( &m_layout, 1 ), value, 0, 100, label.c_str(), 220, 1, 10 );
    const std::vector<InlineDraw_s> draws = m_recorder.Take();
    ASSERT_EQ( draws.size(), 2u ); // background, thumb
    EXPECT_EQ( draws[1].at( 0, 0 ), 30.0f );
    // The thumb takes its size over range plus size: 10 / (100 + 10) of 220 pixels is 20, starting
    // at the cursor's 30 because the value is at the low end.
    EXPECT_EQ( draws[1].at( 2, 0 ), 50.0f );
    EXPECT_EQ( draws[1].at( 0, 1 ), 40.0f );
    EXPECT_EQ( draws[1].at( 2, 1 ), 60.0f );
    const auto& queued = m_layout.font.queued();
    ASSERT_EQ( queued.size(), 2u ); // value, label
    EXPECT_EQ( queued[0].text, "0" );
    EXPECT_EQ( queued[1].text.size(), 1023u );
    // The item is as wide as the box, the label after the cut at 9 pixels a character, and 8
    // pixels of spacing.
    EXPECT_EQ( m_layout.last_item_width, 220 + 1023 * 9 + 2 + 6 );
    m_layout.end();
}

TEST_F( SimguiSliderTest, DegenerateRangesDrawNoNonFiniteVertices )
{
    // Equal limits and a width of 0 invite a division by zero. In the last row the limits are
    // finite, but their distance, 6e38, is beyond the largest float.
    const struct
    {
        float value, lo, hi, thumb;
        int width;
    } cases[] = {
        { 1, 1, 1, 0, 100 },     { 1, 1, 1, 5, 100 },        { 0, 0, 10, 0, 0 },
        { kNaN, 0, 10, 0, 100 }, { 5, -kInf, kInf, 2, 100 }, { 3e38f, -3e38f, 3e38f, 0, 100 },
    };
    for ( const auto& c : cases )
    {
        float value = c.value;
        auto widget = [&]
        {
            return SIMGUI::slider_core( ID( &m_layout, 1 ), value, c.lo, c.hi, "", c.width, 20,
                                        SIMGUI::kSliderBackground | SIMGUI::kSliderClampFirst, 1, -1,
                                        c.thumb );
        };
        m_recorder.Take();
        // A drag also runs the way from pixel to value, so both directions of the conversion meet
        // these ranges.
        Drag( 50, 5, widget );
        for ( const InlineDraw_s& draw : m_recorder.Take() )
            for ( float f : draw.floats )
                ASSERT_TRUE( std::isfinite( f ) ) << c.lo << ".." << c.hi;
    }
    // Integer forms at the int limits store in range.
    int value = INT_MAX;
    // INT_MAX has no exact float; the nearest is 2147483648, one more than an int can hold. The
    // drag ends far beyond the 100 pixel box, at the high end, where this matters.
    Drag( 599, 5,
          [&] { return SIMGUI::slider( ID( &m_layout, 2 ), value, INT_MIN, INT_MAX, "", 100, 1, 0 ); } );
    EXPECT_EQ( value, INT_MAX );
}

TEST_F( SimguiSliderTest, TextModeTakesATypedNumberAndKeepsTheValueForUnparsableText )
{
    const ID id( &m_layout, 1 );
    float value = 2.5f;
    auto widget = [&]
    { return SIMGUI::slider_core( id, value, 0, 10, "v", 200, 20, SIMGUI::kSliderBackground, 1, 2, 0 ); };
    // Frame 1 registers the slider as focus item 0; a request for it opens the text field.
    EXPECT_FALSE( InFrame( widget ) );
    m_layout.focusItemFocusRequest( 0 );
    EXPECT_FALSE( InFrame( widget ) );
    // The first id names the slider in text mode, the second its text field, which is the one that
    // is active.
    EXPECT_EQ( SIMGUI::s_slider_input_text_ids[0], id );
    EXPECT_EQ( SIMGUI::s_active, SIMGUI::s_slider_input_text_ids[1] );

    // "-" replaces the selected text; Return hands it over, and it reads as no number.
    Press( 0xBD, '-' );
    EXPECT_FALSE( InFrame( widget ) );
    EXPECT_EQ( SIMGUI::s_input_text_current_text, "-" );
    // Press leaves a key in its first-frame state until it is cleared, so the minus would
    // otherwise count as pressed again in the next frame.
    ReleaseKeys();
    Press( 0x0D );
    EXPECT_FALSE( InFrame( widget ) );
    // The text could not be read as a number, so the slider reports no change and keeps 2.5.
    EXPECT_EQ( value, 2.5f );
    ReleaseKeys();

    // Control+click opens the text field again; "7" and Return set the value.
    framework::Keyboard::_single_keyboard.keys[0x11].down = true;
    Mouse( 5, 5, true );
    InFrame( widget );
    Mouse( 5, 5, false );
    // Control has to be up before the 7 arrives, as characters are not typed while it is held.
    ReleaseKeys();
    Press( '7', '7' );
    // Both keys fall into one frame, and the result of 7 shows that the character is taken in
    // before Return ends the editing.
    Press( 0x0D );
    EXPECT_TRUE( InFrame( widget ) );
    EXPECT_EQ( value, 7.0f );
}

} // namespace
