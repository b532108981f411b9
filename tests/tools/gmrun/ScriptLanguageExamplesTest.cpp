// Every example of docs/script-language.md run as the page says: a fenced "gm" block saved as
// example.gm and run by gmrun in a folder of its own prints what the next fenced block, a "text"
// block, gives. The text is standard output followed by standard error, compared line by line
// without trailing blanks; it may leave out standard error's later lines (call stacks), not
// standard output's. The run fails (status 1) exactly when something reached standard error.

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const char kPagePath[] = LANTERN_TESTS_DIR "/../docs/script-language.md";

struct Fenced_s
{
    std::string language;
    std::string text;
    int line; // of the opening fence, from 1
};

std::vector<Fenced_s> FencedBlocks( const std::string& page )
{
    std::vector<Fenced_s> blocks;
    std::istringstream lines( page );
    bool open = false;
    int number = 0;
    for ( std::string line; std::getline( lines, line ); )
    {
        ++number;
        if ( line.starts_with( "```" ) )
        {
            if ( !open )
                blocks.push_back( { line.substr( 3 ), "", number } );
            open = !open;
        }
        else if ( open )
            blocks.back().text += line + "\n";
    }
    return blocks;
}

// The lines of a text, each without its trailing blanks; no entry after a final line feed.
std::vector<std::string> TrimmedLines( const std::string& text )
{
    std::vector<std::string> result;
    std::istringstream lines( text );
    for ( std::string line; std::getline( lines, line ); )
        result.push_back( line.substr( 0, line.find_last_not_of( ' ' ) + 1 ) );
    return result;
}

TEST( ScriptLanguageExamplesTest, EveryExamplePrintsWhatThePageShows )
{
    const std::vector<Fenced_s> blocks = FencedBlocks( ReadWholeFile( kPagePath ) );
    bool anyExample = false;
    for ( size_t index = 0; index < blocks.size(); ++index )
    {
        if ( blocks[index].language != "gm" )
            continue;
        anyExample = true;
        SCOPED_TRACE( std::string( kPagePath ) + ":" + std::to_string( blocks[index].line ) );
        ASSERT_TRUE( index + 1 < blocks.size() && blocks[index + 1].language == "text" )
            << "an example needs a text block with its output after it";

        ScratchFolder_c folder;
        WriteWholeFile( folder / "example.gm", blocks[index].text );
        // In the example's folder, so that its messages name "example.gm" and its files land there.
        const ChildRun_s run =
            RunChild( { "env", "-C", folder.Path().string(), GMRUN_PROGRAM, "example.gm" }, folder.Path() );

        const std::vector<std::string> shown = TrimmedLines( blocks[index + 1].text );
        const std::vector<std::string> output = TrimmedLines( run.output );
        std::vector<std::string> printed = output;
        for ( const std::string& line : TrimmedLines( run.errors ) )
            printed.push_back( line );
        EXPECT_GE( shown.size(), output.size() ) << "standard output:\n" << run.output;
        printed.resize( std::max( shown.size(), output.size() ) );
        EXPECT_EQ( printed, shown ) << "standard output:\n"
                                    << run.output << "standard error:\n"
                                    << run.errors;
        EXPECT_EQ( run.status != 0, !run.errors.empty() ) << "status " << run.status;
    }
    EXPECT_TRUE( anyExample ) << "no example found in " << kPagePath;
}

} // namespace
