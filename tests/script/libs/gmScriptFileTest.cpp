// Script behaviour tests: every .gm file under tests/script/scripts is one test; each library
// has a folder there. A script states its output in "// expect: text" comments, in order. The output
// is the printed lines (trailing spaces dropped, since print ends every value with one) with each
// log entry (a compile error, a message that raised nothing) as a "log: message" line where it was
// written. When a thread raises an exception, the entry logged last before it becomes an
// "exception: message" line ("exception" alone when nothing was logged). A check that must raise
// runs in a thread of its own, so the script goes on: fails( function() { ... } ).
//
// Each script runs on a machine with every standard library bound, with the global `tempFolder`
// naming a new empty folder (printed as "<temp>") and TZ=UTC, and the machine is stepped 17 ms at a time
// until no thread can run. Threads that raised an exception are killed when the log is taken, so the rest of
// the script goes on. Every script also runs compiled to a library image in memory and loaded from it, which
// must print the same. In debug builds every script runs once more from source with a full collection before
// every allocation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "script/gmMachine.h"
#include "script/gmStreamBuffer.h"
#include "script/libs/gmStandardLibraries.h"

namespace
{
namespace fs = std::filesystem;

const int STEP_MILLISECONDS = 17;
const int MAX_STEPS = 3000; // 51 s of script time

fs::path ScriptRoot()
{
    return fs::path( LANTERN_TESTS_DIR ) / "script" / "scripts";
}

std::vector<std::string> ScriptPaths()
{
    std::vector<std::string> paths;
    std::error_code missing;
    if ( !fs::is_directory( ScriptRoot(), missing ) )
    {
        return paths;
    }
    for ( const fs::directory_entry& entry : fs::recursive_directory_iterator( ScriptRoot() ) )
    {
        if ( entry.is_regular_file() && entry.path().extension() == ".gm" )
        {
            paths.push_back( fs::relative( entry.path(), ScriptRoot() ).generic_string() );
        }
    }
    std::sort( paths.begin(), paths.end() );
    return paths;
}

std::string TrimRight( std::string text )
{
    while ( !text.empty() && ( text.back() == ' ' || text.back() == '\n' || text.back() == '\r' ) )
    {
        text.pop_back();
    }
    return text;
}

// The "// expect:" texts of a script, one per line, in order.
std::string Expected( const std::string& source )
{
    const std::string marker = "// expect:";
    std::string expected;
    std::istringstream lines( source );
    std::string line;
    while ( std::getline( lines, line ) )
    {
        size_t at = line.find( marker );
        if ( at == std::string::npos )
        {
            continue;
        }
        std::string text = line.substr( at + marker.size() );
        if ( !text.empty() && text[0] == ' ' )
        {
            text.erase( 0, 1 );
        }
        expected += TrimRight( text ) + "\n";
    }
    return expected;
}

// Output of the script being run.
class Output
{
public:
    explicit Output( gmMachine& machine ) : m_machine( machine )
    {
        s_current = this;
        m_previousPrint = gmMachine::s_printCallback;
        m_previousEvents = gmMachine::s_machineCallback;
        gmMachine::s_printCallback = &Output::Print;
        gmMachine::s_machineCallback = &Output::OnEvent;
    }
    ~Output()
    {
        gmMachine::s_printCallback = m_previousPrint;
        gmMachine::s_machineCallback = m_previousEvents;
        s_current = nullptr;
    }

    // Moves the log's entries to the output and kills the threads that raised an exception.
    void TakeLog()
    {
        WriteLog( false );
        std::vector<int> failed;
        failed.swap( m_failed );
        for ( int id : failed )
        {
            m_machine.KillThread( id );
        }
    }

    const std::string& Text() const { return m_text; }

private:
    // Moves the log's entries to the output, the last one as the message of an exception raised.
    void WriteLog( bool raised )
    {
        gmLog& log = m_machine.GetLog();
        std::vector<std::string> entries;
        bool first = true;
        while ( const char* entry = log.GetEntry( first ) )
        {
            entries.push_back( TrimRight( entry ) );
        }
        log.Reset();
        for ( size_t index = 0; index < entries.size(); ++index )
        {
            bool message = raised && index + 1 == entries.size();
            m_text += ( message ? "exception: " : "log: " ) + entries[index] + "\n";
        }
        if ( raised && entries.empty() )
        {
            m_text += "exception\n";
        }
    }

    static void Print( gmMachine*, const char* text )
    {
        s_current->TakeLog();
        std::istringstream lines( text );
        std::string line;
        bool any = false;
        while ( std::getline( lines, line ) )
        {
            s_current->m_text += TrimRight( line ) + "\n";
            any = true;
        }
        if ( !any )
        {
            s_current->m_text += "\n";
        }
    }

    static bool OnEvent( gmMachine*, gmMachineCommand command, const void* thread )
    {
        if ( command == MC_THREAD_EXCEPTION )
        {
            s_current->WriteLog( true );
            s_current->m_failed.push_back( static_cast<const gmThread*>( thread )->GetId() );
        }
        return false;
    }

    static inline Output* s_current = nullptr;
    gmMachine& m_machine;
    gmPrintCallback m_previousPrint;
    gmMachineCallback m_previousEvents;
    std::string m_text;
    std::vector<int> m_failed; // threads that raised an exception since the log was taken
};

bool CanRun( gmThread* thread, void* context )
{
    if ( thread->GetState() == gmThread::RUNNING || thread->GetState() == gmThread::SLEEPING )
    {
        *static_cast<bool*>( context ) = true;
        return false;
    }
    return true;
}

struct ScriptCase_s
{
    std::string m_path; // relative to the script root
    bool m_stress;      // collect before every allocation
    bool m_library;     // run through a compiled library image instead of the source
};

// Starts the script from its source, or from the library image compiled from it.
void StartScript( gmMachine& machine, const std::string& name, const std::string& source, bool library )
{
    if ( !library )
    {
        machine.ExecuteString( source.c_str(), nullptr, true, name.c_str() );
        return;
    }
    gmStreamBufferDynamic image;
    if ( machine.CompileStringToLib( source.c_str(), image ) == 0 )
    {
        gmStreamBufferStatic stream( image.GetData(), image.GetSize() );
        EXPECT_TRUE( machine.ExecuteLib( stream, nullptr, true, name.c_str() ) ) << name;
    }
}

// Runs the script to its end; the output, or a note that it did not end.
std::string RunScript( const ScriptCase_s& script, const std::string& source, const fs::path& tempFolder )
{
    gmMachine machine;
    gmBindStandardLibraries( &machine );
    gmVariable folder;
    folder.SetString( &machine, tempFolder.string().c_str() );
    machine.GetGlobals()->Set( &machine, "tempFolder", folder );
#if GM_DEBUG_GC
    machine.SetDebugGCStress( script.m_stress );
#endif

    Output output( machine );
    StartScript( machine, script.m_path, source, script.m_library );
    output.TakeLog();
    for ( int step = 0; step < MAX_STEPS; ++step )
    {
        bool runnable = false;
        machine.ForEachThread( CanRun, &runnable );
        if ( !runnable )
        {
            return output.Text();
        }
        machine.Execute( STEP_MILLISECONDS );
        output.TakeLog();
    }
    return output.Text() + "(still running after " + std::to_string( MAX_STEPS ) + " steps)\n";
}

std::string ReplaceAll( std::string text, const std::string& from, const std::string& to )
{
    for ( size_t at = text.find( from ); at != std::string::npos; at = text.find( from, at + to.size() ) )
    {
        text.replace( at, from.size(), to );
    }
    return text;
}

void PrintTo( const ScriptCase_s& script, std::ostream* out )
{
    *out << script.m_path << ( script.m_stress ? " (stress)" : "" )
         << ( script.m_library ? " (library)" : "" );
}

class gmScriptFileTest : public ::testing::TestWithParam<ScriptCase_s>
{
protected:
    void SetUp() override
    {
        const char* zone = std::getenv( "TZ" );
        m_hadZone = zone != nullptr;
        m_zone = zone != nullptr ? zone : "";
        setenv( "TZ", "UTC", 1 );
        tzset();
    }
    void TearDown() override
    {
        if ( m_hadZone )
        {
            setenv( "TZ", m_zone.c_str(), 1 );
        }
        else
        {
            unsetenv( "TZ" );
        }
        tzset();
    }

    ScratchFolder_c m_tempFolder;
    bool m_hadZone = false;
    std::string m_zone;
};

TEST_P( gmScriptFileTest, PrintsWhatItExpects )
{
    const ScriptCase_s& script = GetParam();
    std::string source = ReadWholeFile( ScriptRoot() / script.m_path );
    ASSERT_FALSE( source.empty() ) << script.m_path;
    std::string output = RunScript( script, source, m_tempFolder.Path() );
    EXPECT_EQ( ReplaceAll( output, m_tempFolder.Path().string(), "<temp>" ), Expected( source ) )
        << script.m_path;
}

std::vector<ScriptCase_s> AllCases()
{
    std::vector<ScriptCase_s> cases;
    for ( const std::string& path : ScriptPaths() )
    {
        cases.push_back( { path, false, false } );
        cases.push_back( { path, false, true } );
#if GM_DEBUG_GC
        cases.push_back( { path, true, false } );
#endif
    }
    return cases;
}

std::string CaseName( const ::testing::TestParamInfo<ScriptCase_s>& info )
{
    std::string name = info.param.m_path.substr( 0, info.param.m_path.size() - 3 );
    for ( char& c : name )
    {
        if ( !std::isalnum( static_cast<unsigned char>( c ) ) )
        {
            c = '_';
        }
    }
    return name + ( info.param.m_stress ? "_Stress" : "" ) + ( info.param.m_library ? "_Library" : "" );
}

INSTANTIATE_TEST_SUITE_P( Scripts, gmScriptFileTest, ::testing::ValuesIn( AllCases() ), CaseName );
} // namespace
