// The script host's compile and error paths on a machine of its own: files compiled from the
// data folder, the start text, the call-stack dump and the log entries each one leaves.

#include "script/support/ScriptHost.h"
#include "core/framework/FileFixture.h"
#include "host/ScriptLibraries.h"
#include "script/gmMachine.h"
#include "script/gmThread.h"
#include "script/support/ScriptErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> Entries( gmMachine& machine )
{
    std::vector<std::string> entries;
    bool first = true;
    while ( const char* entry = machine.GetLog().GetEntry( first ) )
        entries.push_back( entry );
    return entries;
}

class ScriptHostTest : public DataFolderTest
{
protected:
    ScriptHostTest() { gmInitLibsCustom( &m_machine ); }
    ~ScriptHostTest() override { tarvo::g_Pgm = nullptr; }

    // Runs every runnable thread once.
    void Step() { m_machine.Execute( 17 ); }
    gmVariable Global( const char* name ) { return m_machine.GetGlobals()->Get( &m_machine, name ); }

    gmMachine m_machine;
};

TEST_F( ScriptHostTest, PolygonTypesFollowTheBinaryStreams )
{
    const char* const kTypes[] = { "BinaryStreamer", "Polygon2d", "PolygonTriangulator", "Polygon2dWalker" };
    int previous = GM_NULL;
    for ( const char* name : kTypes )
    {
        int id = GM_NULL;
        for ( int type = GM_USER; type < m_machine.GetTypeCount(); ++type )
            if ( std::string( m_machine.GetTypeName( type ) ) == name )
                id = type;
        EXPECT_GT( id, previous ) << name;
        previous = id;
    }
}

TEST_F( ScriptHostTest, CompileRunsAFileAndReportsOnlyItsOwnErrors )
{
    Write( "scripts/good.gm", "global g_loaded = 7;" );
    Write( "scripts/bad.gm", "x = 1;\nglobal y = ;\n" );
    m_machine.GetLog().LogEntry( "pending error of another thread" );

    EXPECT_TRUE( gmCompile( &m_machine, "/apphome/scripts/good.gm", false, false, nullptr ) );
    EXPECT_EQ( Global( "g_loaded" ).m_value.m_int, 7 );

    testing::internal::CaptureStdout();
    EXPECT_FALSE( gmCompile( &m_machine, "/apphome/scripts/bad.gm", false, false, nullptr ) );
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ( printed.rfind( "GM: /apphome/scripts/bad.gm error (2) ", 0 ), 0u ) << printed;
    EXPECT_EQ( printed.find( "pending" ), std::string::npos ) << printed;
    // The other thread's error stays pending, so the end of the frame still stops on it.
    EXPECT_EQ( Entries( m_machine ), std::vector<std::string>{ "pending error of another thread\n" } );
}

TEST_F( ScriptHostTest, MissingFileIsReportedWithoutALogEntry )
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE( gmCompile( &m_machine, "/apphome/scripts/none.gm", false, false, nullptr ) );
    EXPECT_EQ( testing::internal::GetCapturedStdout(), "Error loading /apphome/scripts/none.gm\n" );
    EXPECT_TRUE( Entries( m_machine ).empty() );
}

TEST_F( ScriptHostTest, LibraryIsWrittenNextToItsSourceAndLoadedBack )
{
    Write( "scripts/lib.gm", "global g_from_lib = 3;" );
    EXPECT_TRUE( gmCompile( &m_machine, "/apphome/scripts/lib.gm", true, false, nullptr ) );
    EXPECT_EQ( Global( "g_from_lib" ).m_value.m_int, 3 );
    ASSERT_NE( Read( "scripts/lib.gmm" ), "<missing>" );

    m_machine.GetGlobals()->Set( &m_machine, "g_from_lib", gmVariable( gmint( 0 ) ) );
    EXPECT_TRUE( gmCompile( &m_machine, "/apphome/scripts/lib.gmm", false, false, nullptr ) );
    EXPECT_EQ( Global( "g_from_lib" ).m_value.m_int, 3 );
}

// The library's name is the path and "m" in at most 255 bytes. One that does not fit is not
// written, cut short it would replace the script itself (a path of 255 bytes) or another file (a
// longer path); the library still runs. A name of "€" (three bytes each) is refused by its bytes,
// though it has fewer than 255 characters.
TEST_F( ScriptHostTest, LibraryWhoseNameDoesNotFitIsNotWritten )
{
    const std::string folder = "/apphome/scripts/" + std::string( 150, 'f' ) + "/";
    const auto dataPath = []( const std::string& path ) { return path.substr( sizeof( "/apphome/" ) - 1 ); };
    const struct
    {
        std::size_t length; // in bytes
        const char* letter;
    } cases[] = {
        { 254, "a" }, { 255, "b" }, { 300, "c" }, { 252, "\xE2\x82\xAC" }, { 258, "\xE2\x82\xAC" } };
    for ( const auto& c : cases )
    {
        std::string path = folder;
        while ( path.size() < c.length )
            path += c.letter;
        const std::string library = path + "m";
        const std::string cut = library.substr( 0, 255 );
        const std::string script = "global g_from_lib = " + std::to_string( c.length ) + ";";
        Write( dataPath( path ), script );
        if ( cut != library && cut != path )
            Write( dataPath( cut ), "unrelated data" );

        testing::internal::CaptureStdout();
        EXPECT_TRUE( gmCompile( &m_machine, path.c_str(), true, false, nullptr ) ) << c.length;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ( Global( "g_from_lib" ).m_value.m_int, int( c.length ) );
        EXPECT_EQ( Read( dataPath( path ) ), script ) << c.length;
        if ( cut == library )
        {
            EXPECT_EQ( printed, "" );
            EXPECT_EQ( Read( dataPath( library ) ).rfind( "gml0", 0 ), 0u );
            continue;
        }
        EXPECT_EQ( printed, "system.Compile: the library name for \"" + path +
                                "\" is longer than 255 bytes; it was not written\n" );
        EXPECT_EQ( Read( dataPath( library ) ), "<missing>" ) << c.length;
        if ( cut != path )
            EXPECT_EQ( Read( dataPath( cut ) ), "unrelated data" );
    }
}

TEST_F( ScriptHostTest, CompileAsFunctionReturnsTheFileAsAFunction )
{
    Write( "scripts/f.gm", "return 41 + 1;" );
    ASSERT_EQ( m_machine.ExecuteString( "local f = system.CompileAsFunction( `/apphome/scripts/f.gm`, 0 );"
                                        "global g_result = f();" ),
               0 );
    EXPECT_EQ( Global( "g_result" ).m_value.m_int, 42 );
}

// The path is embedded in the start text as a raw string: a back quote in it stays part of
// the path instead of ending the string.
TEST_F( ScriptHostTest, StartTextKeepsThePathWhole )
{
    Write( "scripts/a`b.gm", "global g_started = 1;" );
    gmStart( &m_machine, "/apphome/scripts/a`b.gm" );
    Step();
    EXPECT_EQ( Global( "g_started" ).m_value.m_int, 1 );
}

int DumpStack( gmThread* )
{
    gmfDumpStack();
    return GM_OK;
}

TEST_F( ScriptHostTest, StackDumpCopiesTheLogToStandardErrorAndKeepsPendingEntries )
{
    static const gmFunctionEntry s_dump = { "dump", DumpStack, nullptr };
    m_machine.RegisterLibrary( &s_dump, 1 );
    tarvo::g_Pgm = &m_machine;
    m_machine.GetLog().LogEntry( "pending error" );
    m_machine.SetDebugMode( true ); // the call stack needs the debug information
    testing::internal::CaptureStderr();
    ASSERT_EQ( m_machine.ExecuteString( "local f = function() { dump(); }; f();" ), 0 );
    const std::string dumped = testing::internal::GetCapturedStderr();
    EXPECT_EQ( dumped.rfind( "pending error\n", 0 ), 0u ) << dumped;
    EXPECT_NE( dumped.find( "call stack" ), std::string::npos ) << dumped;
    EXPECT_EQ( Entries( m_machine ), std::vector<std::string>{ "pending error\n" } );
}

TEST_F( ScriptHostTest, ErrorCheckPrintsEveryEntryOldestFirstAndEmptiesTheLog )
{
    m_machine.GetLog().LogEntry( "first" );
    m_machine.GetLog().LogEntry( "second" );
    testing::internal::CaptureStdout();
    gmCheckErrors( &m_machine, false );
    EXPECT_EQ( testing::internal::GetCapturedStdout(), "GM: first\nGM: second\n" );
    EXPECT_TRUE( Entries( m_machine ).empty() );
}

TEST_F( ScriptHostTest, ErrorCheckThatStopsEndsTheProcessWithAFailureStatus )
{
    m_machine.GetLog().LogEntry( "fatal" );
    EXPECT_EXIT( gmCheckErrors( &m_machine, true ), testing::ExitedWithCode( 1 ), "" );
}

} // namespace
