// The developer GUI's script interface: the types Layout, LayoutColorSet and DataArray and the
// SIMGUI* functions, run by scripts over the recording null device.

#include "devtools/Data_Array.h"
#include "devtools/GM_Layout.h"
#include "devtools/InlineRecorder.h"
#include "devtools/gm_simgui.h"
#include "devtools/simgui_slider.h"
#include "graphics/DrawBundles.h"
#include "render/ScriptRenderFixture.h"
#include "script/support/StrongWrapper.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

using SIMGUI::GM_Layout;
using SIMGUI::Layout;
using SIMGUI::LayoutManager;

namespace
{

// Gives each test a machine with the GUI functions registered and returns the shared GUI state to
// its defaults afterwards.
class GuiScriptTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        gm_simgui_init( m_machine );
    }
    void TearDown() override
    {
        // Layouts go first, then the font, then the device that the base class owns, each before
        // the thing it depends on.
        ResetGui();
        SIMGUI::shutdown(); // the debug font, made on this test's device
        ScriptRenderFixture::TearDown();
    }
    static void ResetGui()
    {
        // Assigning a new manager lets go of all registered layouts and of the modal one.
        LayoutManager::s_me = LayoutManager();
        SIMGUI::s_active = SIMGUI::ID();
        SIMGUI::s_color_set.clear();
        SIMGUI::s_left_mouse_button_cur_down = SIMGUI::s_left_mouse_button_prev_down = false;
        SIMGUI::s_mouse_x = SIMGUI::s_mouse_y = SIMGUI::s_prev_mouse_x = SIMGUI::s_prev_mouse_y = 0;
    }

    // Unwraps the layout a global holds. GetUserSafe gives null when the global is of another
    // type, and the cast passes that null on.
    GM_Layout* LayoutOf( const char* global )
    {
        return static_cast<GM_Layout*>( Global( global ).GetUserSafe( StrongWrapper<GM_Layout>::s_type_id ) );
    }
    // Runs source in a death test, its printed errors going where the test reads them.
    static void RunPrinting( GuiScriptTest& test, const std::string& source )
    {
        // A death test matches its pattern against the child process's standard error, while the
        // script's messages are printed to standard output. Sending the one to the other happens
        // in the child only, so the parent's output is unchanged.
        dup2( STDERR_FILENO, STDOUT_FILENO );
        test.RunScript( source );
    }
};

// A window at (10, 10), 200 x 100, whose callback is body with `this` the table t.
const char* const kWindow = "global t = table( hits = 0 );"
                            "global w = Z.NewLayout( 10, 10, 200, 100, t, function() { %s } );";

// Puts the body into kWindow at its %s. The buffer holds 2047 characters and anything longer is
// cut off, so bodies have to stay short. Percent signs in the body are harmless, as it is an
// argument and not the format.
std::string Window( const std::string& body )
{
    char text[2048];
    std::snprintf( text, sizeof( text ), kWindow, body.c_str() );
    return text;
}

// The same window without title, edge, background and clip: its widgets draw alone.
std::string BareWindow( const std::string& body )
{
    // The switches run after the window is made and before any draw, so a recorded frame contains
    // widget shapes only.
    return Window( body ) +
           "w.EnableTitle( 0 ); w.EnableEdge( 0 ); w.EnableBackground( 0 ); w.EnableClip( 0 );";
}

// The widths (second corner x minus first) of the quads drawn, and the number of lines.
struct Shapes_s
{
    // Signed widths: a quad whose third vertex lies left of its first gives a negative number,
    // which the colour slider test relies on.
    std::vector<float> quadWidths;
    int lines = 0;
};
Shapes_s Shapes( const std::vector<InlineDraw_s>& draws )
{
    Shapes_s shapes;
    for ( const InlineDraw_s& draw : draws )
    {
        // Vertices 0 and 2 are opposite corners, and component 0 is x. Draws of other primitives,
        // such as text triangles, are left out.
        if ( draw.primitive == kel::kQuads )
            shapes.quadWidths.push_back( draw.at( 2, 0 ) - draw.at( 0, 0 ) );
        // Counts line draws, not segments: a draw with several segments adds one.
        shapes.lines += draw.primitive == kel::kLines ? 1 : 0;
    }
    return shapes;
}

} // namespace

// A name missing from Z evaluates to null, whose type is not GM_FUNCTION, so the failure names the
// function that was not registered.
TEST_F( GuiScriptTest, EveryFunctionAndConstructorIsInZ )
{
    for ( const char* name : { "NewLayoutColorSet",
                               "SIMGUIPushColorSet",
                               "SIMGUIPopColorSet",
                               "NewDataArray",
                               "NewLayout",
                               "NewChildLayout",
                               "SIMGUILayoutUnderMouse",
                               "SIMGUIGetModalLayout",
                               "SIMGUISliderFloat",
                               "SIMGUISliderInt",
                               "SIMGUISliderXYZW",
                               "SIMGUILogSlider",
                               "SIMGUICheckBox",
                               "SIMGUIText",
                               "SIMGUIButton",
                               "SIMGUIColorDirect",
                               "SIMGUIInputColorHex",
                               "SIMGUIInputText",
                               "SIMGUITexture",
                               "SIMGUISeparator",
                               "SIMGUIClearFocus",
                               "SIMGUIRequestFocusHere",
                               "SIMGUISameLine",
                               "SIMGUISetCursor",
                               "SIMGUISetCursorX",
                               "SIMGUISetCursorY",
                               "SIMGUIGetCursorX",
                               "SIMGUIGetCursorY",
                               "SIMGUIGetLayoutWidth",
                               "SIMGUIGetLayoutHeight",
                               "SIMGUISetScrollFocusHere" } )
        EXPECT_EQ( Evaluate( std::string( "typeId( Z." ) + name + " )" ).GetInt(), GM_FUNCTION ) << name;
    // Initialisation also records the machine in a global, which the test with a second machine
    // has to put back.
    EXPECT_EQ( SIMGUI::g_PMachine, &m_machine );
}

TEST_F( GuiScriptTest, LayoutsAreRegisteredAndCarryTheirSettings )
{
    // Resizes to a negative width and switches several settings, then makes a modal window, by the
    // 1 in the seventh argument, and a child layout, so that the three kinds can be compared.
    ASSERT_EQ( RunScript( Window( "" ) +
                          "w.SetName( \"tools\" ); global name = w.GetName();"
                          "global closeBefore = w.IsClose(); w.EnableCloseButton();"
                          "global closeAfter = w.IsClose();"
                          "w.EnableTitle( 0 ); w.EnableEdge( 0 ); w.SetVertical( 0 );"
                          "w.EnableAutoResize( 1 ); w.Resize( -5, 40 ); w.Move( 3, 4 );"
                          "global x = w.GetX(); global h = w.GetHeight(); global width = w.GetWidth();"
                          "global m = Z.NewLayout( 0, 0, 10, 10, null, null, 1 );"
                          "global modal = Z.SIMGUIGetModalLayout();"
                          "global c = Z.NewChildLayout( 1, 2, 3, 4, null, null );" ),
               "" );
    GM_Layout* window = LayoutOf( "w" );
    ASSERT_NE( window, nullptr );
    EXPECT_STREQ( Global( "name" ).GetCString(), "tools" );
    EXPECT_EQ( GlobalInt( "closeBefore" ), 0 );
    EXPECT_EQ( GlobalInt( "closeAfter" ), 1 );
    // Starting from 0x1DF, the cleared bits leave 0x1C9 and the added one gives 0x11C9. Comparing
    // the whole word also shows that no other flag was touched.
    EXPECT_EQ( window->flags, ( 0x1DFu & ~0x16u ) | 0x1000u );
    EXPECT_EQ( GlobalInt( "x" ), 3 );
    // The negative width of -5 is raised to 0, while the height of 40 is taken as given.
    EXPECT_EQ( GlobalInt( "width" ), 0 );
    EXPECT_EQ( GlobalInt( "h" ), 40 );

    const auto& layouts = LayoutManager::s_me.layouts;
    // Only the two top-level layouts are registered. The child is not, since it is drawn by its
    // parent's callback.
    ASSERT_EQ( layouts.size(), 2u );
    EXPECT_EQ( layouts[0].get(), window );
    EXPECT_EQ( LayoutOf( "modal" ), LayoutOf( "m" ) );
    // A child starts with other flags than a window: 0x1DF with these bits cleared is 0x91, and
    // the added bits make it 0x10B1.
    EXPECT_EQ( LayoutOf( "c" )->flags, ( 0x1DFu & ~0x14Eu ) | 0x1020u );
    // No mouse position has been processed, so there is no layout to return.
    EXPECT_TRUE( Evaluate( "Z.SIMGUILayoutUnderMouse()" ).IsNull() );

    EXPECT_EQ( RunScript( "m.Release(); w.Release();" ), "" );
    EXPECT_TRUE( Evaluate( "Z.SIMGUIGetModalLayout()" ).IsNull() );
    // Release empties the manager's entry but does not remove it, so code that walks the list has
    // to expect null handles. The reference taken above still sees the manager's own vector.
    EXPECT_EQ( layouts[0].get(), nullptr );
}

TEST_F( GuiScriptTest, DrawRunsTheCallbackInsideTheOpenLayout )
{
    ASSERT_EQ(
        RunScript(
            Window( "this.hits += 1; global open = Z.SIMGUIGetLayoutWidth();"
                    "Z.SIMGUIText( \"ab\" ); global y = Z.SIMGUIGetCursorY();"
                    "Z.SIMGUISameLine(); global sx = Z.SIMGUIGetCursorX(); global sy = Z.SIMGUIGetCursorY();"
                    "Z.SIMGUISetCursorY( 9 ); global cy = Z.SIMGUIGetCursorY();"
                    "global height = Z.SIMGUIGetLayoutHeight();"
                    "Z.SIMGUISetCursor( 5, 7 ); global x = Z.SIMGUIGetCursorX();"
                    "Z.SIMGUISeparator(); Z.SIMGUIRequestFocusHere(); Z.SIMGUISetScrollFocusHere();" ) +
            "w.Draw(); w.Draw(); w.SetMinimized( 1 ); w.Draw();"
            "global minimized = w.IsMinimized();" ),
        "" );
    // The window is drawn three times but the callback runs twice, because a minimised window
    // skips it. The globals below therefore hold the values of the second draw.
    EXPECT_EQ( Evaluate( "t.hits" ).GetInt(), 2 );
    EXPECT_EQ( GlobalInt( "open" ), 200 );
    // After a text the cursor moves down to y 26 in vertical flow; SIMGUISameLine then puts it
    // back to y 0, at x 28, to the right of that text.
    EXPECT_EQ( GlobalInt( "y" ), 26 );
    EXPECT_EQ( GlobalInt( "sx" ), 28 ) << "beside the text in vertical flow";
    EXPECT_EQ( GlobalInt( "sy" ), 0 );
    EXPECT_EQ( GlobalInt( "cy" ), 9 );
    // Of the window's height of 100, the title bar takes 22.
    EXPECT_EQ( GlobalInt( "height" ), 78 ) << "the client height below the title bar";
    EXPECT_EQ( GlobalInt( "x" ), 5 );
    EXPECT_EQ( GlobalInt( "minimized" ), 1 );
    // The layout stack is balanced again after the draws; a layout left open would catch the
    // widgets of later callers.
    EXPECT_EQ( Layout::GetCurrent(), nullptr );
    EXPECT_EQ( LayoutOf( "w" )->x, 10 ) << "the home rectangle is back";
}

// Widgets and cursor functions work on the layout at the top of the stack. Called outside a Draw
// there is none, and each has to stop the script with a message instead of reading a missing
// layout.
TEST_F( GuiScriptTest, WidgetAndCursorCallsWithoutAnOpenLayoutAreRefused )
{
    for ( const char* call : { "Z.SIMGUIText( \"a\" );",
                               "Z.SIMGUIButton( \"b\" );",
                               "Z.SIMGUICheckBox( 1, \"c\" );",
                               "Z.SIMGUISliderFloat( 1, 0, 2, \"s\" );",
                               "Z.SIMGUISliderInt( 1, 0, 2, \"s\" );",
                               "Z.SIMGUILogSlider( 1, 0, 2, \"s\" );",
                               "Z.SIMGUISliderXYZW( vector3( 1, 2, 3 ), \"v\" );",
                               "Z.SIMGUIColorDirect( vector3( 1, 2, 3 ), \"c\" );",
                               "Z.SIMGUIInputColorHex( vector3( 1, 2, 3 ), \"l\", \"i\" );",
                               "Z.SIMGUIInputText( \"t\", \"n\" );",
                               "Z.SIMGUISeparator();",
                               "Z.SIMGUIRequestFocusHere();",
                               "Z.SIMGUISameLine();",
                               "Z.SIMGUISetCursor( 1, 2 );",
                               "Z.SIMGUISetCursorX( 1 );",
                               "Z.SIMGUISetCursorY( 1 );",
                               "Z.SIMGUIGetCursorX();",
                               "Z.SIMGUIGetCursorY();",
                               "Z.SIMGUIGetLayoutWidth();",
                               "Z.SIMGUIGetLayoutHeight();",
                               "Z.SIMGUISetScrollFocusHere();",
                               "Z.NewDataArray( 2, 0 ).GUI( 0, 1 );" } )
        ExpectErrorStops( call, "no open layout" );
    // These two do not need a layout, and popping from an empty colour stack is no error either.
    EXPECT_EQ( RunScript( "Z.SIMGUIClearFocus(); Z.SIMGUIPopColorSet();" ), "" );
}

TEST_F( GuiScriptTest, BadArgumentsGiveTheirMessages )
{
    // Each message is only a part of the expected error text, so rows can leave out what earlier
    // ones have already spelled out.
    const struct
    {
        const char* source;
        const char* message;
    } cases[] = {
        { "Z.SIMGUIPushColorSet( 5 );", "Expecting param 0 (colorset) as SIMGUI::GM_ColorSet" },
        { "Z.SIMGUIPushColorSet( Z.NewDataArray( 1, 0 ) );", "as SIMGUI::GM_ColorSet" },
        { "Z.NewDataArray( -1, 0 );", "expecting param 0 (count) as int from 0 to 1048576" },
        { "Z.NewDataArray( 2097152, 0 );", "(count) as int from 0 to" },
        { "Z.NewDataArray( \"3\", 0 );", "(count) as int from 0 to" },
        { "local t = { f = Z.NewLayoutColorSet().SetWhite }; t.f( vector3( 1, 1, 1 ) );",
          "Expecting param (pointer) as SIMGUI::GM_ColorSet" },
        { "local t = { f = Z.NewDataArray( 1, 0 ).PushBackSlideDown }; t.f( 1 );",
          "Expecting param (pointer) as Data_Array" },
        { "local l = Z.NewLayout( 0, 0, 1, 1 ); l.Zero(); l.GetX();",
          "Expecting param (pointer) as SIMGUI::GM_Layout" },
        { "Z.NewLayout( 0, 0, 1, 1 ).Move( 1.5, 2 );", "expecting param 0 (x) as int" },
        { "Z.SIMGUISliderFloat( 1, 0, 2 );", "expecting 4 to 6 params" },
        { "Z.SIMGUISliderInt( 1, 0, 2, \"s\", 1, 2, 3 );", "expecting 4 to 6 params" },
        { "Z.SIMGUILogSlider( 1, 0 );", "expecting 4 or 5 params" },
        { "Z.SIMGUISliderXYZW( vector3( 1, 2, 3 ) );", "expecting 2 or 3 params" },
        { "Z.SIMGUIColorDirect( vector3( 1, 2, 3 ) );", "expecting 2 to 5 params" },
        { "Z.SIMGUISliderFloat( \"x\", 0, 2, \"s\" );", "expecting param 0 (var) as float or int" },
        { "Z.SIMGUISliderFloat( 1, 0, 2, \"s\", 600, \"x\" );",
          "expecting param 5 (_snap_step) as float or int" },
        { "Z.SIMGUISliderInt( 1, 0, 2, \"s\", null );", "expecting param 4 (_width) as float or int" },
        { "Z.SIMGUISliderXYZW( 3, \"v\" );", "expecting param 0 (vec) as vector3 or vector4" },
        { "Z.SIMGUIInputColorHex( 3, \"l\", \"i\" );", "expecting param 0 (vec) as vector3 or vector4" },
        { "Z.SIMGUIText( 3 );", "expecting param 0 (text) as string" },
        { "Z.SIMGUITexture( 3, 1, 1 );", "Expecting param 0 (texture) as zon::Texture2DObject" },
    };
    // Some rows store a method in a plain table and call it from there, which makes the table its
    // "this" and triggers the type check. Another calls Zero() first, after which the layout
    // variable no longer passes as a layout.
    for ( const auto& c : cases )
        ExpectErrorStops( c.source, c.message );
}

TEST_F( GuiScriptTest, ColorSetsAndDataArraysHoldTheirValues )
{
    // SetWhite gets a number instead of a vector and must leave the colour at its default.
    // PushBackSlideDown drops the first value and appends the new one, so the length stays at 3,
    // and an array of length 0 stays empty.
    ASSERT_EQ(
        RunScript( "global s = Z.NewLayoutColorSet(); s.SetActive( vector3( 1, 0, 0 ) ); s.SetWhite( 7 );"
                   "Z.SIMGUIPushColorSet( s );"
                   "global d = Z.NewDataArray( 3, 1.5 ); d.PushBackSlideDown( 2 );"
                   "global e = Z.NewDataArray( 0, 1 ); e.PushBackSlideDown( 2 );" ),
        "" );
    ASSERT_EQ( SIMGUI::s_color_set.size(), 1u );
    // The reference points into the colour stack, so it must be read before the pops below.
    const SIMGUI::ColorSet& set = SIMGUI::s_color_set.back();
    EXPECT_EQ( ( std::vector<float>{ set.active.x, set.active.y, set.active.z } ),
               ( std::vector<float>{ 1, 0, 0 } ) );
    EXPECT_EQ( ( std::vector<float>{ set.white.x, set.normal.x, set.passive.z } ),
               ( std::vector<float>{ 1, 0.5f, 0.25f } ) );
    // GetUserSafe needs the type id under which the arrays were registered in the script.
    const int type = StrongWrapper<Data_Array>::s_type_id;
    EXPECT_EQ( static_cast<Data_Array*>( Global( "d" ).GetUserSafe( type ) )->values,
               ( std::vector<float>{ 1.5f, 1.5f, 2.0f } ) );
    EXPECT_TRUE( static_cast<Data_Array*>( Global( "e" ).GetUserSafe( type ) )->values.empty() );
    // The stack holds one set, so the second pop finds it empty and has to do nothing.
    EXPECT_EQ( RunScript( "Z.SIMGUIPopColorSet(); Z.SIMGUIPopColorSet();" ), "" );
    EXPECT_TRUE( SIMGUI::s_color_set.empty() );
}

TEST_F( GuiScriptTest, VectorEditorsNameTheirComponentsAndRestoreTheFlow )
{
    // Runs one of each editor in a single callback, each with its own name, so that names and
    // results can be checked after one draw.
    ASSERT_EQ(
        RunScript( Window( "global v = Z.SIMGUISliderXYZW( vector3( 0.25, 0.5, 2 ), \"pos\" );"
                           "global hex3 = Z.SIMGUIInputColorHex( vector3( 1, 0.5, 0 ), \"l\", \"hex\" );"
                           "global hex4 = Z.SIMGUIInputColorHex( vector4( 1, 0.5, 0, 1 ), \"l\", \"hex4\" );"
                           "global c = Z.SIMGUIColorDirect( vector4( 0, 1, 0, 1 ), \"col\", 600, 0 );"
                           "global text = Z.SIMGUIInputText( \"abc\", \"field\" );"
                           "global box = Z.SIMGUICheckBox( 5, \"tick\", 0, \"A\" );"
                           "global go = Z.SIMGUIButton( \"go\", \"goid\", \"A\" );"
                           "global log = Z.SIMGUILogSlider( 20, 0, 16, \"log\" );" ) +
                   "w.Draw();" ),
        "" );
    const GM_Layout* window = LayoutOf( "w" );
    // A vector editor adds x, y, z and w to the name it is given. "posw" is there even though the
    // script passed a vector3.
    for ( const char* name :
          { "posx", "posy", "posz", "posw", "colx", "coly", "colz", "col", "hex", "field", "goid", "log" } )
        EXPECT_EQ( window->name_to_index.count( name ), 1u ) << name;
    // The last argument, 0, leaves out the alpha slider, so its name must not be registered.
    EXPECT_EQ( window->name_to_index.count( "colw" ), 0u ) << "no alpha slider";
    // The editors place their parts side by side and have to return the layout to vertical flow;
    // the display of slider values must likewise be on again afterwards.
    EXPECT_EQ( window->flags & Layout::FLAG_VERTICAL, unsigned( Layout::FLAG_VERTICAL ) );
    EXPECT_TRUE( SIMGUI::display_slider_value() );

    EXPECT_EQ( Evaluate( "v[2]" ).GetFloat(), 1.0f ) << "clamped into 0..1";
    EXPECT_EQ( Evaluate( "v[0]" ).GetFloat(), 0.25f );
    EXPECT_EQ( Evaluate( "hex3[3]" ).GetFloat(), 0.0f ) << "a vector3's alpha shows as 00";
    // The colour passes through two hex digits: 0.5 * 255 = 127.5 is cut to 127, so the value
    // comes back as 127/255, slightly below 0.5.
    EXPECT_FLOAT_EQ( Evaluate( "hex3[1]" ).GetFloat(), 127.0f / 255.0f );
    EXPECT_FLOAT_EQ( Evaluate( "hex4[3]" ).GetFloat(), 1.0f );
    EXPECT_FLOAT_EQ( Evaluate( "c[1]" ).GetFloat(), 1.0f );
    EXPECT_STREQ( Global( "text" ).GetCString(), "abc" );
    EXPECT_EQ( GlobalInt( "box" ), 5 ) << "the value as given when not clicked";
    EXPECT_EQ( GlobalInt( "go" ), 0 );
    EXPECT_EQ( GlobalFloat( "log" ), 16.0f ) << "clamped into its range";
}

// The box reacts to the release, not the press, so the click takes two draws with an input tick
// between them.
TEST_F( GuiScriptTest, AClickedCheckBoxGivesItsNewValue )
{
    ASSERT_EQ( RunScript( Window( "global box = Z.SIMGUICheckBox( 5, \"tick\", 0, \"A\" );"
                                  "global go = Z.SIMGUIButton( \"go\", \"goid\", \"A\" );"
                                  "global log = Z.SIMGUILogSlider( 20, 0, 16, \"log\" );" ) +
                          "w.EnableTitle( 0 );" ),
               "" );
    // Widgets react only in the layout under the mouse, which is normally found by the manager and
    // is set by hand here.
    LayoutManager::s_me.under_mouse = common::WeakHandle<SIMGUI::Pane>( LayoutOf( "w" ) );
    // With the title bar off the check box is at the top of the window, and the point lies 5 units
    // in from the window's corner at (10, 10).
    SIMGUI::set_mouse_pos( 15, 15 );
    SIMGUI::left_mouse_down( true );
    ASSERT_EQ( RunScript( "w.Draw();" ), "" );
    EXPECT_EQ( GlobalInt( "box" ), 5 ) << "pressed, not yet released";
    // Makes the pressed state the previous one, so that the second draw sees a release. Without
    // this step the button would seem never to have been down.
    SIMGUI::tick_input_state();
    SIMGUI::left_mouse_down( false );
    ASSERT_EQ( RunScript( "w.Draw();" ), "" );
    // Any value other than 0 counts as ticked, so a click turns 5 into 0.
    EXPECT_EQ( GlobalInt( "box" ), 0 );
}

TEST_F( GuiScriptTest, CallbacksAndThisSurviveTheCollectorWhileOnlyTheManagerHoldsTheLayout )
{
    // The modal window is kept by no script variable, so its table and function are reachable only
    // through the layout. The second one gets numbers in their place, which the collector must not
    // treat as references.
    ASSERT_EQ( RunScript( "Z.NewLayout( 0, 0, 50, 50, table( n = \"kept\" ),"
                          "  function() { global seen = this.n; }, 1 );"
                          "global ints = Z.NewLayout( 0, 0, 50, 50, 3, 4 );" ),
               "" );
    m_machine.CollectGarbage( true );
    m_machine.CollectGarbage( true );
    // Fetches the modal window back from the manager and draws it; the other draw shows that a
    // callback that is no function is simply not called.
    ASSERT_EQ( RunScript( "Z.SIMGUIGetModalLayout().Draw(); Z.NewLayout( 0, 0, 1, 1, 5, 6 ).Draw();" ), "" );
    EXPECT_STREQ( Global( "seen" ).GetCString(), "kept" );
}

TEST_F( GuiScriptTest, LayoutsMayOutliveTheirMachine )
{
    // A second machine, so it can be destroyed while the layout it made lives on.
    auto machine = std::make_unique<gmMachine>();
    gmBindStandardLibraries( machine.get() );
    gm_simgui_init( *machine );
    ASSERT_EQ( machine->ExecuteString( "Z.NewLayout( 0, 0, 9, 9, table(), function() {} );" ), 0 );
    // This handle and the manager's both outlast the machine.
    const common::StrongHandle<Layout> kept = LayoutManager::s_me.layouts.back();
    machine.reset();
    // Destroying the machine has to clear the callback, or a later draw would call a function that
    // no longer exists.
    EXPECT_EQ( static_cast<GM_Layout*>( kept.get() )->callback().m_type, GM_NULL );
    LayoutManager::s_me = LayoutManager();
    // The second machine's initialisation changed this global, which would now point to a
    // destroyed machine.
    SIMGUI::g_PMachine = &m_machine;
}

TEST_F( GuiScriptTest, CallbacksThatDrawTheirOwnLayoutStopTheProgramWithAMessage )
{
    // In this style the child process runs the test again from its start instead of going on from
    // a copy of the running process, which suits a program with threads.
    GTEST_FLAG_SET( death_test_style, "threadsafe" );
    // The callback draws the layout it belongs to while that layout is still open. This ends the
    // program, so it is run in a child process and checked by exit code and message.
    EXPECT_EXIT( RunPrinting( *this, Window( "w.Draw();" ) + "w.Draw();" ),
                 testing::ExitedWithCode( EXIT_FAILURE ),
                 "is open already; a callback cannot draw its own layout" );
}

// Draw has to finish the callback before it closes the layout, so a callback that pauses cannot be
// continued later and the program ends instead.
TEST_F( GuiScriptTest, CallbacksThatYieldOrSleepStopTheProgramWithAMessage )
{
    GTEST_FLAG_SET( death_test_style, "threadsafe" );
    EXPECT_EXIT( RunPrinting( *this, Window( "yield(); global late = 1;" ) + "w.Draw();" ),
                 testing::ExitedWithCode( EXIT_FAILURE ), "yielded, slept or blocked" );
    EXPECT_EXIT( RunPrinting( *this, Window( "sleep( 1 );" ) + "w.Draw();" ),
                 testing::ExitedWithCode( EXIT_FAILURE ), "yielded, slept or blocked" );
}

TEST_F( GuiScriptTest, ChildLayoutsDrawInsideTheirParentsCallback )
{
    // The child is drawn from the parent's callback, so it opens on top of the parent, and its own
    // width is what the inner call reads. Once it closes, the parent is current again.
    ASSERT_EQ( RunScript( "global child = Z.NewChildLayout( 0, 0, 50, 20, null, function() {"
                          "  global inner = Z.SIMGUIGetLayoutWidth(); } );" +
                          Window( "child.Draw(); global after = Z.SIMGUIGetCursorY();" ) + "w.Draw();" ),
               "" );
    EXPECT_EQ( GlobalInt( "inner" ), 50 );
    EXPECT_EQ( GlobalInt( "after" ), 20 ) << "the parent advanced by the child's home height";
    EXPECT_EQ( LayoutManager::s_me.layouts.size(), 1u );
}

TEST_F( GuiScriptTest, IntSlidersTakeAThumbOnlyForNarrowRanges )
{
    // The callback reads g_hi each time it runs, so the same window can be drawn with a narrow and
    // a wide range.
    ASSERT_EQ( RunScript( BareWindow( "global got = Z.SIMGUISliderInt( 3, 0, g_hi, \"s\" );" ) ), "" );
    InlineRecorder recorder;
    ASSERT_EQ( RunScript( "global g_hi = 10; w.Draw();" ), "" );
    // Take() has to hand over only the draws since the last call, or the wide frame below would
    // count these quads too.
    const Shapes_s narrow = Shapes( recorder.Take() );
    EXPECT_EQ( narrow.quadWidths.size(), 2u ) << "the field and the thumb";
    EXPECT_EQ( narrow.lines, 0 );
    ASSERT_EQ( RunScript( "global g_hi = 1000; w.Draw();" ), "" );
    const Shapes_s wide = Shapes( recorder.Take() );
    // The only quad left is the field at its default width of 600; the thumb has given way to the
    // line counted below.
    EXPECT_EQ( wide.quadWidths, std::vector<float>{ 600.0f } );
    EXPECT_EQ( wide.lines, 1 ) << "a line instead of a thumb";
    EXPECT_EQ( GlobalInt( "got" ), 3 );
}

TEST_F( GuiScriptTest, ColorDirectSplitsItsWidthBetweenTheSliders )
{
    ASSERT_EQ( RunScript( BareWindow( "Z.SIMGUIColorDirect( vector3( 0, 0, 0 ), \"c\", g_width, 0 );" ) ),
               "" );
    InlineRecorder recorder;
    // Both widths fit a quarter of the total less 13: 600 / 4 - 13 = 137 and 20 / 4 - 13 = -8. The
    // total is split in four though only three sliders are drawn, and a small total gives a
    // negative width that is not clamped.
    for ( const auto& [width, slider] : { std::pair{ 600, 137.0f }, std::pair{ 20, -8.0f } } )
    {
        ASSERT_EQ( RunScript( "global g_width = " + std::to_string( width ) + "; w.Draw();" ), "" );
        // The first quad is 20 wide whatever the total; the other three are the component sliders.
        EXPECT_EQ( Shapes( recorder.Take() ).quadWidths,
                   ( std::vector<float>{ 20.0f, slider, slider, slider } ) )
            << width;
    }
}
