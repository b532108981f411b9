// The font maker as a child process: a sprite font and a bitmap-text font written beside each
// other, and clear refusals of bad arguments.

#include "ChildProcess.h"

#include "CodeList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Runs the font maker with good and bad command lines and judges it by exit status, output streams
// and the files it leaves. The good runs check sizes and signatures rather than glyph shapes. The
// refusals separate a wrong command line, status 2 with the usage text, from a request that cannot
// be carried out, status 1 with its reason. The last test starts no process and calls
// ParseCodeList directly.
TEST( fontgenTest, WritesTheGlyphFileAndThePage )
{
    ScratchFolder_c folder;
    for ( const char* kind : { "--sdf", "--bitmap" } )
    {
        // Skipping the two dashes gives the names sdf_font and bitmap_font, so the second run does
        // not overwrite the first.
        const std::string out = ( folder / ( std::string( kind + 2 ) + "_font" ) ).string();
        const ChildRun_s run =
            RunChild( { FONTGEN_PROGRAM, kind, "--range", "--chars", "48-57", LANTERN_FONT_TTF, "20", out },
                      folder.Path() );
        EXPECT_EQ( run.status, 0 ) << run.errors;
        EXPECT_EQ( run.errors, "" );
        EXPECT_NE( run.output.find( "fontgen: 10 glyphs on a " ), std::string::npos ) << run.output;
        // A range header of 28 bytes and ten records of 24 bytes, one for each code from 48 to 57,
        // make 268 bytes in both views.
        EXPECT_EQ( fs::file_size( out + ".abc" ), 28u + 10 * 24 ) << kind;
        const std::string page = ReadWholeFile( out + ".dds" );
        // A DDS file starts with a 4-byte signature and a 124-byte header, so anything beyond 128
        // bytes is image data.
        ASSERT_GT( page.size(), 128u );
        EXPECT_EQ( page.compare( 0, 4, "DDS " ), 0 );
    }
}

TEST( fontgenTest, RefusesBadArguments )
{
    struct Case_s
    {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // A size of 256 is within the accepted range, yet that run must still fail, because a glyph
    // that large exceeds the record's fields.
    const Case_s cases[] = {
        { { LANTERN_FONT_TTF, "16", "out" }, 2, "usage: fontgen" },
        { { "--sdf", LANTERN_FONT_TTF, "16" }, 2, "usage: fontgen" },
        { { "--sdf", "--bold", LANTERN_FONT_TTF, "16", "out" }, 2, "usage: fontgen" },
        { { "--sdf", LANTERN_FONT_TTF, "3", "out" }, 1, "PIXELS must be a whole number from 4 to 256" },
        { { "--sdf", LANTERN_FONT_TTF, "16px", "out" }, 1, "PIXELS must be" },
        { { "--sdf", "--chars", "65-", LANTERN_FONT_TTF, "16", "out" },
          1,
          "cannot read the character list '65-'" },
        { { "--sdf", "no-such-font.ttf", "16", "out" }, 1, "cannot read the font no-such-font.ttf" },
        { { "--sdf", LANTERN_FONT_TTF, "256", "out" }, 1, "does not fit the record's fields" },
        { { "--bitmap", LANTERN_FONT_TTF, "16", "no-such-folder/out" },
          1,
          "cannot write no-such-folder/out.abc" },
    };
    ScratchFolder_c folder;
    for ( const Case_s& test : cases )
    {
        std::vector<std::string> command = { FONTGEN_PROGRAM };
        command.insert( command.end(), test.arguments.begin(), test.arguments.end() );
        const ChildRun_s run = RunChild( command, folder.Path() );
        EXPECT_EQ( run.status, test.status ) << test.message;
        EXPECT_NE( run.errors.find( test.message ), std::string::npos ) << run.errors;
    }
}

TEST( fontgenTest, CharacterListsGiveRisingCodesOnce )
{
    struct Case_s
    {
        const char* text;
        bool valid;
        std::vector<std::uint16_t> codes;
    };
    // The result is sorted and merged: in "70-72,65,71" the 71 is already part of the range and
    // appears once. Codes end at 65535, and an empty text, a falling range or a trailing comma
    // makes the whole list invalid.
    const Case_s cases[] = {
        { "65", true, { 65 } },       { "70-72,65,71", true, { 65, 70, 71, 72 } },
        { "65535", true, { 65535 } }, { "", false, {} },
        { "65536", false, {} },       { "72-70", false, {} },
        { "65,", false, {} },         { "65;66", false, {} },
        { "-5", false, {} },
    };
    for ( const Case_s& test : cases )
    {
        std::vector<std::uint16_t> codes;
        EXPECT_EQ( fontgen::ParseCodeList( test.text, codes ), test.valid ) << test.text;
        // After a refusal the contents of codes are left unchecked; only the returned false
        // counts.
        if ( test.valid )
        {
            EXPECT_EQ( codes, test.codes ) << test.text;
        }
    }
}

} // namespace
