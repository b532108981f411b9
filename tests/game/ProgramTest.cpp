// The program as a whole, run as a child process on small data folders that each test packs:
// start-up and shutdown, the four script bands, script errors and quitting. Every run is
// headless (Device=null), prints the scripts' print lines (ScriptPrint=1) and is stopped by
// a frame limit should its script not quit by itself.

#include "ChildProcess.h"
#include "core/file/PackBuilder.h"
#include "script/gmMachine.h"
#include "script/gmStreamBuffer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The standard output's lines, trailing blanks removed.
std::vector<std::string> Lines( const std::string& text )
{
    std::vector<std::string> lines;
    std::istringstream stream( text );
    for ( std::string line; std::getline( stream, line ); )
    {
        line.erase( line.find_last_not_of( ' ' ) + 1 );
        lines.push_back( line );
    }
    return lines;
}

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories( m_folder / "data" );
        fs::create_directories( m_folder / "home" );
    }

    // Packs the files (pack path, text) as the data folder's pack "lantern".
    void Pack( const std::vector<std::pair<std::string, std::string>>& files )
    {
        kel::PackBuilder_c builder( kel::PackForm_s{} );
        for ( const auto& [path, text] : files )
            ASSERT_TRUE( builder.AddFile( path.c_str(), text.data(), kel::s32( text.size() ) ) ) << path;
        ASSERT_TRUE( builder.Write( ( m_folder / "data" / "lantern" ).c_str() ) )
            << builder.GetError().c_str();
    }

    // Runs the program in the test folder with the settings after the default ones; the
    // environment changes are arguments of env, such as "-u", "DISPLAY"; the launcher is the
    // command the program runs under, such as xvfb-run and its arguments.
    ChildRun_s Start( const std::vector<std::string>& settings = {},
                      const std::vector<std::string>& environment = {},
                      const std::vector<std::string>& launcher = {} )
    {
        return RunChild( Command( settings, environment, launcher ), m_folder.Path() );
    }

    // The command line that Start runs.
    std::vector<std::string> Command( const std::vector<std::string>& settings,
                                      const std::vector<std::string>& environment = {},
                                      const std::vector<std::string>& launcher = {} )
    {
        std::vector<std::string> command = { "env",
                                             "-C",
                                             m_folder.Path().string(),
                                             "LANTERN_DATA=" + ( m_folder / "data" ).string(),
                                             "HOME=" + ( m_folder / "home" ).string(),
                                             "XDG_DOCUMENTS_DIR=",
                                             "timeout",
                                             "60",
                                             LANTERN_PROGRAM,
                                             "Device=null",
                                             "ScriptPrint=1",
                                             "QuitAfterFrames=60" };
        const auto timeout = std::find( command.begin(), command.end(), "timeout" );
        command.insert( timeout, launcher.begin(), launcher.end() );
        command.insert( command.begin() + 3, environment.begin(), environment.end() );
        command.insert( command.end(), settings.begin(), settings.end() );
        return command;
    }

    // Runs the start script, packed with the other files (pack path, text); the run must end by
    // itself, with no sanitizer report.
    ChildRun_s RunScript( const std::string& script,
                          std::vector<std::pair<std::string, std::string>> files = {} )
    {
        files.emplace_back( "scripts/modules.gm", script );
        Pack( files );
        const ChildRun_s run = Start();
        EXPECT_EQ( run.errors.find( "Sanitizer" ), std::string::npos ) << run.errors;
        EXPECT_EQ( run.errors.find( "runtime error" ), std::string::npos ) << run.errors;
        return run;
    }

    ScratchFolder_c m_folder; // this test's data folder, home and outputs
};

const char* const kLastLine = "falling off the end of main now...";
const char* const kCouldNotRun = "lantern: the start script /apphome/scripts/modules.gm could not be run";

TEST_F( ProgramTest, QuitFromScriptShutsDownInOrder )
{
    Pack( { { "scripts/modules.gm", "print(\"started\");\nZ.ApplicationQuit();\n" } } );
    const ChildRun_s run = Start();
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( Lines( run.output ), ( std::vector<std::string>{ "started", kLastLine } ) );
}

// However the program quits, the script's SaveGame runs once on the way out.
TEST_F( ProgramTest, QuittingSavesTheGame )
{
    Pack(
        { { "scripts/modules.gm", "global SaveGame = function() { print(\"saved at \" + Z.FrameCount()); };\n"
                                  "if ( Z.FrameCount() == 0 ) { print(\"started\"); }\n" } } );
    const ChildRun_s run = Start( { "QuitAfterFrames=3" } );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( Lines( run.output ), ( std::vector<std::string>{ "started", "saved at 3", kLastLine } ) );
}

// The game singletons live as long as the loop: a soft body can be made from the start script.
TEST_F( ProgramTest, SoftBodiesCanBeMadeFromTheStart )
{
    Pack( { { "scripts/modules.gm",
              "global b = Z.NewVerletBody();\nprint(\"made\");\nZ.ApplicationQuit();\n" } } );
    const ChildRun_s run = Start();
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( Lines( run.output ), ( std::vector<std::string>{ "made", kLastLine } ) );
}

// Without an OpenAL device the program says so once and runs silent; with OpenAL Soft's null
// device it runs its audio thread and shuts it down.
TEST_F( ProgramTest, RunsWithOrWithoutAnAudioDevice )
{
    Pack( { { "scripts/modules.gm", "print(\"started\");\nZ.ApplicationQuit();\n" } } );
    const char* const kNoDevice = "lantern: no audio device; the game runs without sound";
    const ChildRun_s silent = Start( {}, { "ALSOFT_DRIVERS=none" } );
    EXPECT_EQ( silent.status, 0 ) << silent.errors;
    EXPECT_NE( silent.errors.find( kNoDevice ), std::string::npos ) << silent.errors;
    EXPECT_EQ( Lines( silent.output ), ( std::vector<std::string>{ "started", kLastLine } ) );

    const ChildRun_s null = Start( {}, { "ALSOFT_DRIVERS=null" } );
    EXPECT_EQ( null.status, 0 ) << null.errors;
    EXPECT_EQ( null.errors.find( kNoDevice ), std::string::npos ) << null.errors;
    EXPECT_EQ( Lines( null.output ), ( std::vector<std::string>{ "started", kLastLine } ) );
}

// Each thread prints its name, the frame and the script clock when it runs. The start thread
// (priority 128) runs in the first frame; a thread moved to priority 200 still runs in that
// frame's last band; one moved to priority 10 first runs in the next frame's first band.
TEST_F( ProgramTest, ThreadsRunInTheBandOfTheirPriority )
{
    Pack( { { "scripts/modules.gm", R"(
        global Report = function( name ) { print( name + " " + Z.FrameCount() + " " + sysTime() ); };
        Report( "start" );
        local low = thread( function() { while( true ) { Report( "low" ); yield(); } } );
        setThreadPriority( low, 10 );
        local high = thread( function() { while( true ) { Report( "high" ); yield(); } } );
        setThreadPriority( high, 200 );
        thread( function() { while( Z.FrameCount() < 2 ) { yield(); } Z.ApplicationQuit(); } );
    )" } } );
    const ChildRun_s run = Start();
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( Lines( run.output ),
               ( std::vector<std::string>{ "start 0 17", "high 0 17", "low 1 34", "high 1 34", "low 2 51",
                                           "high 2 51", kLastLine } ) );
}

// The script clock advances 17 ms a frame whatever the real frame time, so a 34 ms sleep
// that begins in frame 0 ends in frame 2.
TEST_F( ProgramTest, SleepWakesByTheScriptClock )
{
    Pack( { { "scripts/modules.gm", R"(
        local begin = Z.FrameCount();
        sleep( 0.034 );
        print( "slept from " + begin + " to " + Z.FrameCount() );
        Z.ApplicationQuit();
    )" } } );
    const ChildRun_s run = Start();
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( Lines( run.output ), ( std::vector<std::string>{ "slept from 0 to 2", kLastLine } ) );
}

// On a virtual X display the program opens its window with the OpenGL device, presents its
// frames and ends normally. The system's graphics libraries keep allocations until exit, so
// this run does not look for leaks; the device's own tests do.
TEST_F( ProgramTest, RunsItsFramesInAnOpenGlWindow )
{
    if ( std::system( "command -v xvfb-run >/dev/null" ) != 0 )
        GTEST_SKIP() << "xvfb-run is not installed";
    Pack( { { "scripts/modules.gm", "print(\"started\");\n" } } );
    const ChildRun_s run = Start( { "Device=gl", "QuitAfterFrames=20" },
                                  { "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0" },
                                  { "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24" } );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( Lines( run.output ), ( std::vector<std::string>{ "started", kLastLine } ) );
}

// SDL's offscreen driver, asked for by name, gives an OpenGL context without any display.
TEST_F( ProgramTest, RunsItsFramesOnTheOffscreenDriverWhenAskedFor )
{
    Pack( { { "scripts/modules.gm", "print(\"started\");\n" } } );
    const ChildRun_s run = Start( { "Device=gl", "QuitAfterFrames=20" },
                                  { "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen",
                                    "ASAN_OPTIONS=detect_leaks=0" } );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( Lines( run.output ), ( std::vector<std::string>{ "started", kLastLine } ) );
}

// A start script that cannot be loaded or compiled leaves nothing that could ever show: after
// its own message the program says so and ends with status 1.
TEST_F( ProgramTest, StartScriptThatCannotRunEndsTheProgram )
{
    struct Case_s
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files; // packed; none: no pack at all
        const char* output;                                     // the start of a line on standard output
    };
    const Case_s cases[] = {
        { "missing", { { "scripts/other.gm", "print(1);" } }, "Error loading /apphome/scripts/modules.gm" },
        { "no pack", {}, "Error loading /apphome/scripts/modules.gm" },
        { "parse error",
          { { "scripts/modules.gm", "x = 1;\ny = ;\n" } },
          "GM: /apphome/scripts/modules.gm error (2) " },
    };
    for ( const Case_s& c : cases )
    {
        fs::remove_all( m_folder / "data" );
        fs::create_directories( m_folder / "data" );
        if ( !c.files.empty() )
            Pack( c.files );
        const ChildRun_s run = Start( { "QuitAfterFrames=3" } );
        EXPECT_EQ( run.status, 1 ) << c.name;
        const std::vector<std::string> lines = Lines( run.output );
        EXPECT_TRUE( std::any_of( lines.begin(), lines.end(),
                                  [&]( const std::string& line )
                                  { return line.rfind( c.output, 0 ) == 0; } ) )
            << c.name << ":\n"
            << run.output;
        EXPECT_EQ( run.output.find( kLastLine ), std::string::npos ) << c.name;
        // The audio libraries may say something of their own first.
        const std::vector<std::string> errors = Lines( run.errors );
        ASSERT_FALSE( errors.empty() ) << c.name;
        EXPECT_EQ( errors.back(), kCouldNotRun ) << c.name;
    }
}

// The lines of standard error that tell of a script thread stopped by the failure
// ("gm: thread N: " + failure).
long ThreadFailures( const std::vector<std::string>& errors, const std::string& failure )
{
    return std::count_if( errors.begin(), errors.end(),
                          [&]( const std::string& line ) {
                              return line.rfind( "gm: thread ", 0 ) == 0 && line.ends_with( ": " + failure );
                          } );
}

// The compiled library of the script text, as system.Compile loads it from a ".gmm" file.
std::string CompiledLibrary( const char* text )
{
    gmMachine machine;
    gmStreamBufferDynamic image;
    EXPECT_EQ( machine.CompileStringToLib( text, image ), 0 ) << text;
    return std::string( reinterpret_cast<const char*>( image.GetData() ), size_t( image.GetSize() ) );
}

// A start script that an error stops before it ends leaves the game half made (a hidden window
// that nothing would show): after the error's own message the program says so and ends with
// status 1, once the frame's other threads have run, without saving the game. The top level of
// a file or text that the start script runs is part of it: an error there stops the start
// script where it ran the file.
TEST_F( ProgramTest, StartScriptStoppedByAnErrorEndsTheProgram )
{
    const std::string saveGame = "global SaveGame = function() { print( \"saved\" ); };\n";
    struct Case_s
    {
        const char* name;
        const char* script;
        std::vector<std::string> output; // the whole standard output
        const char* failure;             // the operator failure told on standard error, or null
        std::vector<std::pair<std::string, std::string>> files = {}; // packed beside the script
    };
    const Case_s cases[] = {
        { "operator",
          "print( \"before\" );\nlocal s = \"abc\" + table();\nprint( \"not reached\" );\n",
          { "before" },
          "no operator add for string and table" },
        { "bound function",
          "thread( function() { print( \"frame \" + Z.FrameCount() ); } );\n"
          "Z.CameraOrtho( 0, 1, 0, 1, \"near\", 1 );\n",
          { "frame 0", "GM: Z.CameraOrtho: expecting param 4 (n) as float or int" },
          nullptr },
        { "after a sleep",
          "sleep( 0.034 );\nprint( \"awake \" + Z.FrameCount() );\nlocal t = table() - 1;\n",
          { "awake 2" },
          "no operator sub for table and int" },
        { "source file",
          "system.Compile( \"/apphome/scripts/other.gm\", false, 0, 1 );\nprint( \"not reached\" );\n",
          {},
          "no operator sub for string and int",
          { { "scripts/other.gm", "local x = \"S\" - 1;\nprint( \"not reached\" );\n" } } },
        { "library compiled by a compiled file",
          "system.Compile( \"/apphome/scripts/outer.gm\", false );\nprint( \"not reached\" );\n",
          {},
          "no operator mul for table and int",
          { { "scripts/outer.gm", "system.Compile( \"/apphome/scripts/lib.gmm\", false );\n"
                                  "print( \"not reached\" );\n" },
            { "scripts/lib.gmm", CompiledLibrary( "local x = table() * 2;" ) } } },
        { "doString text",
          "doString( \"local x = table() / 2;\" );\nprint( \"not reached\" );\n",
          {},
          "no operator div for table and int" },
        { "bound function in a file",
          "system.Compile( \"/apphome/scripts/other.gm\", false, 0, 1 );\nprint( \"not reached\" );\n",
          { "GM: Z.CameraOrtho: expecting param 4 (n) as float or int" },
          nullptr,
          { { "scripts/other.gm", "Z.CameraOrtho( 0, 1, 0, 1, \"near\", 1 );\n" } } },
        { "file that does not load",
          "system.Compile( \"/apphome/scripts/none.gm\", false, 0, 1 );\nprint( \"not reached\" );\n",
          { "Error loading /apphome/scripts/none.gm",
            "GM: system.Compile: \"/apphome/scripts/none.gm\" did not load: scripts/none.gm is missing" },
          nullptr },
        { "function of a refused gzip copy",
          "system.CompileAsFunction( \"/apphome/scripts/cut.gm\", false, 1 );\nprint( \"not reached\" );\n",
          { "Error loading /apphome/scripts/cut.gm",
            "GM: system.CompileAsFunction: \"/apphome/scripts/cut.gm\" did not load: "
            "scripts/cut.gm.gz was not used (not a gzip stream), and scripts/cut.gm is missing" },
          nullptr,
          { { "scripts/cut.gm.gz", "print( \"not gzip\" );\n" } } },
    };
    for ( const Case_s& c : cases )
    {
        const ChildRun_s run = RunScript( saveGame + c.script, c.files );
        EXPECT_EQ( run.status, 1 ) << c.name;
        EXPECT_EQ( Lines( run.output ), c.output ) << c.name;
        const std::vector<std::string> errors = Lines( run.errors );
        ASSERT_FALSE( errors.empty() ) << c.name;
        EXPECT_EQ( errors.back(), kCouldNotRun ) << c.name;
        if ( c.failure )
        {
            EXPECT_EQ( ThreadFailures( errors, c.failure ), 1 ) << c.name << ":\n" << run.errors;
        }
    }
}

// An operator failure in a thread that the start script or a file it compiled started, while
// the start script runs or after it has ended, or in a file compiled by such a thread, is told on
// standard error and stops only that thread: the game goes on.
TEST_F( ProgramTest, ErrorsOutsideTheStartScriptStopOnlyTheirThread )
{
    const ChildRun_s run = RunScript(
        R"(
        system.Compile( "/apphome/scripts/starter.gm", false, 0, 1 );
        thread( function() { local s = "abc" + table(); print( "not reached" ); } );
        sleep( 0.034 );
        thread( function() { yield(); local t = table() - 1; print( "not reached" ); } );
        thread( function()
        {
            while( Z.FrameCount() < 4 ) { yield(); }
            print( "compiled " + system.Compile( "/apphome/scripts/late.gm", false, 0, 1 ) );
            Z.ApplicationQuit();
        } );
        print( "started" );
    )",
        { { "scripts/starter.gm", "thread( function() { yield(); local m = 1 * table(); } );\n" },
          { "scripts/late.gm", "local d = \"late\" / 2;\nprint( \"not reached\" );\n" } } );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( Lines( run.output ), ( std::vector<std::string>{ "started", "compiled 1", kLastLine } ) );
    const std::vector<std::string> errors = Lines( run.errors );
    for ( const char* failure :
          { "no operator add for string and table", "no operator sub for table and int",
            "no operator mul for int and table", "no operator div for string and int" } )
        EXPECT_EQ( ThreadFailures( errors, failure ), 1 ) << failure << " in:\n" << run.errors;
    EXPECT_EQ( run.errors.find( "could not be run" ), std::string::npos ) << run.errors;
}

// A file that does not load, compiled with stop on error by a thread outside the start script,
// ends the program as a bad argument does: after its "Error loading" line, one line naming the
// call, the path and what is there, and status 1. Without stop on error the call gives 0 and the
// game goes on.
TEST_F( ProgramTest, FilesThatDoNotLoadEndTheProgramWhenCompiledWithStopOnError )
{
    fs::create_directories( m_folder / "data" / "scripts" / "folder.gm" );
    ASSERT_EQ( mkfifo( ( m_folder / "data" / "scripts" / "fifo.gm" ).c_str(), 0600 ), 0 );
    // Sparse: no disk blocks.
    std::ofstream( m_folder / "data" / "scripts" / "big.gm" ).close();
    fs::resize_file( m_folder / "data" / "scripts" / "big.gm", ( 1ull << 30 ) + 1 );
    const struct
    {
        const char* call; // of the file at path
        const char* path;
        const char* reason;
    } cases[] = {
        { "system.Compile( path, false, 0, 1 )", "/apphome/scripts/none.gm", "scripts/none.gm is missing" },
        { "system.CompileAsFunction( path, false, 1 )", "/apphome/scripts/fifo.gm",
          "scripts/fifo.gm is not a regular file (it is a FIFO)" },
        { "system.Compile( path, false, 0, 1 )", "/apphome/scripts/folder.gm",
          "scripts/folder.gm is not a regular file (it is a folder)" },
        { "system.Compile( path, false, 0, 1 )", "/apphome/scripts/cut.gm",
          "scripts/cut.gm.gz was not used (not a gzip stream), and scripts/cut.gm is missing" },
        { "system.Compile( path, false, 0, 1 )", "/apphome/scripts/big.gm",
          "scripts/big.gm is larger than 1 GiB" },
    };
    for ( const auto& c : cases )
    {
        const std::string call = c.call;
        const ChildRun_s run = RunScript( "global path = \"" + std::string( c.path ) + "\";\n" +
                                              "thread( function() { yield(); " + call +
                                              "; print( \"not reached\" ); } );\nprint( \"started\" );\n",
                                          { { "scripts/cut.gm.gz", "print( \"not gzip\" );\n" } } );
        EXPECT_EQ( run.status, 1 ) << c.path;
        const std::string name = call.substr( 0, call.find( '(' ) );
        EXPECT_EQ( Lines( run.output ),
                   ( std::vector<std::string>{ "started", std::string( "Error loading " ) + c.path,
                                               "GM: " + name + ": \"" + c.path +
                                                   "\" did not load: " + c.reason } ) );
        EXPECT_EQ( run.errors.find( "could not be run" ), std::string::npos ) << run.errors;
    }

    const ChildRun_s run = RunScript(
        "thread( function() { yield(); print( system.Compile( \"/apphome/scripts/none.gm\", false ) );"
        " Z.ApplicationQuit(); } );\n" );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( Lines( run.output ),
               ( std::vector<std::string>{ "Error loading /apphome/scripts/none.gm", "0", kLastLine } ) );
}

// A file with a syntax error that the start script compiles without stopping is reported
// with its path, and the program runs on; the same file compiled with stop on error stops the
// start script, which ends the program.
TEST_F( ProgramTest, CompileErrorsInScriptFiles )
{
    // The same file compiled without, then with stop on error.
    const char* const stoppingCompiles[] = {
        R"(system.Compile( "/apphome/scripts/bad.gm", false, 0, 1 );)",
        R"(system.CompileAsFunction( "/apphome/scripts/bad.gm", false, 1 );)",
    };
    for ( const char* stoppingCompile : stoppingCompiles )
    {
        Pack( { { "scripts/modules.gm", std::string( R"(
            print( "first " + system.Compile( "/apphome/scripts/bad.gm", false ) );
            )" ) + stoppingCompile + R"(
            print( "not reached" );
        )" },
                { "scripts/bad.gm", "x = 1;\ny = ;\n" } } );
        const ChildRun_s run = Start();
        EXPECT_EQ( run.status, 1 ) << stoppingCompile;
        const std::vector<std::string> lines = Lines( run.output );
        ASSERT_EQ( lines.size(), 3u ) << run.output;
        EXPECT_EQ( lines[0].rfind( "GM: /apphome/scripts/bad.gm error (2) ", 0 ), 0u ) << lines[0];
        EXPECT_EQ( lines[1], "first 0" );
        EXPECT_EQ( lines[2], lines[0] );
        const std::vector<std::string> errors = Lines( run.errors );
        ASSERT_FALSE( errors.empty() ) << stoppingCompile;
        EXPECT_EQ( errors.back(), kCouldNotRun ) << stoppingCompile;
    }
}

// A bound function's error is printed at the end of the frame's bands and ends the program
// with a failure status before anything shuts down; other threads finish the frame first.
TEST_F( ProgramTest, BadArgumentToAZFunctionStopsTheProgram )
{
    Pack( { { "scripts/modules.gm", R"(
        thread( function() { print( "frame " + Z.FrameCount() ); } );
        Z.CameraOrtho( 0, 1, 0, 1, "near", 1 );
        print( "not reached" );
    )" } } );
    const ChildRun_s run = Start();
    EXPECT_NE( run.status, 0 );
    EXPECT_EQ( Lines( run.output ),
               ( std::vector<std::string>{ "frame 0",
                                           "GM: Z.CameraOrtho: expecting param 4 (n) as float or int" } ) );
}

// The launch settings take only their own values: anything else stops the program before it
// starts, with one line, and status 2. A later argument replaces an earlier one.
TEST_F( ProgramTest, LaunchSettingsTakeOnlyTheirValues )
{
    Pack( { { "scripts/modules.gm", "print(\"started\");\nZ.ApplicationQuit();\n" } } );
    struct Case_s
    {
        const char* argument;
        const char* expected; // the line on standard error
    };
    const Case_s cases[] = {
        { "QuitAfterFrames=abc", "a whole number" },
        { "QuitAfterFrames=-1", "a whole number" },
        { "QuitAfterFrames=1.5", "a whole number" },
        { "QuitAfterFrames=4294967296", "a whole number" }, // beyond 32 bits
        { "ScriptPrint=yes", "0 or 1" },
        { "Device=vulkan", "null or gl" },
        { "Device", "null or gl" }, // a bare word is its own value
        { "QuitAfterFrames=", "a whole number" },
        { "ScriptPrint=", "0 or 1" },
        { "Device=", "null or gl" },
    };
    for ( const Case_s& c : cases )
    {
        const ChildRun_s run = Start( { c.argument } );
        EXPECT_EQ( run.status, 2 ) << c.argument;
        const std::string value =
            std::strchr( c.argument, '=' ) ? c.argument : c.argument + std::string( "=" ) + c.argument;
        EXPECT_EQ( run.errors, "lantern: " + value + ": expected " + c.expected + "\n" );
        EXPECT_EQ( run.output, "" ) << c.argument;
    }
    const ChildRun_s quiet = Start( { "ScriptPrint=0", "QuitAfterFrames=4294967295" } );
    EXPECT_EQ( quiet.status, 0 ) << quiet.errors;
    EXPECT_EQ( Lines( quiet.output ), ( std::vector<std::string>{ kLastLine } ) ) << "print is dropped";
}

TEST_F( ProgramTest, HelpPrintsTheUsageAndDoesNotStart )
{
    Pack( { { "scripts/modules.gm", "print(\"started\");\n" } } );
    for ( const char* asked : { "--help", "-h" } )
    {
        const ChildRun_s run = Start( { asked } );
        EXPECT_EQ( run.status, 0 ) << asked << run.errors;
        EXPECT_EQ( run.output.rfind( "Usage: lantern [name=value ...]\n", 0 ), 0u ) << run.output;
        for ( const char* mentioned : { "QuitAfterFrames=N", "LANTERN_DATA", "BMLantern/" } )
            EXPECT_NE( run.output.find( mentioned ), std::string::npos ) << mentioned;
        EXPECT_EQ( run.output.find( "started" ), std::string::npos );
    }
}

// Whether the child's standard output in folder (see SpawnChild) holds the line within a minute.
bool HasPrinted( const fs::path& folder, const std::string& line )
{
    for ( int tries = 0; tries < 6000; ++tries )
    {
        const std::vector<std::string> lines = Lines( ReadWholeFile( folder / "stdout.txt" ) );
        if ( std::find( lines.begin(), lines.end(), line ) != lines.end() )
            return true;
        std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
    }
    return false;
}

// Whether the child ends within a minute; it is left to be waited for.
bool HasEnded( pid_t child )
{
    for ( int tries = 0; tries < 6000; ++tries )
    {
        siginfo_t info = {};
        if ( waitid( P_PID, id_t( child ), &info, WEXITED | WNOHANG | WNOWAIT ) != 0 || info.si_pid == child )
            return true;
        std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
    }
    return false;
}

// Ctrl+C and SIGTERM quit a headless run through the normal shutdown, as closing the window does.
TEST_F( ProgramTest, InterruptAndTerminateQuitAHeadlessRun )
{
    Pack(
        { { "scripts/modules.gm", "print(\"started\");\nglobal SaveGame = function() { print(\"saved\"); };\n"
                                  "thread( function() { while( true ) { yield(); } } );\n" } } );
    for ( const int signal : { SIGINT, SIGTERM } )
    {
        std::vector<std::string> command = Command( { "QuitAfterFrames=0" } );
        command.erase( std::find( command.begin(), command.end(), "timeout" ),
                       std::find( command.begin(), command.end(), LANTERN_PROGRAM ) );
        const pid_t child = SpawnChild( command, m_folder.Path() );
        ASSERT_NE( child, 0 );
        // The start script prints in the first frame, when the handlers are long in place.
        EXPECT_TRUE( HasPrinted( m_folder.Path(), "started" ) ) << signal;
        kill( child, signal );
        if ( !HasEnded( child ) )
        {
            ADD_FAILURE() << "still running a minute after signal " << signal;
            kill( child, SIGKILL );
        }
        const ChildRun_s run = WaitChild( child, m_folder.Path() );
        EXPECT_EQ( run.status, 0 ) << signal << run.errors;
        EXPECT_EQ( Lines( run.output ), ( std::vector<std::string>{ "started", "saved", kLastLine } ) )
            << signal;
    }
}

// Without a display SDL would fall back to an invisible offscreen window, and the program
// would run with no sign: the window device refuses that, says what to do, and exits.
TEST_F( ProgramTest, WindowWithoutADisplayIsRefused )
{
    Pack( { { "scripts/modules.gm", "Z.ApplicationQuit();\n" } } );
    const ChildRun_s run =
        Start( { "Device=gl" }, { "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER" } );
    EXPECT_EQ( run.status, 1 );
    // The display libraries SDL probes may say something of their own first.
    const std::vector<std::string> lines = Lines( run.errors );
    ASSERT_FALSE( lines.empty() );
    EXPECT_EQ( lines.back().rfind( "lantern: cannot create the window: ", 0 ), 0u ) << run.errors;
    EXPECT_TRUE( lines.back().ends_with( "; run under a display, under xvfb-run, or with Device=null" ) )
        << run.errors;
    EXPECT_EQ( run.output, "" );
}

// Hostile scripts: each ends cleanly, with its printed lines, a script error and status 1, or
// quitting with status 0; never a signal or a sanitizer report.
struct HostileCase_s
{
    const char* script;
    std::vector<std::string> lines; // the whole standard output
};

// A folder (fopen opens one) or a non-string where a file path goes.
TEST_F( ProgramTest, FoldersAndNonStringsAreNoFilePaths )
{
    fs::create_directories( m_folder / "data" / "scripts" );
    fs::create_directories( m_folder / "data" / "data-common" );
    const HostileCase_s cases[] = {
        { R"(
            print( "compile " + system.Compile( "/apphome/scripts" ) );
            print( "function " + isNull( system.CompileAsFunction( "/apphome/scripts" ) ) );
            print( "svg " + tableCount( Svg.LoadPolygons( "/apphome/scripts" ) ) );
            print( "collada " + isNull( Collada.GetObjects( "/apphome/scripts", 1, Z.NewVramManager(), 0,
                                                            vector3( 1, 1, 1 ) ) ) );
            print( "locdb " + isNull( Z.NewLocDB( "" ) ) );
            system.Compile( 5 );
          )",
          { "Error loading /apphome/scripts", "compile 0", "Error loading /apphome/scripts", "function 1",
            "svg 1", "collada 1", "Loc_DB: can not open /datacom/", "locdb 0",
            "GM: system.Compile: expecting param 0 (path) as string" } },
        { "system.CompileAsFunction( null );",
          { "GM: system.CompileAsFunction: expecting param 0 (path) as string" } },
    };
    for ( const HostileCase_s& c : cases )
    {
        const ChildRun_s run = RunScript( c.script );
        EXPECT_EQ( run.status, 1 ) << run.errors;
        EXPECT_EQ( Lines( run.output ), c.lines ) << c.script;
    }
}

// A start script that compiles itself stops at the nesting bound instead of the native stack's end.
TEST_F( ProgramTest, ScriptCompilingItselfIsBounded )
{
    const ChildRun_s run = RunScript( "system.Compile( \"/apphome/scripts/modules.gm\" );\n" );
    EXPECT_EQ( run.status, 1 ) << run.errors;
    const std::vector<std::string> lines = Lines( run.output );
    ASSERT_FALSE( lines.empty() );
    EXPECT_EQ( lines.back(), "GM: system.Compile: runs nested too deep" ) << run.output;
}

// Text positions of NaN or past the int range are held to the screen's reach.
TEST_F( ProgramTest, TextAtNonFinitePositionsIsDrawn )
{
    const ChildRun_s run = RunScript( R"(
        global f = Z.NewFont( "Fonts/none" );
        foreach ( p in { vector3( 0.0 / 0.0, 3e9, 0 ), vector3( -3e9, 1e38, 0 ), vector3( 3e9, -3e9, 0 ) } )
        {
            f.Draw( p, "a" );
            f.DrawCentered( p, "a" );
            f.DrawAlign( p, "a\nb", 10, null, 2147483647 );
            f.DrawAlign( p, "a\nb", 6, null, -2147483648 );
            f.SDraw( p, "a", null, 0.0 / 0.0 );
            f.SDrawCentered( p, "a", null, 3e9 );
        }
        print( "drawn" );
        Z.ApplicationQuit();
    )" );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( Lines( run.output ), ( std::vector<std::string>{ "drawn", kLastLine } ) );
}

// Developer GUI widths and sizes at the ends of the int range.
TEST_F( ProgramTest, DeveloperGuiSizesAreBounded )
{
    const ChildRun_s run = RunScript( R"(
        global tex = Z.NewTexture( Z.NewVramManager(), "Temp", 0, 0, 0, 0, vector3( 0, 0, 0 ), 8, 4 );
        global w = Z.NewLayout( 10, 10, 200, 100, null, function()
        {
            Z.SIMGUISliderXYZW( vector4( 0, 0, 0, 0 ), "xyzw", 2147483647 );
            Z.SIMGUISliderFloat( 0.5, 0, 1, "f", 2147483647 );
            Z.SIMGUISliderInt( 1, 0, 2, "i", -2147483648 );
            Z.SIMGUISliderInt( 1, 0, 2, "j", 0.0 / 0.0 );
            Z.SIMGUILogSlider( 1.0, 0.1, 10.0, "log", 2147483647 );
            Z.SIMGUIColorDirect( vector4( 0, 0, 0, 0 ), "c", 3e38 );
            Z.SIMGUIInputText( "t", "t", 0, 0, 2147483647 );
            Z.SIMGUITexture( tex, 2147483647, 2147483647 );
            Z.SIMGUITexture( tex, -2147483648, 3e9 );
        } );
        w.Draw();
        print( "drawn" );
        Z.ApplicationQuit();
    )" );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( Lines( run.output ), ( std::vector<std::string>{ "drawn", kLastLine } ) );
}

TEST_F( ProgramTest, AsStringJoinsEmptyPieces )
{
    const ChildRun_s run = RunScript( R"(
        print( "[" + Z.AsString( "" ) + "][" + Z.AsString( "", "" ) + "][" + Z.AsString( "", 1, "" ) + "]" );
        Z.ApplicationQuit();
    )" );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( Lines( run.output ), ( std::vector<std::string>{ "[][][1]", kLastLine } ) );
}

} // namespace
