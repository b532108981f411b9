// Recording and playback through the script type "Controller", with the players' controllers fed
// by fake devices frame by frame: a game script's view of a recorded session played back without
// any device, the playback copy filled by scripts, and the argument checks.

#include "host/ControllerRecording.h"

#include "core/file/MountManager.h"
#include "core/file/PackOfZeros.h"
#include "core/file/WholeFileLimit.h"
#include "core/framework/FileFixture.h"
#include "input/FakeDevices.h"
#include "input/InputRecording.h"
#include "input/InputSystem.h"
#include "input/actions/kel_PS_Controller.h"
#include "input/gm_controller.h"
#include "input/state/Mouse.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr int kKeyW = 17;
constexpr int kKeyD = 32;
constexpr int kKeyReturn = 28;
constexpr int kKeyEscape = 1;
constexpr int kKey1 = 2;
constexpr int kMouseLeft = 0;
constexpr int kPadStart = 12;
constexpr int kPadRightShoulder = 15;
constexpr int kPadLeftStickY = 1;

// A small game: each frame it (optionally) records or plays both players, then logs what its
// logic sees through the playback-aware methods.
const char kGame[] = R"(
global players = { Z.NewController( 0 ), Z.NewController( 1 ) };
global names = { "SHIP_FIRE", "SHIP_GRAB", "PAUSE_UNPAUSE", "START", "SELECT", "CHEAT_STAGE_CLEAR" };
global mode = "live";
global played = null;
global GameFrame = function()
{
    if ( mode == "record" ) { Z.RecPlaybackBin( players ); }
    if ( mode == "play" ) { global played = Z.SetPlaybackBin( players ); }
    local line = "";
    foreach ( c in players )
    {
        foreach ( name in names )
        {
            line = line + c.Down( name ) + c.Pressed( name );
        }
        line = line + " " + c.Axis( "LEFT" ) + " " + c.Pressure( "L1" ) + "; ";
    }
    return line;
};
)";

class ControllerRecordingTest : public DataFolderTest, public ScriptRunner
{
protected:
    ControllerRecordingTest()
    {
        Write( "data-win32/.keep", "" ); // the folder that plain names map to
        gmBindStandardLibraries( &m_machine );
        gm_controller_init( m_machine );
        gm_controller_recording_init( m_machine );
        m_input.SetKeyboard( m_keyboard );
        m_input.SetMouse( m_mouse );
        m_input.SetGamepad( 1, m_pad );
        framework::controller_manager = framework::PS_ControllerManager();
        framework::PS_Controller::Init();
        framework::GetMouse() = framework::Mouse();
        input_recording::GetRecording().setName( "session.bin" );
    }
    ~ControllerRecordingTest() override
    {
        input_recording::GetRecording().setName( "keyrecord.bin" );
        framework::controller_manager = framework::PS_ControllerManager();
        framework::g_ActiveCouchCoopMethod = 0;
    }

    // One frame of the program: devices, controllers, a script time step.
    void Frame()
    {
        m_input.Update( 1.0f / 60.0f );
        framework::PS_Controller::Update();
        m_machine.Execute( 16 );
    }
    std::string GameFrame()
    {
        Frame();
        const gmVariable line = Evaluate( "GameFrame()" );
        EXPECT_EQ( line.m_type, GM_STRING );
        return line.GetCStringSafe();
    }

    // What the call gives: "null" or its int.
    std::string Answer( const std::string& call )
    {
        const gmVariable answer = Evaluate( call );
        return answer.IsNull() ? "null" : std::to_string( answer.GetInt() );
    }

    kel::InputSystem_c m_input;
    kel_test::FakeKeyboard_c* m_keyboard = new kel_test::FakeKeyboard_c; // owned by m_input
    kel_test::FakeMouse_c* m_mouse = new kel_test::FakeMouse_c;
    kel_test::FakeGamepad_c* m_pad = new kel_test::FakeGamepad_c;
};

TEST_F( ControllerRecordingTest, PlaybackOfARecordedSessionShowsTheGameTheSameFrames )
{
    framework::g_ActiveCouchCoopMethod = 16; // player 0 keyboard and mouse, player 1 pad slot 1
    ASSERT_EQ( RunScript( kGame ), "" );
    ASSERT_EQ( RunScript( "global mode = \"record\";" ), "" );
    // Frame by frame: what the players hold.
    const struct
    {
        std::vector<int> keys;
        std::vector<int> mouse;
        std::vector<int> pad;
        float stickY;
        int frames;
    } session[] = {
        { {}, {}, {}, 0.0f, 3 },
        { { kKeyW }, {}, { kPadRightShoulder }, 0.0f, 4 },
        { { kKeyW, kKeyD }, { kMouseLeft }, {}, 0.6f, 3 },
        { { kKeyReturn }, {}, { kPadStart }, -1.0f, 2 },
        { {}, {}, {}, 0.0f, 5 },
        { { kKeyEscape, kKey1 }, { kMouseLeft }, {}, 0.0f, 1 },
        { { kKeyD }, {}, { kPadRightShoulder, kPadStart }, 0.3f, 2 },
    };
    std::vector<std::string> recorded;
    for ( const auto& step : session )
    {
        m_keyboard->down = { step.keys.begin(), step.keys.end() };
        m_mouse->down = { step.mouse.begin(), step.mouse.end() };
        m_pad->down = { step.pad.begin(), step.pad.end() };
        m_pad->axes[kPadLeftStickY] = step.stickY;
        for ( int frame = 0; frame < step.frames; ++frame )
            recorded.push_back( GameFrame() );
    }
    // The session did reach the game: fire, pause, cheat and stick movement on both players.
    EXPECT_NE( recorded[3], recorded[0] );
    EXPECT_NE( recorded.back(), recorded[0] );

    m_keyboard->down.clear();
    m_mouse->down.clear();
    m_pad->down.clear();
    m_pad->axes[kPadLeftStickY] = 0.0f;
    ASSERT_EQ( RunScript( "global mode = \"play\";" ), "" );
    for ( std::size_t frame = 0; frame < recorded.size(); ++frame )
    {
        EXPECT_EQ( GameFrame(), recorded[frame] ) << "frame " << frame;
        EXPECT_EQ( GlobalInt( "played" ), 1 ) << "frame " << frame;
    }
    // The recording is used up: the game sees the idle live controllers, and a new playback
    // starts from the beginning.
    EXPECT_EQ( GameFrame(), recorded[0] );
    EXPECT_TRUE( Global( "played" ).IsNull() );
    EXPECT_EQ( GameFrame(), recorded[0] );
    EXPECT_EQ( GlobalInt( "played" ), 1 );
}

TEST_F( ControllerRecordingTest, SetPlaybackFillsTheCopyForOneFrame )
{
    ASSERT_EQ( RunScript( "global c = Z.NewController( 0 );" ), "" );
    Frame();
    // Bit 3 drives action 3 and SHIP_FIRE; bit 15 START. The upper bits are ignored.
    ASSERT_EQ( RunScript( "c.SetPlayback( 0x18008, 0.5, -1 );" ), "" );
    EXPECT_EQ( Evaluate( "c.Down( \"SHIP_FIRE\" ) + c.Down( \"RIGHT\" ) + c.Pressed( \"START\" )" ).GetInt(),
               3 );
    EXPECT_EQ( Evaluate( "c.Down( \"CHEAT_STAGE_CLEAR\" )" ).GetInt(), 0 );
    EXPECT_EQ( Evaluate( "c.Axis( \"LEFT_UD\" )" ).GetFloat(), 0.5f );
    EXPECT_EQ( Evaluate( "c.Axis( \"LEFT_LR\" )" ).GetFloat(), -1.0f );
    // Filled again the next frame the press is held, not new.
    Frame();
    ASSERT_EQ( RunScript( "c.SetPlayback( 0x8008, 0, 0 );" ), "" );
    EXPECT_EQ( Evaluate( "c.Down( \"START\" ) * 10 + c.Pressed( \"START\" )" ).GetInt(), 10 );
    // Not filled in this frame: the live controller answers.
    Frame();
    EXPECT_EQ( Evaluate( "c.Down( \"SHIP_FIRE\" )" ).GetInt(), 0 );
}

TEST_F( ControllerRecordingTest, RecordingAndPlayingOneControllerByItsMethods )
{
    ASSERT_EQ( RunScript( "global c = Z.NewController( 0 );" ), "" );
    m_keyboard->down = { kKeyReturn };
    Frame();
    ASSERT_EQ( RunScript( "c.RecPlaybackBin(); c.RecPlayback();" ), "" );
    // Recording fills the copy but keeps answering live.
    m_keyboard->down.clear();
    Frame();
    EXPECT_EQ( Evaluate( "c.Down( \"START\" )" ).GetInt(), 0 );
    // START's frame item; the mouse (at 0, 0, no button down) from the first frame on beside it.
    EXPECT_EQ( Read( "data-win32/session.bin" ), std::string( "\0\0\x80\0", 4 ) + std::string( 12, '\0' ) );
    EXPECT_EQ( Read( "data-win32/session.bin.mouse" ), "MOUS" + std::string( 16, '\0' ) );
    EXPECT_EQ( Read( "keyrecord.txt" ), "32768, 0.000000, 0.000000, " );

    EXPECT_EQ( Evaluate( "c.SetPlaybackBin()" ).GetInt(), 1 );
    EXPECT_EQ( Evaluate( "c.Down( \"START\" )" ).GetInt(), 1 );
    Frame();
    EXPECT_EQ( Evaluate( "c.SetPlaybackBin()" ).GetInt(), 0 );
    EXPECT_EQ( Evaluate( "c.Down( \"START\" )" ).GetInt(), 0 );
}

TEST_F( ControllerRecordingTest, APressAgainWhileDownPlaysBackAsTheInputHeld )
{
    // A recording holds what is down in each frame: a press in a frame that follows one in which
    // the input was down too (let go and pressed again in between) plays back as the input held.
    ASSERT_EQ( RunScript( R"(
        global players = { Z.NewController( 0 ) };
        global mode = "record";
        global PressFrame = function()
        {
            if ( mode == "record" ) { Z.RecPlaybackBin( players ); } else { Z.SetPlaybackBin( players ); }
            return players[0].Pressed( "SHIP_FIRE" ) * 10 + players[0].Pressed( "START" );
        };
    )" ),
               "" );
    const struct
    {
        bool fireHeld;   // the left button held at the update
        bool fireAnew;   // and pressed (after being let go) since the last one
        bool startClick; // a click of Return since the last update
    } session[] = {
        { false, false, false }, // nothing
        { true, true, true },    // fire pressed, START clicked
        { true, true, true },    // fire let go and pressed again, START clicked again
        { false, false, false }, // fire let go
        { false, false, false }, // nothing
    };
    framework::Mouse& framework = framework::GetMouse();
    // Player 0's fire and START presses and the framework mouse's left presses, per frame.
    const auto pressFrame = [&]
    {
        Frame();
        framework.mouseFunc( framework::Mouse::kLeft, m_mouse->IsButtonDown( kMouseLeft ) ? 1 : 0,
                             m_mouse->IsButtonPressed( kMouseLeft ) );
        framework.idle();
        const int presses = EvaluateInt( "PressFrame()" );
        return presses * 10 + ( framework.wasPressed( framework::Mouse::kLeft ) ? 1 : 0 );
    };
    int live = 0;
    for ( const auto& frame : session )
    {
        m_mouse->down.clear();
        if ( frame.fireHeld )
            m_mouse->down.insert( kMouseLeft );
        if ( frame.fireAnew )
            m_mouse->OnButtonDown( kMouseLeft );
        if ( frame.startClick )
            m_keyboard->OnKeyDown( kKeyReturn );
        live += pressFrame();
    }
    EXPECT_EQ( live, 222 ) << "two presses each live: fire, START, the mouse";
    m_keyboard->down = { kKeyEscape }; // a last frame, so that every frame before plays
    pressFrame();

    m_mouse->down.clear();
    m_keyboard->down.clear();
    ASSERT_EQ( RunScript( "Z.SetRecPlayFile( \"session.bin\" ); global mode = \"play\";" ), "" );
    int played = 0;
    for ( std::size_t frame = 0; frame < std::size( session ); ++frame )
        played += pressFrame();
    EXPECT_EQ( played, 111 ) << "one press each played back";
}

TEST_F( ControllerRecordingTest, TablesSkipWhatIsNotAController )
{
    ASSERT_EQ(
        RunScript( "global c = Z.NewController( 0 ); global odd = { 7, c, \"x\", Z.NewControllerUnion() };" ),
        "" );
    m_keyboard->down = { kKeyReturn };
    Frame();
    ASSERT_EQ( RunScript( "Z.RecPlaybackBin( odd ); Z.RecPlaybackBin( {} );" ), "" );
    EXPECT_EQ( Read( "data-win32/session.bin" ).size(), 16u ) << "one frame item";
    m_keyboard->down.clear();
    Frame();
    EXPECT_EQ( Evaluate( "Z.SetPlaybackBin( odd )" ).GetInt(), 1 );
    EXPECT_EQ( Evaluate( "c.Down( \"START\" )" ).GetInt(), 1 );
    EXPECT_TRUE( Evaluate( "Z.SetPlaybackBin( {} )" ).IsNull() );
    EXPECT_TRUE( Evaluate( "Z.SetPlaybackBin( odd )" ).IsNull() );
}

// A file name of more than 1023 characters would be cut to another file's name: the recording
// writes nothing and plays nothing until the next name, as with a file that does not open.
TEST_F( ControllerRecordingTest, ANameThatDoesNotFitOpensNoFile )
{
    std::string name;
    for ( char letter = 'a'; letter < 'f'; ++letter )
        name += std::string( 200, letter ) + "/";
    name += std::string( 1100 - name.size(), 'f' );
    const std::string cut = "data-win32/" + name.substr( 0, 1023 );
    Write( cut, "unrelated data" );
    ASSERT_EQ( RunScript( "global c = Z.NewController( 0 );" ), "" );
    m_keyboard->down = { kKeyReturn };
    Frame();

    testing::internal::CaptureStdout();
    ASSERT_EQ( RunScript( "Z.SetRecPlayFile( \"" + name + "\" ); Z.RecPlaybackBin( { c } );" ), "" );
    EXPECT_EQ( testing::internal::GetCapturedStdout(),
               "Z.SetRecPlayFile: the file name \"" + name +
                   "\" is longer than 1023 characters; nothing will be written to it or read from it\n" );
    EXPECT_EQ( Read( cut ), "unrelated data" );
    EXPECT_EQ( Read( cut + ".mouse" ), "<missing>" );
    EXPECT_EQ( Read( "data-win32/" + name ), "<missing>" );
    EXPECT_TRUE( Evaluate( "Z.SetPlaybackBin( { c } )" ).IsNull() );

    // The next name that fits is used again.
    ASSERT_EQ( RunScript( "Z.SetRecPlayFile( \"session.bin\" ); Z.RecPlaybackBin( { c } );" ), "" );
    EXPECT_EQ( Read( "data-win32/session.bin" ).size(), 16u ) << "one frame item";
}

// A name of 250 to 255 characters makes the recording but not its mouse file, whose name would be
// longer than the 255 a file name can have: one line says so, the frames are recorded all the same.
TEST_F( ControllerRecordingTest, AMouseFileThatDoesNotOpenIsSaidOnceAndTheFramesAreStillRecorded )
{
    ASSERT_EQ( RunScript( "global c = Z.NewController( 0 );" ), "" );
    m_keyboard->down = { kKeyReturn };
    Frame();
    for ( const std::size_t length : { 249, 250, 255 } )
    {
        const std::string name = std::string( length - 4, 'r' ) + ".bin";
        const bool fits = length + std::strlen( ".mouse" ) <= 255;
        testing::internal::CaptureStdout();
        ASSERT_EQ( RunScript( "Z.SetRecPlayFile( \"" + name +
                              "\" ); Z.RecPlaybackBin( { c } ); Z.RecPlaybackBin( { c } );" ),
                   "" );
        EXPECT_EQ( testing::internal::GetCapturedStdout(),
                   fits ? ""
                        : "Z.SetRecPlayFile: the mouse file \"" + name +
                              ".mouse\" cannot be opened for writing (File name too long); the recording is "
                              "written without the mouse\n" )
            << length;
        EXPECT_EQ( Read( "data-win32/" + name ).size(), 32u ) << length << ": two frame items";
        EXPECT_EQ( Read( "data-win32/" + name + ".mouse" ) != "<missing>", fits ) << length;
    }
}

// A recording file that does not open is said in one line for its name, however many frames ask
// for it, and again once the script names it again; nothing is written, and the calls answer as
// they always have.
TEST_F( ControllerRecordingTest, AFileThatDoesNotOpenIsSaidOncePerName )
{
    ASSERT_EQ( RunScript( "global c = Z.NewController( 0 );" ), "" );
    m_keyboard->down = { kKeyReturn };
    const std::string longPart = std::string( 252, 'x' ) + ".bin"; // one byte past a file name's 255
    const std::string unwritable = "\" cannot be opened for writing (";
    const std::string unreadable = "\" cannot be opened for reading (";
    const struct
    {
        std::string name;
        const char* call;
        const char* answer; // what each call gives: "null" or an int
        std::string line;
    } cases[] = {
        { "takes/sub/x.bin", "Z.RecPlaybackBin( { c } )", "null",
          "Z.SetRecPlayFile: the recording file \"takes/sub/x.bin" + unwritable +
              "No such file or directory); nothing is recorded\n" },
        { longPart, "c.RecPlaybackBin()", "null",
          "Z.SetRecPlayFile: the recording file \"" + longPart + unwritable +
              "File name too long); nothing is recorded\n" },
        { "missing.bin", "Z.SetPlaybackBin( { c } )", "null",
          "Z.SetPlaybackBin: the recording file \"missing.bin" + unreadable +
              "No such file or directory); nothing is played\n" },
        { "takes/x.bin", "c.SetPlaybackBin()", "0",
          "Z.SetPlaybackBin: the recording file \"takes/x.bin" + unreadable +
              "No such file or directory); nothing is played\n" },
    };
    for ( const auto& entry : cases )
    {
        testing::internal::CaptureStdout();
        for ( int round = 0; round < 2; ++round )
        {
            ASSERT_EQ( RunScript( "Z.SetRecPlayFile( \"" + entry.name + "\" );" ), "" );
            for ( int frame = 0; frame < 3; ++frame )
            {
                Frame();
                EXPECT_EQ( Answer( entry.call ), entry.answer ) << entry.name << " frame " << frame;
            }
        }
        EXPECT_EQ( testing::internal::GetCapturedStdout(), entry.line + entry.line ) << entry.name;
        EXPECT_EQ( Read( "data-win32/" + entry.name ), "<missing>" ) << entry.name;
        EXPECT_EQ( Read( "data-win32/" + entry.name + ".mouse" ), "<missing>" ) << entry.name;
    }
}

// A recording in the pack that the pack refuses to open is told by what the pack says of it, not
// by the missing plain file looked for after it: an entry larger than a whole-file read takes, and
// one that does not inflate (which the pack's own line names first). Neither plays.
TEST_F( ControllerRecordingTest, ARefusedPackEntryIsToldByTheTrueReason )
{
    pack_of_zeros::WritePack( "recordings", { { "data-win32/big.bin", common::kMaxWholeFileBytes + 1 },
                                              { "data-win32/bad.bin", 64, 40 } } );
    kel::PackFile_c pack( "recordings", false );
    kel::FileSystem_c::Get()->Mount( "/", &pack, false );
    ASSERT_EQ( RunScript( "global c = Z.NewController( 0 );" ), "" );
    const std::string unreadable = "\" cannot be opened for reading (";
    const struct
    {
        const char* name;
        std::string lines;
    } cases[] = {
        { "big.bin", "Z.SetPlaybackBin: the recording file \"big.bin" + unreadable +
                         "data-win32/big.bin is larger than 1 GiB); nothing is played\n" },
        { "bad.bin",
          "Error pack file " + std::string( kel::PackFile_c::GetPackFileName( "recordings" ).c_str() ) +
              ": entry data-win32/bad.bin does not inflate to 64 bytes\n"
              "Z.SetPlaybackBin: the recording file \"bad.bin" +
              unreadable + "data-win32/bad.bin does not inflate to 64 bytes); nothing is played\n" },
    };
    for ( const auto& c : cases )
    {
        ASSERT_EQ( RunScript( std::string( "Z.SetRecPlayFile( \"" ) + c.name + "\" );" ), "" );
        testing::internal::CaptureStdout();
        Frame();
        EXPECT_EQ( Answer( "Z.SetPlaybackBin( { c } )" ), "null" ) << c.name;
        EXPECT_EQ( testing::internal::GetCapturedStdout(), c.lines ) << c.name;
    }
    static_cast<kel::MountManager_c*>( kel::FileSystem_c::Get() )->Unmount( &pack );
}

// A name whose file did not open is tried again at each call, without a line: once its folder is
// made, the recording is written and plays. A playback that runs out prints nothing.
TEST_F( ControllerRecordingTest, AFileIsTriedAgainAndAPlaybackThatEndsSaysNothing )
{
    ASSERT_EQ( RunScript( "global c = Z.NewController( 0 ); Z.SetRecPlayFile( \"takes/later.bin\" );" ), "" );
    m_keyboard->down = { kKeyReturn };
    testing::internal::CaptureStdout();
    EXPECT_EQ( Answer( "Z.SetPlaybackBin( { c } )" ), "null" );
    ASSERT_EQ( RunScript( "Z.RecPlaybackBin( { c } );" ), "" );
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "Z.SetPlaybackBin: the recording file \"takes/later.bin\" cannot be opened for reading (No such file "
        "or directory); nothing is played\n"
        "Z.SetRecPlayFile: the recording file \"takes/later.bin\" cannot be opened for writing (No such file "
        "or directory); nothing is recorded\n" );

    Write( "data-win32/takes/.keep", "" );
    testing::internal::CaptureStdout();
    for ( int frame = 0; frame < 2; ++frame )
    {
        Frame();
        ASSERT_EQ( RunScript( "Z.RecPlaybackBin( { c } );" ), "" );
    }
    EXPECT_EQ( Read( "data-win32/takes/later.bin" ).size(), 32u ) << "two frame items";
    m_keyboard->down.clear();
    for ( const char* answer : { "1", "1", "null", "1" } )
    {
        Frame();
        EXPECT_EQ( Answer( "Z.SetPlaybackBin( { c } )" ), answer );
    }
    EXPECT_EQ( testing::internal::GetCapturedStdout(), "" );
}

TEST_F( ControllerRecordingTest, BadArgumentsEndTheThread )
{
    ASSERT_EQ( RunScript( "global c = Z.NewController( 0 ); global u = Z.NewControllerUnion();" ), "" );
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "c.SetPlayback( 1, \"up\", 0 );", "expecting param 1 (ud) as float or int" },
        { "c.SetPlayback( 1, 0 );", "expecting param 2 (lr) as float or int" },
        { "c.SetPlayback( 1.5, 0, 0 );", "expecting param 0 (buttons) as int" },
        { "Z.SetPlaybackBin( c );", "expecting param 0 (controllers) as table" },
        { "Z.RecPlaybackBin();", "expecting param 0 (controllers) as table" },
        { "Z.SetRecPlayFile( 3 );", "expecting param 0 (name) as string" },
        { "local t = { f = c.SetPlaybackBin }; t.f();", "Expecting param (pointer) as GM_Controller" },
    };
    for ( const auto& entry : cases )
        ExpectErrorStops( entry.call, entry.message );
    EXPECT_STREQ( input_recording::GetRecording().name(), "session.bin" );
}

} // namespace
