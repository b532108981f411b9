// The script inspector: listing, labels, stepping and its history, edits through "apply", the
// script function that opens windows, and the values a window keeps alive, over the recording
// null device.

#include "devtools/GmBrowserWindows.h"
#include "devtools/gm_simgui.h"
#include "input/state/Keyboard.h"
#include "render/ScriptRenderFixture.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptHost.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using gm_debug::GmInspectorObject;
using gm_debug::ListedMember;
using gm_debug::s_windows;

namespace
{

// These two are indices into Keyboard::keys and equal the Windows virtual-key codes of the left
// Shift and Control keys.
constexpr int kLeftShift = 0xA0;
constexpr int kLeftControl = 0xA2;

// Holds the script machine's inspector set-up and clears the global GUI, keyboard and window state
// after each test, since all of it outlives a single fixture.
class GmObjectBrowserTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        gm_simgui_init( m_machine );
        // Adds the function to the table Z. The last argument, false, extends the table that
        // gm_simgui_init has filled instead of replacing it with a new one.
        static const gmFunctionEntry entry = { "NewInspectorWindow", gm_debug::gmfNewInspectorWindow, nullptr };
        m_machine.RegisterLibrary( &entry, 1, "Z", false );
        tarvo::g_Pgm = &m_machine;
    }
    void TearDown() override
    {
        // The windows hold script values, so they go first, while the machine and the device still
        // exist.
        s_windows.clear();
        SIMGUI::LayoutManager::s_me = SIMGUI::LayoutManager();
        SIMGUI::Layout::s_layout_stack.clear();
        SIMGUI::s_color_set.clear();
        SIMGUI::s_active = SIMGUI::ID();
        SIMGUI::s_mouse_x = SIMGUI::s_mouse_y = SIMGUI::s_prev_mouse_x = SIMGUI::s_prev_mouse_y = 0;
        SIMGUI::s_left_mouse_button_cur_down = SIMGUI::s_left_mouse_button_prev_down = false;
        // The keyboard is a single shared object. A Shift left held by one test would make the
        // next one step in place instead of opening windows.
        framework::Keyboard& keyboard = framework::Keyboard::_single_keyboard;
        for ( framework::Keyboard::Key_s& key : keyboard.keys )
            key = {};
        keyboard.readLock = 0;
        tarvo::g_Pgm = nullptr;
        SIMGUI::shutdown(); // the debug font, made on this test's device
        ScriptRenderFixture::TearDown();
    }

    // A window on the global named object, held by s_windows.
    GmInspectorObject& Open( const char* object, const char* name, const gmVariable& key = gmVariable() )
    {
        // A null key inspects the object itself; any other key inspects that one element of it.
        // The list holds handles, so the returned reference stays valid when later windows make
        // the vector grow.
        s_windows.emplace_back( new GmInspectorObject( &m_machine, Global( object ), name, key ) );
        return *s_windows.back();
    }
    // The window's listed members as "key text=label", sorted.
    std::vector<std::string> Listed( const GmInspectorObject& window )
    {
        std::vector<std::string> listed;
        // Uses the window's own text as the filter and its two show flags, just as the test has
        // set them.
        for ( const ListedMember& member : gm_debug::listMembers( &m_machine, window.object(), window.text,
                                                                  window.show_values, window.show_functions ) )
            listed.push_back( member.keyText + "=" + member.label );
        // Sorted because the order in which a table yields its members is no part of what the
        // tests check.
        std::sort( listed.begin(), listed.end() );
        return listed;
    }
    // Looks past the window's filter and flags by listing with an empty filter and both kinds
    // shown, so a function member can be found too. A missing key records a failure and returns an
    // empty member.
    ListedMember Member( const GmInspectorObject& window, const std::string& keyText )
    {
        for ( const ListedMember& member :
              gm_debug::listMembers( &m_machine, window.object(), "", true, true ) )
            if ( member.keyText == keyText )
                return member;
        ADD_FAILURE() << keyText;
        return {};
    }
    // Texts the window queued in one frame, without the empty ones.
    static std::vector<std::string> DrawnTexts( GmInspectorObject& window )
    {
        // Runs one frame and reads the font queue between draw() and end(), while the window is
        // still open. Texts drawn into a child pane are in that pane's queue and do not appear
        // here.
        window.begin();
        window.draw();
        std::vector<std::string> texts;
        for ( const SIMGUI::Font_Out::Param& queued : window.font.queued() )
            if ( !queued.text.empty() )
                texts.push_back( queued.text );
        window.end();
        return texts;
    }
    // The flag separates a key pressed just now from one merely held. Stepping in place only needs
    // Shift held, so those tests pass false; the step back on Control needs the fresh press, so it
    // passes true.
    static void HoldKey( int code, bool pressed )
    {
        framework::Keyboard::_single_keyboard.keys[code] = { true, 1, pressed, false };
    }
};

// One member of each kind the inspector treats differently: int, float, string, function, table
// and array. The array's three elements start as null.
const char* const kTable = "global t = table( alpha = 1, beta = 2.5, alphabet = \"abc\", f = function() {},"
                           " sub = table( x = 1 ), arr = array( 3 ) );";

// The filter matches anywhere in the key text, so "ph" finds alpha and alphabet just as "alpha"
// does. The flags work on top of it: with both off, even an empty filter lists nothing.
TEST_F( GmObjectBrowserTest, FilterAndShowFlagsChooseTheListedMembers )
{
    RunScript( kTable );
    GmInspectorObject& window = Open( "t", "T" );
    struct Case
    {
        const char* filter;
        bool values;
        bool functions;
        std::vector<std::string> listed;
    };
    // Tables and arrays are labelled with their type after a colon, other members with type and
    // value in brackets.
    const Case cases[] = {
        { "", true, false,
          { "alpha=alpha [int: 1]", "alphabet=alphabet [string: abc]", "arr=arr : array", "beta=beta [float: 2.5]",
            "sub=sub : table" } },
        { "alpha", true, false, { "alpha=alpha [int: 1]", "alphabet=alphabet [string: abc]" } },
        { "ph", true, false, { "alpha=alpha [int: 1]", "alphabet=alphabet [string: abc]" } },
        { "zzz", true, true, {} },
        { "", false, true, { "f=f [function: __unknown()]" } },
        { "", false, false, {} },
    };
    for ( const Case& c : cases )
    {
        std::snprintf( window.text, sizeof( window.text ), "%s", c.filter );
        window.show_values = c.values;
        window.show_functions = c.functions;
        EXPECT_EQ( Listed( window ), c.listed ) << c.filter << c.values << c.functions;
    }
}

TEST_F( GmObjectBrowserTest, AnArrayListsItsIndices )
{
    // Index 1 is not assigned and must still be listed, as null.
    RunScript( "global a = array( 3 ); a[0] = 7; a[2] = table();" );
    GmInspectorObject& window = Open( "a", "A" );
    EXPECT_EQ( Listed( window ), ( std::vector<std::string>{ "0=0 [int: 7]", "1=1 [null: null]", "2=2 : table" } ) );
    // The filter is compared with the index as text, so "2" keeps only the third element.
    std::snprintf( window.text, sizeof( window.text ), "2" );
    EXPECT_EQ( Listed( window ), std::vector<std::string>{ "2=2 : table" } );
}

// Without Shift held, each step opens a further window and leaves the first as it was. What the
// new window holds depends on the member: a table becomes its object, while a plain value is kept
// as parent plus key.
TEST_F( GmObjectBrowserTest, SteppingIntoAMemberOpensANewWindow )
{
    RunScript( kTable );
    GmInspectorObject& window = Open( "t", "T" );
    window.stepInto( Member( window, "sub" ) );
    ASSERT_EQ( s_windows.size(), 2u );
    const GmInspectorObject& table = *s_windows.back();
    EXPECT_EQ( table.inspectedName(), "T->sub" );
    EXPECT_EQ( table.name, "T->sub" );
    // A null key means the window shows the whole object, here the sub table itself.
    EXPECT_TRUE( table.key().IsNull() );
    EXPECT_EQ( table.object().GetTableObjectSafe(), Global( "t" ).GetTableObjectSafe()->Get( &m_machine, "sub" )
                                                        .GetTableObjectSafe() );

    s_windows[0]->stepInto( Member( *s_windows[0], "beta" ) );
    ASSERT_EQ( s_windows.size(), 3u );
    const GmInspectorObject& value = *s_windows.back();
    EXPECT_EQ( value.inspectedName(), "T->beta" );
    // For a float the object stays the parent table and the key names the member, which gives
    // apply() a place to store the edited value.
    EXPECT_EQ( value.object().GetTableObjectSafe(), Global( "t" ).GetTableObjectSafe() );
    EXPECT_STREQ( value.key().GetCStringSafe(), "beta" );
    EXPECT_STREQ( value.text, "2.500000" );
    // Each window also enters the layout manager, which is what draws it.
    EXPECT_EQ( SIMGUI::LayoutManager::s_me.layouts.size(), 3u );
}

TEST_F( GmObjectBrowserTest, ThreeStepsInPlaceAndThreeBackRestoreTheFirstView )
{
    RunScript( "global t = table( a = table( b = array( 2 ) ) ); t.a.b[1] = 5;" );
    GmInspectorObject& window = Open( "t", "T" );
    // Shift counts as held though not freshly pressed, so the steps below reuse this window and
    // push the view they leave onto its history.
    HoldKey( kLeftShift, false );
    window.stepInto( Member( window, "a" ) );
    window.stepInto( Member( window, "b" ) );
    // Text typed as a filter belongs to the view being left; the next step must clear it, as
    // checked below.
    std::snprintf( window.text, sizeof( window.text ), "filter" );
    window.stepInto( Member( window, "1" ) );
    EXPECT_EQ( s_windows.size(), 1u );
    EXPECT_EQ( window.inspectedName(), "T->a->b->1" );
    EXPECT_EQ( window.name, "T->a->b->1" );
    EXPECT_EQ( window.key().GetInt(), 1 );
    EXPECT_STREQ( window.text, "" );
    // One entry per step, which is what makes three steps back possible.
    EXPECT_EQ( window.history().size(), 3u );

    // The first back step is taken by the drawn window with left Control pressed.
    HoldKey( kLeftControl, true );
    DrawnTexts( window );
    EXPECT_EQ( window.inspectedName(), "T->a->b" );
    // The view of b shows the array as a whole, so going back has to clear the key 1 as well as
    // restore the object.
    EXPECT_TRUE( window.key().IsNull() );
    EXPECT_TRUE( window.stepBack() );
    EXPECT_TRUE( window.stepBack() );
    EXPECT_EQ( window.object().GetTableObjectSafe(), Global( "t" ).GetTableObjectSafe() );
    EXPECT_TRUE( window.key().IsNull() );
    EXPECT_EQ( window.name, "T" );
    // With the history used up, stepBack() reports false and leaves the view alone.
    EXPECT_FALSE( window.stepBack() );
    EXPECT_EQ( window.name, "T" );
}

// The text is parsed by the type of the value already stored. Text that is no number gives 0, and
// a vector component that is left out is 0 too, so "1,2" becomes <1,2,0>.
TEST_F( GmObjectBrowserTest, ApplyStoresTheParsedText )
{
    RunScript( "global t = table( i = 3, f = 1.0, s = \"old\", v = vector3( 9, 9, 9 ), w = vector4( 9, 9, 9, 9 ) );"
               "global w_old = t.w;" );
    struct Case
    {
        const char* key;
        const char* text;
        const char* expected; // the stored value's debug string
    };
    const Case cases[] = {
        { "i", "abc", "int: 0" },        { "i", "42", "int: 42" },           { "f", "x", "float: 0" },
        { "f", "2.5", "float: 2.5" },    { "s", "new text", "string: new text" },
        { "v", "1,2", "vector: <1,2,0>" }, { "w", "1,2,3,4", "vector4: vector4( 1,2,3,4 )" },
    };
    GmInspectorObject& window = Open( "t", "T" );
    for ( const Case& c : cases )
    {
        // No Shift is held, so each case gets a window of its own at the back of the list.
        window.stepInto( Member( window, c.key ) );
        GmInspectorObject& value = *s_windows.back();
        std::snprintf( value.text, sizeof( value.text ), "%s", c.text );
        value.apply();
        const gmVariable stored = Global( "t" ).GetTableObjectSafe()->Get( &m_machine, c.key );
        EXPECT_EQ( std::string( stored.GetDebugString( &m_machine ) ), c.expected ) << c.key << " " << c.text;
    }
    // A vector4 is a script object shared by reference. The edit must store a new one, or w_old,
    // which refers to the earlier object, would change along with it.
    EXPECT_NE( Global( "t" ).GetTableObjectSafe()->Get( &m_machine, "w" ).GetReference(),
               Global( "w_old" ).GetReference() );
}

TEST_F( GmObjectBrowserTest, AnArrayIndexOutsideTheArrayShowsNullAndStoresNothing )
{
    RunScript( "global a = array( 2 ); a[0] = 1; a[1] = 2;" );
    // Key 5 lies outside an array of two: the window shows null and its apply() changes nothing.
    GmInspectorObject& outside = Open( "a", "A", gmVariable( 5 ) );
    EXPECT_TRUE( gm_debug::getDisplayValue( outside.object(), outside.key() ).IsNull() );
    std::snprintf( outside.text, sizeof( outside.text ), "9" );
    outside.apply();
    // The key 1.75 is cut to index 1, so the window starts with the 2 stored there.
    GmInspectorObject& inside = Open( "a", "A", gmVariable( 1.75f ) );
    EXPECT_STREQ( inside.text, "2" );
    std::snprintf( inside.text, sizeof( inside.text ), "8" );
    inside.apply();
    // The digits show both elements: 1 * 10 + 8 = 18. Had the 9 from the outside window landed in
    // a[0], the result would be 98.
    EXPECT_EQ( Evaluate( "a[0] * 10 + a[1]" ).GetInt(), 18 );
}

// Converting a NaN or a float beyond the range of int is undefined in C++, so the range has to be
// tested on the float itself.
TEST_F( GmObjectBrowserTest, ArrayIndicesAreRangeTestedBeforeConversion )
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        gmVariable key;
        int count;
        int index;
    };
    // Fractions are cut toward zero, so 1.9 gives 1 and -0.5 gives 0, while -1.0 is refused with
    // -1. A vector key uses its x, and a null key means the first element, or -1 if the array is
    // empty.
    const Case cases[] = {
        { gmVariable( 2 ), 3, 2 },       { gmVariable( 3 ), 3, -1 },        { gmVariable( -1 ), 3, -1 },
        { gmVariable( 1.9f ), 3, 1 },    { gmVariable( -0.5f ), 3, 0 },     { gmVariable( -1.0f ), 3, -1 },
        { gmVariable( nan ), 3, -1 },    { gmVariable( 1e30f ), 3, -1 },    { gmVariable( -1e30f ), 3, -1 },
        { gmVariable( 2.5f, 0.0f, 0.0f ), 3, 2 }, { gmVariable( nan, 0.0f, 0.0f ), 3, -1 },
        { gmVariable(), 3, 0 },          { gmVariable(), 0, -1 },
    };
    for ( const Case& c : cases )
        EXPECT_EQ( gm_debug::arrayIndex( c.key, c.count ), c.index ) << c.key.GetDebugString( &m_machine );
}

TEST_F( GmObjectBrowserTest, DefaultTextIsFormattedAndBounded )
{
    RunScript( "global w = vector4( 1, 2, 3, 4 );" );
    const std::string long_text( 600, 'a' );
    SetGlobal( "long", gmVariable( m_machine.AllocStringObject( long_text.c_str() ) ) );
    char text[GmInspectorObject::kTextSize];
    // Fills the buffer with non-zero bytes, so a missing terminator would show as extra characters
    // in the comparison below.
    std::memset( text, 'x', sizeof( text ) );
    gm_debug::setupDefaultText( Global( "long" ), text, int( sizeof( text ) ) );
    // strnlen keeps the read inside the buffer. The 600 characters must be cut to the buffer size
    // less one, which leaves room for the terminator.
    EXPECT_EQ( std::string( text, strnlen( text, sizeof( text ) ) ), long_text.substr( 0, sizeof( text ) - 1 ) );
    gm_debug::setupDefaultText( Global( "w" ), text, int( sizeof( text ) ) );
    EXPECT_STREQ( text, "1.000000,2.000000,3.000000,4.000000" );
    gm_debug::setupDefaultText( gmVariable( 1.0f, 2.0f, 3.0f ), text, int( sizeof( text ) ) );
    EXPECT_STREQ( text, "1.000000,2.000000,3.000000" );
    gm_debug::setupDefaultText( gmVariable(), text, int( sizeof( text ) ) );
    // A null value leaves the buffer as it was, so the vector's text from the call before is still
    // there.
    EXPECT_STREQ( text, "1.000000,2.000000,3.000000" );
}

TEST_F( GmObjectBrowserTest, AnInspectorOnAnIntShowsItsTextAndNoMembers )
{
    // An int has no members and, opened directly from a script, no parent to store into. The
    // window therefore draws only its text, without an apply button.
    RunScript( "Z.NewInspectorWindow( 5, \"five\" );" );
    ASSERT_EQ( s_windows.size(), 1u );
    GmInspectorObject& window = *s_windows[0];
    EXPECT_EQ( window.inspectedName(), "five" );
    EXPECT_EQ( DrawnTexts( window ), std::vector<std::string>{ "5" } );
}

TEST_F( GmObjectBrowserTest, TheDrawnViewsShowTheirWidgets )
{
    // The std::string is needed because two plain character pointers cannot be added.
    RunScript( kTable + std::string( "t.arr[1] = 4;" ) );
    GmInspectorObject& list = Open( "t", "T" );
    // The steps open windows 1 to 3 for the array, the string and the function; window 0 keeps
    // showing the table.
    list.stepInto( Member( list, "arr" ) );
    list.stepInto( Member( list, "alphabet" ) );
    list.stepInto( Member( list, "f" ) );
    EXPECT_EQ( DrawnTexts( list ), std::vector<std::string>{} ); // a table lists in the child pane
    EXPECT_EQ( DrawnTexts( *s_windows[1] ),
               ( std::vector<std::string>{ "0 [null: null]", "1 [int: 4]", "2 [null: null]" } ) );
    // A value view draws the editable text, the value's debug string and the button. The function
    // view below has no editable text.
    EXPECT_EQ( DrawnTexts( *s_windows[2] ),
               ( std::vector<std::string>{ "abc", "string: abc", "apply" } ) );
    EXPECT_EQ( DrawnTexts( *s_windows[3] ), ( std::vector<std::string>{ "function: __unknown()", "apply" } ) );
}

TEST_F( GmObjectBrowserTest, ClickingAMemberButtonOpensItsWindow )
{
    RunScript( "global a = array( 2 ); a[1] = 7;" );
    GmInspectorObject& window = Open( "a", "A" );
    SIMGUI::LayoutManager::s_me.under_mouse = common::WeakHandle<SIMGUI::Pane>( &window );
    // The first frame only serves to find out where the label is placed. Its position is copied
    // out before end(), while the queue is still being read.
    window.begin();
    window.draw();
    const std::vector<SIMGUI::Font_Out::Param>& queued = window.font.queued();
    const auto label = std::find_if( queued.begin(), queued.end(),
                                     []( const SIMGUI::Font_Out::Param& p ) { return p.text == "1 [int: 7]"; } );
    ASSERT_NE( label, queued.end() );
    // One unit in from the label's corner, so the point lies within the button and not on its
    // edge.
    const int x = int( label->x ) + 1;
    const int y = int( label->y ) + 1;
    window.end();
    // A click takes two frames, one with the button down and one with it released.
    for ( const bool down : { true, false } )
    {
        // Moves the current mouse state to the previous one. It has to run before the new state is
        // set, or the change from down to up would not be seen.
        SIMGUI::tick_input_state();
        SIMGUI::set_mouse_pos( x, y );
        SIMGUI::left_mouse_down( down );
        window.begin();
        window.draw();
        window.end();
    }
    ASSERT_EQ( s_windows.size(), 2u );
    EXPECT_EQ( s_windows[1]->inspectedName(), "A->1" );
    EXPECT_EQ( s_windows[1]->key().GetInt(), 1 );
    EXPECT_STREQ( s_windows[1]->text, "7" );
}

// For a function member, apply() calls the function instead of storing anything, and does so on
// each call.
TEST_F( GmObjectBrowserTest, ApplyRunsAFunctionMember )
{
    RunScript( "global ran = 0; global t = table( f = function() { global ran; ran += 1; } );" );
    GmInspectorObject& window = Open( "t", "T" );
    window.stepInto( Member( window, "f" ) );
    s_windows.back()->apply();
    s_windows.back()->apply();
    EXPECT_EQ( GlobalInt( "ran" ), 2 );
}

TEST_F( GmObjectBrowserTest, NewInspectorWindowChecksItsName )
{
    // The name is checked before a window is made, so the refused call leaves the list empty.
    ExpectErrorStops( "Z.NewInspectorWindow( table(), 42 );", "expecting param 1 (name) as string" );
    EXPECT_TRUE( s_windows.empty() );
    // The name may be left out and is then empty; only a value of another type is refused.
    EXPECT_EQ( RunScript( "Z.NewInspectorWindow( table() );" ), "" );
    ASSERT_EQ( s_windows.size(), 1u );
    EXPECT_EQ( s_windows[0]->inspectedName(), "" );
    EXPECT_EQ( SIMGUI::LayoutManager::s_me.layouts.size(), 1u );
}

TEST_F( GmObjectBrowserTest, WindowsKeepTheirValuesAndHistoryAlive )
{
    // No script variable refers to this table, so the window alone has to keep it from the
    // collector.
    RunScript( "Z.NewInspectorWindow( table( a = table( b = \"deep\" ) ), \"T\" );" );
    GmInspectorObject& window = *s_windows[0];
    m_machine.CollectGarbage( true );
    m_machine.CollectGarbage( true );
    // Allocates fifty small tables so that storage freed by mistake would be reused and the
    // listing below would come out wrong.
    RunScript( "local i = 0; while ( i < 50 ) { local x = table( a = 1, b = 2 ); i += 1; }" );
    EXPECT_EQ( Listed( window ), std::vector<std::string>{ "a=a : table" } );
    // Steps in place, so the outer table is now reachable only through the window's history, which
    // has to keep it alive as well.
    HoldKey( kLeftShift, false );
    window.stepInto( Member( window, "a" ) );
    window.stepInto( Member( window, "b" ) );
    m_machine.CollectGarbage( true );
    m_machine.CollectGarbage( true );
    EXPECT_STREQ( gm_debug::getDisplayValue( window.object(), window.key() ).GetCStringSafe(), "deep" );
    EXPECT_TRUE( window.stepBack() );
    EXPECT_TRUE( window.stepBack() );
    EXPECT_EQ( Listed( window ), std::vector<std::string>{ "a=a : table" } );
}

TEST_F( GmObjectBrowserTest, AClosedWindowLeavesTheWindowList )
{
    RunScript( "Z.NewInspectorWindow( 1, \"one\" ); Z.NewInspectorWindow( 2, \"two\" );" );
    // Clearing the flag only marks the window closed; the manager's draw on the next line is what
    // takes it out of s_windows.
    s_windows[0]->close_box = 0;
    SIMGUI::LayoutManager::s_me.draw();
    ASSERT_EQ( s_windows.size(), 1u );
    EXPECT_EQ( s_windows[0]->inspectedName(), "two" );
}

} // namespace
