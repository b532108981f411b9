// The script types Controller and ControllerUnion and the couch co-op and input-name functions,
// over fake devices.

#include "ControllerScriptFixture.h"
#include "script/text/Loc_DB.h"
#include "script/text/Utf16Bytes.h"
#include "script/text/WStringValue.h"

#include <string>

namespace
{

// Key codes as FakeKeyboard_c::down takes them. In the tests below Return drives START, W and D
// the left stick, and the arrow keys both the right stick and the menu actions.
constexpr int kReturn = 28;
constexpr int kLeftAlt = 56;
constexpr int kW = 17;
constexpr int kD = 32;
constexpr int kUp = 200;
constexpr int kRight = 205;

TEST_F( ControllerScriptTest, NamesPickActionsOnTheirFirst15Characters )
{
    // Both devices are newly held in this one frame, so the down state and the pressed edge can be
    // asked for together. A second Frame() would end the edge and turn Pressed( "START" ) to 0.
    m_keyboard->down = { kReturn };
    m_mouse->down = { 0 };
    Frame();
    // MENU_MOUSE_SELECTxyz still finds its action because only MENU_MOUSE_SELE, its first 15
    // characters, takes part in the match. An unknown name answers 0 and raises no error. After
    // one frame DownCounter is 1 for the held START and UpCounter is 1 for the untouched SELECT.
    const struct
    {
        const char* call;
        int expected;
    } cases[] = {
        { "c.Pressed( \"START\" )", 1 },        { "c.Down( \"MENU_SELECT\" )", 1 },
        { "c.WentDown( \"MENU_SELECT\" )", 1 }, { "c.Pressed( \"MENU_MOUSE_SELECTxyz\" )", 1 },
        { "c.IsDown( \"SHIP_FIRE\" )", 1 },     { "c.DirectDown( \"START\" )", 1 },
        { "c.Down( \"NO_SUCH_ACTION\" )", 0 },  { "c.Down( \"SELECT\" )", 0 },
        { "c.DownCounter( \"START\" )", 1 },    { "c.UpCounter( \"SELECT\" )", 1 },
        { "u.Down( \"START\" )", 1 },           { "u.Pressed( \"SHIP_FIRE\" )", 1 },
        { "c1.Down( \"START\" )", 0 },
    };
    // These are script globals because each Evaluate call below refers to them by name. Player 1's
    // c1 must not see the keys that player 0's c and the union u see.
    RunScript( "global c = Z.NewController( 0 ); global c1 = Z.NewController( 1 ); "
               "global u = Z.NewControllerUnion();" );
    for ( const auto& c : cases )
        EXPECT_EQ( Evaluate( c.call ).GetInt(), c.expected ) << c.call;

    // Return stays in the set, yet START has to go up: Alt held with it suppresses the action. The
    // suppression counts as a real release, so Release gives its edge in the same frame.
    m_keyboard->down = { kReturn, kLeftAlt };
    Frame();
    EXPECT_EQ( Evaluate( "c.Down( \"START\" )" ).GetInt(), 0 );
    EXPECT_EQ( Evaluate( "c.Release( \"START\" )" ).GetInt(), 1 );
}

TEST_F( ControllerScriptTest, AxesLiveAndInPlayback )
{
    m_keyboard->down = { kW, kD }; // left stick up (-1 up-down) and right (+1 left-right)
    Frame();
    RunScript( "global c = Z.NewController( 0 );" );
    // In the vectors x is left-right and y is up-down. The trailing minus of "LEFT-" flips only y,
    // so the live ( 1, -1 ) becomes ( 1, 1 ).
    const struct
    {
        const char* call;
        float x, y, z;
    } vectors[] = {
        { "c.Axis( \"LEFT\" )", 1.0f, -1.0f, 0.0f },
        { "c.Axis( \"LEFT-\" )", 1.0f, 1.0f, 0.0f },
        { "c.DirectAxis( \"LEFT\" )", 1.0f, -1.0f, 0.0f },
        { "c.DirectAxis( \"RIGHT\" )", 0.0f, 0.0f, 0.0f },
    };
    for ( const auto& v : vectors )
    {
        // Vector answers are read back from the script global g_answer, so the call has to be
        // evaluated before GlobalVector looks at it.
        Evaluate( v.call );
        EXPECT_EQ( GlobalVector( "g_answer" ), ( std::vector<float>{ v.x, v.y, v.z } ) ) << v.call;
    }
    // With no playback running, Axis answers 0 for the single-axis name LEFT_UD while DirectAxis
    // gives the live -1. An unknown axis name gives the same -1 as LEFT_UD, and the action name
    // SELECT gives 0.
    const struct
    {
        const char* call;
        float value;
    } floats[] = {
        { "c.Axis( \"LEFT_UD\" )", 0.0f },       { "c.DirectAxis( \"LEFT_UD\" )", -1.0f },
        { "c.DirectAxis( \"LEFT_LR\" )", 1.0f }, { "c.DirectAxis( \"NO_SUCH_AXIS\" )", -1.0f },
        { "c.DirectAxis( \"SELECT\" )", 0.0f },
    };
    for ( const auto& f : floats )
        EXPECT_EQ( Evaluate( f.call ).GetFloat(), f.value ) << f.call;

    GM_Controller* controller = Controller( "c" );
    ASSERT_NE( controller, nullptr );
    // Stamping the controller with the machine's current script time is what turns playback on.
    // The entries filled in below count only while that time lasts.
    controller->playbackTime = GM_Controller::Now( m_machine );
    // Index 0 is up-down and index 1 is left-right, the reverse of the vector's order: 0.25 and
    // -0.5 come back from Axis( "LEFT" ) as x -0.5, y 0.25.
    controller->playbackAxes[0] = 0.25f;
    controller->playbackAxes[1] = -0.5f;
    controller->playback[framework::kActionShipFire].down = 1;
    // Pressure is stored as a byte and answered as a fraction, so 255 reads as 1.0 below.
    controller->playback[framework::kActionL1].pressure = 255;
    Evaluate( "c.Axis( \"LEFT\" )" );
    EXPECT_EQ( GlobalVector( "g_answer" ), ( std::vector<float>{ -0.5f, 0.25f, 0.0f } ) );
    Evaluate( "c.Axis( \"LEFT-\" )" );
    EXPECT_EQ( GlobalVector( "g_answer" ), ( std::vector<float>{ -0.5f, -0.25f, 0.0f } ) );
    Evaluate( "c.Axis( \"RIGHT\" )" );
    EXPECT_EQ( GlobalVector( "g_answer" ), ( std::vector<float>{ 0.0f, 0.0f, 0.0f } ) );
    EXPECT_EQ( Evaluate( "c.Axis( \"LEFT_UD\" )" ).GetFloat(), 0.25f );
    EXPECT_EQ( Evaluate( "c.Axis( \"LEFT_LR\" )" ).GetFloat(), -0.5f );
    EXPECT_EQ( Evaluate( "c.Axis( \"RIGHT_UD\" )" ).GetFloat(), 0.0f );
    // The Direct calls bypass the playback: W still gives -1 here although the playback axis holds
    // 0.25, and DirectDown below ignores the played SHIP_FIRE.
    EXPECT_EQ( Evaluate( "c.DirectAxis( \"LEFT_UD\" )" ).GetFloat(), -1.0f );
    EXPECT_EQ( Evaluate( "c.Down( \"SHIP_FIRE\" )" ).GetInt(), 1 );
    EXPECT_EQ( Evaluate( "c.DirectDown( \"SHIP_FIRE\" )" ).GetInt(), 0 );
    EXPECT_FLOAT_EQ( Evaluate( "c.Pressure( \"L1\" )" ).GetFloat(), 1.0f );

    // A later frame's script time ends the playback.
    m_machine.UpdateRunModeGroupTime( 16 );
    // The playback entry for SHIP_FIRE still has down set to 1. The answer falls to 0 only because
    // playbackTime no longer matches the machine's time.
    EXPECT_EQ( Evaluate( "c.Down( \"SHIP_FIRE\" )" ).GetInt(), 0 );
}

// The aim actions are analogue only: the arrow keys move the right stick's axis, and the menu
// actions that the same keys drive are the ones that go down and are pressed.
TEST_F( ControllerScriptTest, ArrowKeysAimAndPressOnlyTheMenuActions )
{
    m_keyboard->down = { kUp, kRight };
    Frame();
    RunScript( "global c = Z.NewController( 0 );" );
    // Up is negative on the up-down axis and right is positive on the left-right one, hence x 1
    // and y -1.
    Evaluate( "c.Axis( \"RIGHT\" )" );
    EXPECT_EQ( GlobalVector( "g_answer" ), ( std::vector<float>{ 1.0f, -1.0f, 0.0f } ) );
    const struct
    {
        const char* action;
        int answer;
    } cases[] = {
        { "SHIP_AIM_UD_NEG", 0 },
        { "SHIP_AIM_LR_POS", 0 },
        { "MENU_UP", 1 },
        { "MENU_RIGHT", 1 },
    };
    for ( const auto& c : cases )
        for ( const char* method : { "Down", "Pressed" } )
            EXPECT_EQ( Evaluate( std::string( "c." ) + method + "( \"" + c.action + "\" )" ).GetInt(),
                       c.answer )
                << method << " " << c.action;
}

TEST_F( ControllerScriptTest, PlaybackStartAlsoFollowsLiveFaceButtons )
{
    m_keyboard->down = { kReturn };
    Frame();
    Frame(); // START held, no longer pressed
    RunScript( "global c = Z.NewController( 0 );" );
    EXPECT_EQ( Evaluate( "c.Pressed( \"START\" )" ).GetInt(), 0 );
    // START's playback entry is left empty, so the 1 that follows comes from the live Return key,
    // which is held but past its pressed edge. SELECT has neither source and stays 0.
    Controller( "c" )->playbackTime = GM_Controller::Now( m_machine );
    EXPECT_EQ( Evaluate( "c.Pressed( \"START\" )" ).GetInt(), 1 );
    EXPECT_EQ( Evaluate( "c.Pressed( \"SELECT\" )" ).GetInt(), 0 );
}

TEST_F( ControllerScriptTest, CouchCoopMethodsFollowConnectedPads )
{
    // Each method is one bit of the mask. Two connected pads give 30 = 2 + 4 + 8 + 16, pad 0 alone
    // gives 4 and pad 1 alone gives 2. Asking for -1 picks the highest bit on offer, 16 in the
    // first row, and fails when the mask is 0.
    const struct
    {
        bool pad0, connected0, pad1;
        int mask, pickedResult, picked, set8;
    } cases[] = {
        { true, true, true, 30, 1, 16, 1 }, { true, true, false, 4, 1, 4, 0 },
        { false, false, true, 2, 1, 2, 0 }, { false, false, false, 0, 0, 0, 0 },
        { true, false, false, 0, 0, 0, 0 },
    };
    for ( const auto& c : cases )
    {
        auto* pad0 = c.pad0 ? new kel_test::FakeGamepad_c() : nullptr;
        if ( pad0 != nullptr )
            pad0->connected = c.connected0;
        m_input.SetGamepad( 0, pad0 );
        m_input.SetGamepad( 1, c.pad1 ? new kel_test::FakeGamepad_c() : nullptr );
        // The fake's connected field reaches the pad only through UpdateDevice, so the mask must
        // not be asked for before this update.
        m_input.Update( 0.0f );
        framework::g_ActiveCouchCoopMethod = 0;
        EXPECT_EQ( Evaluate( "Z.GetAvailableCouchCoopMethods()" ).GetInt(), c.mask );
        EXPECT_EQ( Evaluate( "Z.SetActiveCouchCoopMethod( -1 )" ).GetInt(), c.pickedResult );
        EXPECT_EQ( Evaluate( "Z.GetActiveCouchCoopMethod()" ).GetInt(), c.picked );
        EXPECT_EQ( Evaluate( "Z.SetActiveCouchCoopMethod( 8 )" ).GetInt(), c.set8 );
        // A refused method leaves the active one as it was, so rows without bit 8 still answer
        // what -1 picked.
        EXPECT_EQ( Evaluate( "Z.GetActiveCouchCoopMethod()" ).GetInt(), c.set8 ? 8 : c.picked );
        EXPECT_EQ( Evaluate( "Z.SetActiveCouchCoopMethod( 1 )" ).GetInt(), 0 );
        EXPECT_EQ( Evaluate( "Z.SetActiveCouchCoopMethod( 0 )" ).GetInt(), 1 );
        // The active method is a global that outlives the test, so each row also ends by putting
        // it back to 0.
        EXPECT_EQ( framework::g_ActiveCouchCoopMethod, 0 );
    }
}

TEST_F( ControllerScriptTest, RawConfigurablePadOnlyForPlayersWithASlot )
{
    m_input.SetGamepad( 0, new ConfigurableGamepad_c() );
    m_input.SetGamepad( 3, new ConfigurableGamepad_c() );
    m_input.SetGamepad( 1, new kel_test::FakeGamepad_c() );
    m_input.Update( 0.0f );
    // Players 0 and 3 have configurable pads. Player 1 has another kind of pad and player 2 none,
    // while 4, -1 and 100000 lie outside the slots and must answer 0 instead of indexing with
    // them.
    const struct
    {
        int player, expected;
    } cases[] = { { 0, 1 }, { 1, 0 }, { 2, 0 }, { 3, 1 }, { 4, 0 }, { -1, 0 }, { 100000, 0 } };
    for ( const auto& c : cases )
        EXPECT_EQ(
            Evaluate( "Z.NewController( " + std::to_string( c.player ) + " ).IsConfigurableControllerRaw()" )
                .GetInt(),
            c.expected )
            << c.player;
}

TEST_F( ControllerScriptTest, InputNamesAreLocalisedAndFormatted )
{
    const common::StrongHandle<Loc_DB> database( new Loc_DB() );
    // Each row is tab-separated UTF-16 with the key first and the text in the fifth column.
    const std::string table = Utf16Bytes( u"JOYPAD_BUTTON\t-\t-\t-\tButton %d\n"
                                          u"JOYPAD_AXIS_POSITIVE\t-\t-\t-\tAxis %d+\n"
                                          u"BUTTON_UNDEFINED\t-\t-\t-\tNone %d\n"
                                          u"MOUSE_LEFT_BUTTON\t-\t-\t-\tLeft\n" );
    database->loadTable( reinterpret_cast<const unsigned char*>( table.data() ), table.size(), false );
    Loc_DB::OfferMainDB( database );
    RunScript( "global g_cur_lang = 1.0;" );
    // Numbers start again at 1 from button 20, so 19 gives "Button 20" and 20 gives "Button 1".
    // Buttons 180 and -1 fall back to BUTTON_UNDEFINED, whose text is not formatted and keeps its
    // %d. Key names do not come from this table.
    const struct
    {
        const char* call;
        const wchar_t* text;
    } cases[] = {
        { "Z.GetGamepadStringName( 19 )", L"Button 20" },
        { "Z.GetGamepadStringName( 20 )", L"Button 1" },
        { "Z.GetGamepadStringName( 166 )", L"Axis 1+" },
        { "Z.GetGamepadStringName( 180 )", L"None %d" },
        { "Z.GetGamepadStringName( -1 )", L"None %d" },
        { "Z.GetMouseStringName( 0 )", L"Left" },
        { "Z.GetKeyStringName( 84 )", L"_" },
        { "Z.GetKeyStringName( 57 )", L"SPACE" },
    };
    for ( const auto& c : cases )
        EXPECT_EQ( WStringValue( Evaluate( c.call ) ), c.text ) << c.call;
    // The main database is static state, so without this the table would still be offered to tests
    // that run afterwards.
    Loc_DB::ReleaseMainDB();
}

TEST_F( ControllerScriptTest, WrongObjectsStopTheThread )
{
    // Calling the method through a local drops its object, so the failure is about the missing
    // receiver. The next two cases have a receiver but a parameter of the wrong type.
    ExpectErrorStops( "local f = Z.NewController( 0 ).Down; f( \"START\" );",
                      "Expecting param (pointer) as GM_Controller" );
    ExpectErrorStops( "Z.NewController( 0 ).Down( 5 );", "expecting param 0 (name) as string" );
    ExpectErrorStops( "Z.SerialiseControllerData( Z.NewController( 0 ) );",
                      "Expecting param 0 (streamer) as nimbus_misc::BinaryStreamer" );
}

} // namespace
