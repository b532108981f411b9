// The script runner tool as a child process: what a script prints reaches standard output as is,
// compile errors, script errors and bad libraries reach standard error with a non-zero status,
// a compiled library runs like its source, and sleeping threads see the 17 ms step clock.

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class gmrunTest : public ::testing::Test
{
protected:
    // Writes the script into the test folder; its path.
    fs::path Script( const std::string& name, const std::string& text )
    {
        fs::path path = m_folder / name;
        WriteWholeFile( path, text );
        return path;
    }

    // Runs gmrun with the arguments, standard output and error captured in the test folder.
    ChildRun_s Gmrun( const std::vector<std::string>& arguments )
    {
        std::vector<std::string> command = { GMRUN_PROGRAM };
        command.insert( command.end(), arguments.begin(), arguments.end() );
        return RunChild( command, m_folder.Path() );
    }

    ScratchFolder_c m_folder;
};

// print separates and ends every value with a space and ends the line; the thread, sleeping at
// clock 0, wakes on the first 17 ms step at or after 50 ms.
const char* const PRINTING_SCRIPT = "print(\"hello\", 1, 2.5);\n"
                                    "print();\n"
                                    "print(\"started at\", sysTime());\n"
                                    "sleep(0.05);\n"
                                    "print(\"woke at\", sysTime());\n";
const char* const PRINTING_OUTPUT = "hello 1 2.5 \n"
                                    "\n"
                                    "started at 0 \n"
                                    "woke at 51 \n";

TEST_F( gmrunTest, ScriptPrintsToStandardOutputAndSleepsOnTheStepClock )
{
    ChildRun_s run = Gmrun( { Script( "print.gm", PRINTING_SCRIPT ).string() } );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( run.output, PRINTING_OUTPUT );
    EXPECT_EQ( run.errors, "" );
}

// The script's first run happens outside the step loop; its garbage (about 2 MB of joined
// strings, far above the default limit) is collected before the second run, as after any other.
const char* const GARBAGE_SCRIPT = "local text = \"\";\n"
                                   "local i;\n"
                                   "for ( i = 0; i < 2000; i += 1 ) { text = text + \"x\"; }\n"
                                   "text = null;\n"
                                   "yield();\n"
                                   "print( sysGetStatsGCNumFullCollects() );\n";

TEST_F( gmrunTest, FirstRunIsFollowedByACollectorStep )
{
    ChildRun_s run = Gmrun( { Script( "garbage.gm", GARBAGE_SCRIPT ).string() } );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( run.output, "1 \n" );
}

TEST_F( gmrunTest, CompiledLibraryRunsLikeItsSource )
{
    fs::path source = Script( "print.gm", PRINTING_SCRIPT );
    fs::path library = m_folder / "print.gmm";
    ChildRun_s compile = Gmrun( { "--compile", source.string(), library.string() } );
    ASSERT_EQ( compile.status, 0 ) << compile.errors;
    EXPECT_EQ( compile.output, "" );
    EXPECT_EQ( ReadWholeFile( library ).substr( 0, 4 ), "gml0" );

    ChildRun_s run = Gmrun( { library.string() } );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( run.output, PRINTING_OUTPUT );
    EXPECT_EQ( run.errors, "" );
}

TEST_F( gmrunTest, CompileErrorIsReportedAndNothingRuns )
{
    fs::path source = Script( "broken.gm", "print(\"never\");\nlocal x = ;\n" );
    ChildRun_s run = Gmrun( { source.string() } );
    EXPECT_NE( run.status, 0 );
    EXPECT_EQ( run.output, "" );
    EXPECT_EQ( run.errors, source.string() + "(2): parse error\n" );

    fs::path library = m_folder / "broken.gmm";
    ChildRun_s compile = Gmrun( { "--compile", source.string(), library.string() } );
    EXPECT_NE( compile.status, 0 );
    EXPECT_EQ( compile.errors, source.string() + "(2): parse error\n" );
    EXPECT_FALSE( fs::exists( library ) );
}

TEST_F( gmrunTest, ScriptErrorStopsTheRunWithItsCallStack )
{
    ChildRun_s run =
        Gmrun( { Script( "fails.gm", "print(\"before\");\nlocal f;\nf();\nprint(\"after\");\n" ).string() } );
    EXPECT_NE( run.status, 0 );
    EXPECT_EQ( run.output, "before \n" );
    EXPECT_NE( run.errors.find( "fails.gm(3)" ), std::string::npos ) << run.errors;
}

TEST_F( gmrunTest, DamagedLibraryIsRefused )
{
    fs::path source = Script( "print.gm", PRINTING_SCRIPT );
    fs::path library = m_folder / "print.gmm";
    ASSERT_EQ( Gmrun( { "--compile", source.string(), library.string() } ).status, 0 );
    const std::string image = ReadWholeFile( library );
    ASSERT_GT( image.size(), 40u );

    struct Damage_s
    {
        const char* m_name;
        std::string m_bytes;
        std::string m_message; // after the file's path
    };
    std::string badMagic = image;
    badMagic[3] = '1';
    // "gml0", no flags, the empty string table at 20, no source, a function count of 0 at 24.
    const std::string noFunction( "gml0\0\0\0\0\x14\0\0\0\0\0\0\0\x18\0\0\0\0\0\0\0\0\0\0\0", 28 );
    const std::string damagedMessage = ": Error loading library\n";
    const Damage_s damages[] = {
        { "cut inside the function table", image.substr( 0, image.size() - 6 ), damagedMessage },
        { "header cut short", image.substr( 0, 12 ), damagedMessage },
        { "wrong magic", badMagic, damagedMessage },
        { "no function", noFunction, ": the library has no function to run\n" },
    };
    for ( const Damage_s& damage : damages )
    {
        fs::path damaged = m_folder / "damaged.gmm";
        WriteWholeFile( damaged, damage.m_bytes );
        ChildRun_s run = Gmrun( { damaged.string() } );
        EXPECT_NE( run.status, 0 ) << damage.m_name;
        EXPECT_EQ( run.output, "" ) << damage.m_name;
        EXPECT_EQ( run.errors, damaged.string() + damage.m_message ) << damage.m_name;
    }
}

// --help prints the usage and succeeds; a wrong use prints it on standard error with status 2.
TEST_F( gmrunTest, UsageOnHelpAndOnAWrongUse )
{
    for ( const char* asked : { "--help", "-h" } )
    {
        ChildRun_s help = Gmrun( { asked } );
        EXPECT_EQ( help.status, 0 ) << asked;
        EXPECT_EQ( help.output.rfind( "usage: gmrun ", 0 ), 0u ) << help.output;
        EXPECT_EQ( help.errors, "" );
    }
    const std::vector<std::vector<std::string>> wrongUses = { {}, { "--bogus" }, { "--compile", "a.gm" } };
    for ( const std::vector<std::string>& arguments : wrongUses )
    {
        ChildRun_s wrong = Gmrun( arguments );
        EXPECT_EQ( wrong.status, 2 ) << arguments.size();
        EXPECT_EQ( wrong.output, "" );
        EXPECT_EQ( wrong.errors.rfind( "usage: gmrun ", 0 ), 0u ) << wrong.errors;
    }
}

} // namespace
