// The raw input functions called from scripts, against a framework mouse fed frame by frame and
// a framework keyboard whose records the test writes: the block and disabled flags, the button
// and key names, the right-Alt chord, results that are no value, and the argument errors.

#include "input/script/InputFunctions.h"

#include "host/NimbusApp.h"
#include "input/script/KeyboardShortcut.h"
#include "input/state/Keyboard.h"
#include "input/state/Mouse.h"
#include "script/ScriptRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class InputFunctionsTest : public ::testing::Test, public ScriptRunner
{
protected:
    InputFunctionsTest()
    {
        nimbus_input::Init( m_machine );
        framework::GetMouse() = framework::Mouse();
        framework::Keyboard::_single_keyboard = framework::Keyboard();
    }
    ~InputFunctionsTest() override
    {
        framework::GetMouse() = framework::Mouse();
        framework::Keyboard::_single_keyboard = framework::Keyboard();
    }

    // One frame of the main loop: the buttons (left, middle, right) and the position, then idle.
    static void MouseFrame( bool left, bool middle, bool right, int x = 0, int y = 0 )
    {
        framework::Mouse& mouse = framework::GetMouse();
        mouse.mouseFunc( framework::Mouse::kLeft, left ? 1 : 0 );
        mouse.mouseFunc( framework::Mouse::kMiddle, middle ? 1 : 0 );
        mouse.mouseFunc( framework::Mouse::kRight, right ? 1 : 0 );
        mouse.motionFunc( x, y );
        mouse.idle();
    }
    static framework::Keyboard::Key_s& Key( int code )
    {
        return framework::Keyboard::_single_keyboard.keys[code];
    }
};

TEST_F( InputFunctionsTest, RegistersTheFiveFunctionsInZ )
{
    for ( const char* name : { "Mouse", "MouseAnyPressed", "Keyboard", "KeyboardAnyPressed", "SResponse" } )
        EXPECT_EQ( Evaluate( std::string( "Z." ) + name ).m_type, GM_FUNCTION ) << name;
}

TEST_F( InputFunctionsTest, MouseButtonsByName )
{
    MouseFrame( false, true, false );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"press\", \"MIDDLE\" )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"down\", \"MIDDLE\" )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"down\", \"RIGHT\" )" ), 0 );
    // A name that is not in the table tests the left button.
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"press\", \"middle\" )" ), 0 );
    MouseFrame( true, true, false );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"press\", \"middle\" )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"press\", \"MIDDLE\" )" ), 0 );
    MouseFrame( false, false, false );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"release\", \"LEFT\" )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"release\", \"MIDDLE\" )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"release\", \"RIGHT\" )" ), 0 );
}

// The script block flag hides presses and held buttons, but not releases or movement.
TEST_F( InputFunctionsTest, ScriptBlockGatesPressAndDownOnly )
{
    framework::GetMouse().setScriptBlocked( true );
    MouseFrame( true, false, false );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"press\", \"LEFT\" )" ), 0 );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"down\", \"LEFT\" )" ), 0 );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"activity\", 0.5 )" ), 0 );
    EXPECT_TRUE( Evaluate( "Z.MouseAnyPressed()" ).IsNull() );
    MouseFrame( false, false, false, 3, 0 );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"release\", \"LEFT\" )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"activity\", 2.5 )" ), 1 );

    framework::GetMouse().setScriptBlocked( false );
    MouseFrame( true, false, false, 3, 0 );
    EXPECT_EQ( EvaluateInt( "Z.MouseAnyPressed()" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"activity\", 100 )" ), 1 );
}

// A played mouse answers until the next idle; its edges and movement follow the played frames,
// starting from the live mouse, and a second play in one frame replaces the first.
TEST_F( InputFunctionsTest, APlayedMouseAnswersForTheRestOfItsFrame )
{
    const char* const kState =
        "\"\" + Z.Mouse( \"x\" ) + Z.Mouse( \"dx\" ) + Z.Mouse( \"press\", \"LEFT\" ) +"
        "Z.Mouse( \"down\", \"LEFT\" ) + Z.Mouse( \"release\", \"LEFT\" )";
    const bool left[3] = { true, false, false };
    const bool none[3] = {};
    framework::Mouse& mouse = framework::GetMouse();
    MouseFrame( false, false, false, 10 );
    mouse.play( 4, 0, left );
    EXPECT_STREQ( Evaluate( kState ).GetCString(), "4.000000-6.000000110" );
    mouse.play( 4, 0, left );
    EXPECT_STREQ( Evaluate( kState ).GetCString(), "4.000000-6.000000110" ) << "played twice in a frame";
    MouseFrame( false, false, false, 10 );
    mouse.play( 9, 0, left );
    EXPECT_STREQ( Evaluate( kState ).GetCString(), "9.0000005.000000010" );
    MouseFrame( true, false, false, 10 );
    mouse.play( 9, 0, none );
    EXPECT_STREQ( Evaluate( kState ).GetCString(), "9.0000000.000000001" );
    MouseFrame( true, false, false, 10 );
    EXPECT_STREQ( Evaluate( kState ).GetCString(), "10.0000000.000000010" ) << "live again";
}

TEST_F( InputFunctionsTest, MousePositionAndMovement )
{
    MouseFrame( false, false, false, 10, 20 );
    MouseFrame( false, false, false, 7, 26 );
    EXPECT_EQ( EvaluateFloat( "Z.Mouse( \"x\" )" ), 7.0f );
    EXPECT_EQ( EvaluateFloat( "Z.Mouse( \"y\" )" ), 26.0f );
    EXPECT_EQ( EvaluateFloat( "Z.Mouse( \"dx\" )" ), -3.0f );
    EXPECT_EQ( EvaluateFloat( "Z.Mouse( \"dy\" )" ), 6.0f );
    EXPECT_EQ( Evaluate( "Z.Mouse( \"xy\" )" ).m_type, GM_VEC3 );
    EXPECT_EQ( GlobalVector( "g_answer" ), ( std::vector<float>{ 7.0f, 26.0f, 0.0f } ) );
    // Activity: a movement above the threshold on either axis, or a button down.
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"activity\", 5.5 )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"activity\", 6.0 )" ), 0 );
    MouseFrame( false, false, true, 7, 26 );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"activity\", 6.0 )" ), 1 );

    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"speed\", 2 )" ), 0 );
    EXPECT_EQ( framework::GetMouse().speed(), 2.0f );
    EXPECT_EQ( EvaluateInt( "Z.Mouse( \"speed\", 0.25 )" ), 0 );
    EXPECT_EQ( framework::GetMouse().speed(), 0.25f );
}

TEST_F( InputFunctionsTest, MouseAnyPressedIsNoValueWithoutAPress )
{
    EXPECT_TRUE( Evaluate( "Z.MouseAnyPressed()" ).IsNull() );
    EXPECT_EQ( EvaluateInt( "Z.MouseAnyPressed() == null" ), 1 );
    MouseFrame( false, false, true );
    EXPECT_EQ( EvaluateInt( "Z.MouseAnyPressed()" ), 1 );
    MouseFrame( false, false, true );
    EXPECT_TRUE( Evaluate( "Z.MouseAnyPressed()" ).IsNull() );
}

TEST_F( InputFunctionsTest, KeyboardReadsKeysByName )
{
    Key( 65 ) = { true, 4, true, false };
    Key( 55 ) = { true, 2, false, false };
    Key( 124 ) = { false, 0, false, true };
    Key( 0 ) = { true, 9, false, false };
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"press\", \"A\" )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"press\", \"a\" )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"downCounter\", \"a\" )" ), 4 );
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"down\", \"7\" )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"press\", \"7\" )" ), 0 );
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"release\", \"F13\" )" ), 1 );
    // A name that is not in the table reads key 0.
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"downCounter\", \"NOSUCHKEY\" )" ), 9 );
    EXPECT_EQ( EvaluateInt( "Z.KeyboardAnyPressed()" ), 1 );

    // A disabled keyboard hides presses and held keys, but not releases or counters.
    framework::Keyboard::_single_keyboard.disabled = true;
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"press\", \"A\" )" ), 0 );
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"down\", \"A\" )" ), 0 );
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"release\", \"F13\" )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"downCounter\", \"A\" )" ), 4 );
    EXPECT_TRUE( Evaluate( "Z.KeyboardAnyPressed()" ).IsNull() );
}

TEST_F( InputFunctionsTest, UnfedKeyboardReportsNoKey )
{
    EXPECT_TRUE( Evaluate( "Z.KeyboardAnyPressed()" ).IsNull() );
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"down\", \"ESCAPE\" )" ), 0 );
}

// Left Alt with left Shift answers for right Alt when right Alt itself answers 0.
TEST_F( InputFunctionsTest, RightAltChord )
{
    constexpr int kLeftShift = 160, kLeftAlt = 164, kRightAlt = 165;
    const struct
    {
        framework::Keyboard::Key_s alt, shift;
        int press, down, release;
    } cases[] = {
        { { true, 1, true, false }, { true, 5, false, false }, 1, 1, 0 },  // Alt pressed, Shift held
        { { true, 1, true, false }, { true, 1, true, false }, 1, 1, 0 },   // both pressed
        { { true, 5, false, false }, { true, 1, true, false }, 1, 1, 0 },  // Shift pressed, Alt held
        { { true, 5, false, false }, { true, 5, false, false }, 0, 1, 0 }, // both held
        { { true, 1, true, false }, {}, 0, 0, 0 },                         // Alt alone
        { { false, 0, false, true }, { false, 0, false, true }, 0, 0, 1 }, // both released
        { { false, 0, false, true }, { true, 5, false, false }, 0, 0, 0 }, // Alt released alone
    };
    for ( const auto& c : cases )
    {
        Key( kLeftAlt ) = c.alt;
        Key( kLeftShift ) = c.shift;
        const int index = int( &c - cases );
        EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"press\", \"RMENU\" )" ), c.press ) << index;
        EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"down\", \"RMENU\" )" ), c.down ) << index;
        EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"release\", \"RMENU\" )" ), c.release ) << index;
        // The chord answers for right Alt only.
        EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"down\", \"RSHIFT\" )" ), 0 ) << index;
    }

    // Right Alt's own answer stands; a disabled keyboard gives no chord press or down.
    Key( kLeftAlt ) = {};
    Key( kLeftShift ) = {};
    Key( kRightAlt ) = { true, 1, true, false };
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"press\", \"RMENU\" )" ), 1 );
    Key( kRightAlt ) = {};
    Key( kLeftAlt ) = { true, 1, true, false };
    Key( kLeftShift ) = { true, 1, true, false };
    framework::Keyboard::_single_keyboard.disabled = true;
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"press\", \"RMENU\" )" ), 0 );
    EXPECT_EQ( EvaluateInt( "Z.Keyboard( \"down\", \"RMENU\" )" ), 0 );
}

TEST_F( InputFunctionsTest, SResponseTakesIntsAndFloats )
{
    EXPECT_EQ( EvaluateFloat( "Z.SResponse( 0 )" ), 0.0f );
    EXPECT_NEAR( EvaluateFloat( "Z.SResponse( 0.6 )" ), 0.3f, 1e-6f );
    EXPECT_EQ( EvaluateFloat( "Z.SResponse( 2 )" ), 1.0f );
    EXPECT_EQ( EvaluateFloat( "Z.SResponse( -1 )" ), -1.0f );
    EXPECT_NEAR( EvaluateFloat( "Z.SResponse( -0.3 )" ), -0.2875f, 1e-6f );
}

TEST_F( InputFunctionsTest, BadArgumentsEndTheThread )
{
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "Z.SResponse( \"x\" );", "expecting param 0 (x) as float or int" },
        { "Z.SResponse();", "expecting param 0 (x) as float or int" },
        { "Z.Mouse( \"speed\", \"fast\" );", "expecting param 1 (speed) as float or int" },
        { "Z.Mouse( \"wheel\" );", "Z.Mouse: invalid string wheel" },
        { "Z.Keyboard( \"held\", \"A\" );", "Z.Keyboard: invalid string held" },
        // Commands and names that are not strings are never read as strings.
        { "Z.Mouse( 3 );", "expecting param 0 (command) as string" },
        { "Z.Mouse();", "expecting param 0 (command) as string" },
        { "Z.Mouse( \"press\", 0 );", "expecting param 1 (button) as string" },
        { "Z.Mouse( \"activity\", \"LEFT\" );", "expecting param 1 (threshold) as float or int" },
        { "Z.Keyboard( null, \"A\" );", "expecting param 0 (command) as string" },
        { "Z.Keyboard( \"press\", 65 );", "expecting param 1 (key) as string" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
}

class HostApp_c : public NimbusApp
{
public:
    HostApp_c() : NimbusApp( 0, nullptr ) {}
    int GetLanguage() override { return 0; }
    void start_gm() override {}
};

// The host's script machine has the functions once it is built.
TEST( InputFunctionsHostTest, TheHostRegistersThem )
{
    HostApp_c app;
    app.init();
    ASSERT_EQ( app.exec_gm( "global g_response = Z.SResponse( 0.6 ); global g_x = Z.Mouse( \"x\" );" ), 0 );
    gmMachine* machine = app.GetMachine();
    EXPECT_EQ( machine->GetGlobals()->Get( machine, "g_response" ).m_type, GM_FLOAT );
    EXPECT_EQ( machine->GetGlobals()->Get( machine, "g_x" ).m_type, GM_FLOAT );
    app.shutdown();
}

TEST( KeyboardShortcutTest, ParseTakesTheKeyAndClearsTheModifiers )
{
    nimbus_input::KeyboardShortcut shortcut;
    shortcut.modifiers = 0x20000;
    EXPECT_TRUE( shortcut.parse( "F5" ) );
    EXPECT_EQ( shortcut.key, 116 );
    EXPECT_EQ( shortcut.modifiers, 0 );
    EXPECT_TRUE( shortcut.parse( "NOT A KEY" ) );
    EXPECT_EQ( shortcut.key, 0 );
}

} // namespace
