// Script files under scripts/ run to completion; what they print must equal their
// "// expect: " lines, in order (trailing spaces of a printed line are ignored).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CompilerTestUtil.h"
#include "gm/gmMachine.h"
#include "gm/gmTableObject.h"

namespace
{

// The print callback is a plain function without a context argument, so it finds the current
// file's output through this pointer, which must be set before a script runs.
std::vector<std::string>* s_printed = nullptr;

void CapturePrint( gmMachine*, const char* a_text )
{
    std::string line = a_text;
    while ( !line.empty() && line.back() == ' ' )
    {
        line.pop_back();
    }
    s_printed->push_back( line );
}

// Takes the text after the marker wherever it stands in a line. That text is not trimmed, so an
// expectation ending in a space can never match a printed line.
std::vector<std::string> Expected( const std::string& a_source )
{
    const std::string marker = "// expect: ";
    std::vector<std::string> lines;
    std::istringstream in( a_source );
    for ( std::string line; std::getline( in, line ); )
    {
        size_t at = line.find( marker );
        if ( at != std::string::npos )
        {
            lines.push_back( line.substr( at + marker.size() ) );
        }
    }
    return lines;
}

TEST( gmScripts, PrintWhatTheyExpect )
{
    std::filesystem::path folder = std::filesystem::path( __FILE__ ).parent_path() / "scripts";
    int files = 0;
    for ( const auto& entry : std::filesystem::directory_iterator( folder ) )
    {
        if ( entry.path().extension() != ".gm" )
        {
            continue;
        }
        ++files;
        std::ifstream file( entry.path(), std::ios::binary );
        std::string source( ( std::istreambuf_iterator<char>( file ) ), std::istreambuf_iterator<char>() );

        std::vector<std::string> printed;
        s_printed = &printed;
        gmPrintCallback previous = gmMachine::s_printCallback;
        // The callback is shared by all machines. The block below destroys the machine before the
        // old callback returns, so output during its teardown is still captured.
        gmMachine::s_printCallback = &CapturePrint;
        {
            gmMachine machine;
            if ( machine.GetGlobals()->Get( &machine, "print" ).IsNull() )
            {
                // GTEST_SKIP leaves the test function, so the callback is restored here first.
                gmMachine::s_printCallback = previous;
                GTEST_SKIP() << "the machine library has no print yet";
            }
            EXPECT_EQ( machine.ExecuteString( source.c_str(), nullptr, true, entry.path().c_str() ), 0 )
                << entry.path();
            // Runs threads that outlive the first call until none remain. The limit of 100 rounds
            // keeps an endless script from hanging the test.
            for ( int frame = 0; frame < 100 && machine.Execute( 17 ) > 0; ++frame )
            {
            }
            EXPECT_EQ( gmtest::LogText( machine.GetLog() ), "" ) << entry.path();
        }
        gmMachine::s_printCallback = previous;
        EXPECT_EQ( printed, Expected( source ) ) << entry.path();
    }
    // Without this, a folder with no scripts would pass.
    EXPECT_GT( files, 0 );
}

} // namespace
