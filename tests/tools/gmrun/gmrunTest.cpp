// The script runner tool as a child process: what a script prints reaches standard output as is,
// compile errors, script errors and bad libraries reach standard error with a non-zero status,
// a compiled library runs like its source, and sleeping threads see the 17 ms step clock.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

struct Run_s
{
    int status = -1;    // exit status; -1 when the runner did not exit normally
    std::string output; // standard output
    std::string errors; // standard error
};

std::string ReadBytes( const fs::path& path )
{
    std::ifstream file( path, std::ios::binary );
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteBytes( const fs::path& path, const std::string& bytes )
{
    std::ofstream file( path, std::ios::binary );
    file << bytes;
}

class gmrunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/gmrunXXXXXX";
        ASSERT_NE( mkdtemp( pattern ), nullptr );
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all( m_folder, ignored );
    }

    // Writes the script into the test folder; its path.
    fs::path Script( const std::string& name, const std::string& text )
    {
        fs::path path = m_folder / name;
        WriteBytes( path, text );
        return path;
    }

    // Runs gmrun with the arguments, standard output and error captured in files.
    Run_s Gmrun( const std::vector<std::string>& arguments )
    {
        const fs::path outPath = m_folder / "stdout.txt";
        const fs::path errPath = m_folder / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init( &actions );
        posix_spawn_file_actions_addopen( &actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
        posix_spawn_file_actions_addopen( &actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
        std::vector<char*> argv;
        argv.push_back( const_cast<char*>( GMRUN_PROGRAM ) );
        for ( const std::string& argument : arguments )
        {
            argv.push_back( const_cast<char*>( argument.c_str() ) );
        }
        argv.push_back( nullptr );
        Run_s run;
        pid_t child = 0;
        int spawned = posix_spawn( &child, GMRUN_PROGRAM, &actions, nullptr, argv.data(), environ );
        posix_spawn_file_actions_destroy( &actions );
        EXPECT_EQ( spawned, 0 ) << GMRUN_PROGRAM;
        int wait = 0;
        if ( spawned == 0 && waitpid( child, &wait, 0 ) == child && WIFEXITED( wait ) )
        {
            run.status = WEXITSTATUS( wait );
        }
        run.output = ReadBytes( outPath );
        run.errors = ReadBytes( errPath );
        return run;
    }

    fs::path m_folder;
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
    Run_s run = Gmrun( { Script( "print.gm", PRINTING_SCRIPT ).string() } );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( run.output, PRINTING_OUTPUT );
    EXPECT_EQ( run.errors, "" );
}

TEST_F( gmrunTest, CompiledLibraryRunsLikeItsSource )
{
    fs::path source = Script( "print.gm", PRINTING_SCRIPT );
    fs::path library = m_folder / "print.gmm";
    Run_s compile = Gmrun( { "--compile", source.string(), library.string() } );
    ASSERT_EQ( compile.status, 0 ) << compile.errors;
    EXPECT_EQ( compile.output, "" );
    EXPECT_EQ( ReadBytes( library ).substr( 0, 4 ), "gml0" );

    Run_s run = Gmrun( { library.string() } );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( run.output, PRINTING_OUTPUT );
    EXPECT_EQ( run.errors, "" );
}

TEST_F( gmrunTest, CompileErrorIsReportedAndNothingRuns )
{
    fs::path source = Script( "broken.gm", "print(\"never\");\nlocal x = ;\n" );
    Run_s run = Gmrun( { source.string() } );
    EXPECT_NE( run.status, 0 );
    EXPECT_EQ( run.output, "" );
    EXPECT_EQ( run.errors, "error (2) parse error\n" );

    fs::path library = m_folder / "broken.gmm";
    Run_s compile = Gmrun( { "--compile", source.string(), library.string() } );
    EXPECT_NE( compile.status, 0 );
    EXPECT_EQ( compile.errors, "error (2) parse error\n" );
    EXPECT_FALSE( fs::exists( library ) );
}

TEST_F( gmrunTest, ScriptErrorStopsTheRunWithItsCallStack )
{
    Run_s run =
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
    const std::string image = ReadBytes( library );
    ASSERT_GT( image.size(), 40u );

    struct Damage_s
    {
        const char* m_name;
        std::string m_bytes;
    };
    std::string badMagic = image;
    badMagic[3] = '1';
    const Damage_s damages[] = {
        { "cut inside the function table", image.substr( 0, image.size() - 6 ) },
        { "header cut short", image.substr( 0, 12 ) },
        { "wrong magic", badMagic },
    };
    for ( const Damage_s& damage : damages )
    {
        fs::path damaged = m_folder / "damaged.gmm";
        WriteBytes( damaged, damage.m_bytes );
        Run_s run = Gmrun( { damaged.string() } );
        EXPECT_NE( run.status, 0 ) << damage.m_name;
        EXPECT_EQ( run.output, "" ) << damage.m_name;
        EXPECT_EQ( run.errors, "Error loading library\n" ) << damage.m_name;
    }
}

} // namespace
