// The developer GUI's text, click and display widgets: their sizes, clicks and toggles with fed
// mouse states, keyboard shortcuts, and calls made while no layout is open.

#include "SimguiFixture.h"

#include "devtools/simgui_objects.h"
#include "devtools/simgui_views.h"

#include <functional>
#include <string>

namespace
{

using SIMGUI::ID;
using SIMGUI::Layout;

// Runs text, click and display widgets through one layout, a frame at a time, and checks what they
// return, draw and advance by. The click tests feed a state with Mouse(), run the widget through
// InFrame() and look at its result and at SIMGUI::s_active, which carries a press from one frame
// to the next, so the order of the frames matters. The drawing tests empty m_recorder with Take()
// before the widget runs, so that what they read afterwards is the widget's own output. The last
// test never opens the layout and expects the calls to have no effect.
class SimguiWidgetsTest : public SimguiFixture
{
protected:
    void SetUp() override
    {
        SimguiFixture::SetUp();
        m_layout.flags = Layout::FLAG_VERTICAL;
    }

    // One frame of the widget inside the layout, lying under the mouse.
    template <class Widget> auto InFrame( Widget widget ) { return InLayoutFrame( m_layout, widget ); }

    Layout m_layout{ 0, 0, 400, 300 };
};

// The sizes depend on the text: "ab" is 28 wide and the longer line of "a\nbcd" is 37, so one more
// character adds 9, and the second line adds 44 - 26 = 18 to the height.
TEST_F( SimguiWidgetsTest, WidgetsAdvanceTheCursorByTheirSize )
{
    const struct
    {
        const char* what;
        // Goes into m_layout.flags before begin(). With 0 instead of FLAG_VERTICAL the same
        // separator() call advances 7 across rather than 5 down.
        unsigned flow;
        std::function<void()> widget;
        int w, h;
    } cases[] = {
        { "text", Layout::FLAG_VERTICAL, [] { SIMGUI::static_text( "ab" ); }, 28, 26 },
        { "two lines", Layout::FLAG_VERTICAL, [] { SIMGUI::static_text( "a\nbcd" ); }, 37, 44 },
        { "button", Layout::FLAG_VERTICAL, [] { SIMGUI::button( ID( nullptr, 1 ), "ab", nullptr ); }, 28,
          26 },
        { "check box", Layout::FLAG_VERTICAL,
          []
          {
              bool v = false;
              SIMGUI::check_box( ID( nullptr, 1 ), v, "", nullptr );
          },
          26, 24 },
        { "labelled check box", Layout::FLAG_VERTICAL,
          []
          {
              bool v = false;
              SIMGUI::check_box( ID( nullptr, 1 ), v, "ab", nullptr );
          },
          46, 24 },
        { "vertical separator", Layout::FLAG_VERTICAL, [] { SIMGUI::separator(); }, 0, 5 },
        { "horizontal separator", 0, [] { SIMGUI::separator(); }, 7, 0 },
        { "colour square", 0,
          []
          {
              const float rgb[3] = { 1, 0, 0 };
              SIMGUI::color_square( ID(), rgb, "x", 30, 10 );
          },
          38, 16 },
        { "graph", 0,
          []
          {
              const float data[2] = { 1, 2 };
              SIMGUI::draw_graph( data, 2, 0, 2, 50, 20 );
          },
          56, 24 },
    };
    for ( const auto& c : cases )
    {
        m_layout.flags = c.flow;
        m_layout.begin();
        c.widget();
        EXPECT_EQ( m_layout.last_item_width, c.w ) << c.what;
        EXPECT_EQ( m_layout.last_item_height, c.h ) << c.what;
        m_layout.end();
    }
}

// Vertex 0 lies at the cursor ( 10, 20 ) and vertex 2 at the opposite corner ( 32, 42 ), so the
// box is 22 by 22. The item advances by 28 by 26, which leaves a gap of 6 across and 4 down to the
// next one.
TEST_F( SimguiWidgetsTest, ButtonBoxAndLabel )
{
    m_layout.begin();
    m_layout.setCursor( 10, 20 );
    // Drops whatever was recorded up to here, so the single draw expected below is the button's.
    m_recorder.Take();
    SIMGUI::button( ID( nullptr, 1 ), "ab", nullptr );
    const std::vector<InlineDraw_s> draws = m_recorder.Take();
    ASSERT_EQ( draws.size(), 1u );
    EXPECT_EQ( draws[0].primitive, kel::kQuads );
    EXPECT_EQ( draws[0].at( 0, 0 ), 10.0f );
    EXPECT_EQ( draws[0].at( 0, 1 ), 20.0f );
    EXPECT_EQ( draws[0].at( 2, 0 ), 32.0f );
    EXPECT_EQ( draws[0].at( 2, 1 ), 42.0f );
    // The label waits in the layout font's queue and is no draw of the recorder. It starts at x =
    // 12, 2 inside the left edge of the box.
    ASSERT_EQ( m_layout.font.queued().size(), 1u );
    EXPECT_EQ( m_layout.font.queued()[0].x, 12.0f );
    EXPECT_EQ( m_layout.font.queued()[0].text, "ab" );
    m_layout.end();
}

TEST_F( SimguiWidgetsTest, ButtonClicksOnReleaseOverItOnly )
{
    const ID id( &m_layout, 7 );
    auto press = [&] { return SIMGUI::button( id, "ab", nullptr ); };
    Mouse( 5, 5, false );
    EXPECT_FALSE( InFrame( press ) );
    Mouse( 5, 5, true );
    EXPECT_FALSE( InFrame( press ) );
    // The press claims s_active for this id; the release two frames later is a click because the
    // claim is still held.
    EXPECT_EQ( SIMGUI::s_active, id );
    Mouse( 6, 6, true );
    EXPECT_FALSE( InFrame( press ) );
    Mouse( 6, 6, false );
    EXPECT_TRUE( InFrame( press ) );
    EXPECT_EQ( SIMGUI::s_active, ID() );
    // The same state fed again: the claim went with the click, so a button that is merely up does
    // not click twice.
    Mouse( 6, 6, false );
    EXPECT_FALSE( InFrame( press ) );
    // Released outside the box: no click.
    Mouse( 5, 5, true );
    InFrame( press );
    Mouse( 200, 5, false );
    EXPECT_FALSE( InFrame( press ) );
    // A release outside gives up the claim too, otherwise the button would stay active with no
    // mouse button down.
    EXPECT_EQ( SIMGUI::s_active, ID() );
}

TEST_F( SimguiWidgetsTest, CheckBoxTogglesOnReleaseAnywhereAndOnceWithItsShortcut )
{
    const ID id( &m_layout, 3 );
    bool value = false;
    auto box = [&] { return SIMGUI::check_box( id, value, "", nullptr ); };
    Mouse( 5, 5, true );
    EXPECT_FALSE( InFrame( box ) );
    // Far outside the 26 by 24 item. A button would ignore this release, but the check box toggles
    // wherever the mouse is let go.
    Mouse( 300, 250, false );
    EXPECT_TRUE( InFrame( box ) );
    EXPECT_TRUE( value );
    // The ticked box draws its two diagonals.
    m_recorder.Take();
    InFrame( box );
    // Counts draws, not vertices: each diagonal arrives as one kLines draw of its own.
    size_t lines = 0;
    for ( const InlineDraw_s& draw : m_recorder.Take() )
        lines += draw.primitive == kel::kLines ? 1 : 0;
    EXPECT_EQ( lines, 2u );

    // A click released in the same frame as its shortcut toggles once.
    nimbus_input::KeyboardShortcut shortcut;
    shortcut.key = 'K';
    auto withShortcut = [&] { return SIMGUI::check_box( id, value, "", &shortcut ); };
    Mouse( 5, 5, true );
    InFrame( withShortcut );
    // The key goes down before the frame that also sees the release, so both causes meet in one
    // call. The value is true here; one toggle makes it false, two would bring it back to true.
    Press( 'K' );
    Mouse( 5, 5, false );
    EXPECT_TRUE( InFrame( withShortcut ) );
    EXPECT_FALSE( value );
}

TEST_F( SimguiWidgetsTest, APressAgainWhileHeldEndsOneClickAndStartsTheNext )
{
    // Held, let go and pressed again between two frames, then let go: two clicks, two toggles.
    constexpr int kLeftPressed = 1;
    const ID buttonId( &m_layout, 7 );
    auto button = [&] { return SIMGUI::button( buttonId, "ab", nullptr ); };
    Mouse( 5, 5, true, false, kLeftPressed );
    EXPECT_FALSE( InFrame( button ) );
    // The button is down in both frames, which alone would look like a plain hold. The pressed bit
    // is what tells that a new press came in between.
    Mouse( 5, 5, true, false, kLeftPressed );
    EXPECT_TRUE( InFrame( button ) );
    // The frame that reports the first click also claims s_active for the second press, so the
    // release below can click again.
    EXPECT_EQ( SIMGUI::s_active, buttonId );
    Mouse( 5, 5, false );
    EXPECT_TRUE( InFrame( button ) );
    EXPECT_EQ( SIMGUI::s_active, ID() );

    const ID boxId( &m_layout, 3 );
    bool value = false;
    auto box = [&] { return SIMGUI::check_box( boxId, value, "", nullptr ); };
    Mouse( 5, 5, true, false, kLeftPressed );
    EXPECT_FALSE( InFrame( box ) );
    Mouse( 5, 5, true, false, kLeftPressed );
    EXPECT_TRUE( InFrame( box ) );
    EXPECT_TRUE( value );
    Mouse( 5, 5, false );
    EXPECT_TRUE( InFrame( box ) );
    EXPECT_FALSE( value );
}

// All the modifiers a shortcut names must be held: Shift alone does not fire one that asks for
// Shift and Alt. A read lock stops even a full match.
TEST_F( SimguiWidgetsTest, ShortcutsNeedTheirModifiersAndAClearReadLock )
{
    framework::Keyboard& keyboard = framework::Keyboard::_single_keyboard;
    const struct
    {
        int modifiers;
        bool shift, control, alt, locked;
        bool fires;
    } cases[] = {
        { 0, false, false, false, false, true },
        { 0, false, false, false, true, false },
        { SIMGUI::kShortcutControl, false, false, false, false, false },
        { SIMGUI::kShortcutControl, false, true, false, false, true },
        { SIMGUI::kShortcutShift, false, false, false, false, false },
        { SIMGUI::kShortcutShift, true, false, false, true, false },
        { SIMGUI::kShortcutShift | SIMGUI::kShortcutAlt, true, false, false, false, false },
        { SIMGUI::kShortcutShift | SIMGUI::kShortcutAlt, true, false, true, false, true },
    };
    for ( const auto& c : cases )
    {
        // The keyboard is one shared object, so keys held for the previous row would otherwise
        // count in this one.
        ReleaseKeys();
        Press( 'Q' );
        keyboard.keys[0x10].down = c.shift;
        keyboard.keys[0x11].down = c.control;
        keyboard.keys[0x12].down = c.alt;
        keyboard.readLock = c.locked ? 1 : 0;
        nimbus_input::KeyboardShortcut shortcut;
        shortcut.key = 'Q';
        shortcut.modifiers = c.modifiers;
        EXPECT_EQ( SIMGUI::keyboard_shortcut_press( &shortcut ), c.fires ) << c.modifiers << " " << c.locked;
    }
    // 'Q' is still pressed from the last row, yet a shortcut without a key does not fire, and
    // neither does a null one.
    const nimbus_input::KeyboardShortcut none;
    EXPECT_FALSE( SIMGUI::keyboard_shortcut_press( &none ) );
    EXPECT_FALSE( SIMGUI::keyboard_shortcut_press( nullptr ) );
}

TEST_F( SimguiWidgetsTest, LongPrintfTextIsCut )
{
    m_layout.begin();
    const std::string text( 3000, 'x' );
    SIMGUI::static_text_printf( "%s", text.c_str() );
    ASSERT_EQ( m_layout.font.queued().size(), 1u );
    // 1023 characters are what a buffer of 1024 holds beside its terminator; the rest of the 3000
    // is dropped without an error.
    EXPECT_EQ( m_layout.font.queued()[0].text.size(), 1023u );
    m_layout.end();
}

TEST_F( SimguiWidgetsTest, WidgetAndCursorCallsWithoutAnOpenLayoutDoNothing )
{
    bool value = false;
    // Lies below the 10 and 20 handed to the sliders, so a slider that clamped it into that range
    // would show up as a changed number.
    int number = 5;
    const float rgb[3] = { 1, 1, 1 };
    Mouse( 5, 5, true );
    SIMGUI::static_text( "x" );
    SIMGUI::static_text( 1, 2, "x" );
    SIMGUI::static_text_printf( "%d", 1 );
    EXPECT_FALSE( SIMGUI::button( ID( nullptr, 1 ), "x", nullptr ) );
    EXPECT_FALSE( SIMGUI::check_box( ID( nullptr, 1 ), value, "x", nullptr ) );
    EXPECT_FALSE( SIMGUI::check_box( ID( nullptr, 1 ), 3, 4, value, "x", nullptr ) );
    EXPECT_FALSE( SIMGUI::slider( ID( nullptr, 1 ), number, 10, 20, "x", 100, 1, 0 ) );
    EXPECT_FALSE( SIMGUI::vslider( ID( nullptr, 1 ), 1, 2, number, 10, 20, "x", 100, 1, 0 ) );
    SIMGUI::separator();
    SIMGUI::color_square( ID(), rgb, "x", 10, 10 );
    SIMGUI::draw_graph( rgb, 3, 0, 1, 10, 10 );
    SIMGUI::static_texture( {}, 10, 10, false );
    // Two pushes and one pop: if the pushes counted without a layout, one entry would be left on
    // the static stack checked below.
    Layout::PushCursor( 1, 2 );
    Layout::PushCursor();
    Layout::PopCursor();
    EXPECT_FALSE( value );
    EXPECT_EQ( number, 5 );
    EXPECT_TRUE( m_recorder.Take().empty() );
    EXPECT_TRUE( Layout::s_cursor_stack.empty() );
}

} // namespace
