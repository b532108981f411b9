// The pack builder tool as a child process: dot-files and dot-folders of the data folder are
// left out with one warning each, and the rest is packed.

#include "ChildProcess.h"
#include "core/file/FileSystem.h"
#include "core/file/PackFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Builds small data folders on disk, runs the pack builder over them, and opens the result with
// the engine's own PackFile_c to see which paths went in. Each test works in its own scratch
// folder, and the pack is opened under the name lantern inside the output folder.
// FileSystem_c::Create is called before a pack is opened. Refused runs are judged by status and
// message, and by the output folder not having been made.
TEST( packtoolTest, SkipsDotFilesAndDotFoldersWithAWarning )
{
    ScratchFolder_c folder;
    const fs::path data = folder / "data";
    fs::create_directories( data / ".git" );
    fs::create_directories( data / "scripts" );
    WriteWholeFile( data / ".gitkeep", "" );
    // This file lies inside a skipped folder, so it must neither be packed nor get a warning of
    // its own.
    WriteWholeFile( data / ".git" / "config", "[core]\n" );
    WriteWholeFile( data / "scripts" / ".hidden.gm", "print(1);\n" );
    WriteWholeFile( data / "scripts" / "modules.gm", "print(2);\n" );
    WriteWholeFile( data / "readme.txt", "text\n" );

    const ChildRun_s run =
        RunChild( { PACKTOOL_PROGRAM, data.string(), ( folder / "pack" ).string() }, folder.Path() );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    // Each warning is one line, so three line feeds mean three warnings: .gitkeep, the .git folder
    // as a whole, and scripts/.hidden.gm. A fourth would mean that the tool went into .git or
    // wrote something else to standard error.
    EXPECT_EQ( std::count( run.errors.begin(), run.errors.end(), '\n' ), 3 ) << run.errors;
    for ( const char* skipped : { "'.gitkeep'", "'.git'", "'scripts/.hidden.gm'" } )
        EXPECT_NE( run.errors.find( skipped ), std::string::npos ) << skipped << " in\n" << run.errors;
    // The two files are scripts/modules.gm and readme.txt; skipped files do not count.
    EXPECT_EQ( run.output, "packtool: 2 files into " + ( folder / "pack" ).string() + "\n" );

    kel::FileSystem_c::Create();
    kel::PackFile_c pack( ( folder / "pack" / "lantern" ).c_str(), false );
    // Paths in the pack are relative to the data folder, with forward slashes.
    EXPECT_TRUE( pack.DoesFileExist( "scripts/modules.gm" ) );
    EXPECT_TRUE( pack.DoesFileExist( "readme.txt" ) );
    EXPECT_FALSE( pack.DoesFileExist( "scripts/.hidden.gm" ) );
}

TEST( packtoolTest, PacksSeveralFoldersAndRefusesAPathFoundInTwo )
{
    ScratchFolder_c folder;
    fs::create_directories( folder / "data" / "scripts" );
    fs::create_directories( folder / "made" / "Fonts" );
    WriteWholeFile( folder / "data" / "scripts" / "modules.gm", "print(2);\n" );
    WriteWholeFile( folder / "made" / "Fonts" / "menu.abc", "glyphs" );

    const ChildRun_s run = RunChild( { PACKTOOL_PROGRAM, ( folder / "data" ).string(),
                                       ( folder / "made" ).string(), ( folder / "pack" ).string() },
                                     folder.Path() );
    EXPECT_EQ( run.status, 0 ) << run.errors;
    EXPECT_EQ( run.output, "packtool: 2 files into " + ( folder / "pack" ).string() + "\n" );
    kel::FileSystem_c::Create();
    kel::PackFile_c pack( ( folder / "pack" / "lantern" ).c_str(), false );
    EXPECT_TRUE( pack.DoesFileExist( "scripts/modules.gm" ) );
    EXPECT_TRUE( pack.DoesFileExist( "Fonts/menu.abc" ) );

    fs::create_directories( folder / "made" / "scripts" );
    WriteWholeFile( folder / "made" / "scripts" / "modules.gm", "print(3);\n" );
    // The output goes to a new folder, pack2, because pack already exists from the first run and
    // could not show whether the refused run wrote anything.
    const ChildRun_s clash = RunChild( { PACKTOOL_PROGRAM, ( folder / "data" ).string(),
                                         ( folder / "made" ).string(), ( folder / "pack2" ).string() },
                                       folder.Path() );
    EXPECT_EQ( clash.status, 1 );
    EXPECT_NE( clash.errors.find( "scripts/modules.gm" ), std::string::npos ) << clash.errors;
    EXPECT_FALSE( fs::exists( folder / "pack2" ) );
}

// --help succeeds; a wrong use (a data folder given twice among them) and data folders without a
// single file are refused with status 2 and write nothing; a data folder that cannot be listed and
// an output folder that cannot be made are named.
TEST( packtoolTest, UsageAndRefusals )
{
    ScratchFolder_c folder;
    const ChildRun_s help = RunChild( { PACKTOOL_PROGRAM, "--help" }, folder.Path() );
    EXPECT_EQ( help.status, 0 );
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the output begins with the usage text.
    EXPECT_EQ( help.output.rfind( "usage: packtool ", 0 ), 0u ) << help.output;

    // This folder is not empty on disk, but a dot-file and a subfolder without files leave nothing
    // to pack, which the tool must treat as no files at all.
    fs::create_directories( folder / "empty" / "sub" );
    WriteWholeFile( folder / "empty" / ".gitkeep", "" );
    const std::string data = ( folder / "data" ).string();
    fs::create_directories( data );
    WriteWholeFile( folder / "data" / "readme.txt", "text\n" );
    // An ordinary file used as a parent folder: making plain/pack below it must fail with "Not a
    // directory".
    WriteWholeFile( folder / "plain", "not a folder\n" );
    const std::string underPlain = ( folder / "plain" / "pack" ).string();
    struct Case_s
    {
        std::vector<std::string> arguments;
        int status;
        std::string error; // found in standard error
    };
    // A repeated data folder is recognised by the place it names and not by its spelling: data and
    // data/. are the same folder, even with another one between them. The message quotes the path
    // as it was given. A missing data folder and an output folder that cannot be made end with
    // status 1, the other cases with status 2.
    const Case_s cases[] = {
        { { "--bogus", ( folder / "empty" ).string(), ( folder / "pack" ).string() }, 2, "usage: packtool " },
        { { ( folder / "pack" ).string() }, 2, "usage: packtool " },
        { { ( folder / "empty" ).string(), ( folder / "pack" ).string() }, 2, "packtool: no files to pack" },
        { { ( folder / "none" ).string(), ( folder / "pack" ).string() },
          1,
          "'" + ( folder / "none" ).string() + "'" },
        { { data, data, ( folder / "pack" ).string() },
          2,
          "packtool: the data folder '" + data + "' is given twice\n" },
        { { data, ( folder / "empty" ).string(), data + "/.", ( folder / "pack" ).string() },
          2,
          "packtool: the data folder '" + data + "/.' is given twice\n" },
        { { data, underPlain },
          1,
          "packtool: cannot make the output folder '" + underPlain + "': Not a directory\n" },
    };
    for ( const Case_s& c : cases )
    {
        std::vector<std::string> command = { PACKTOOL_PROGRAM };
        command.insert( command.end(), c.arguments.begin(), c.arguments.end() );
        const ChildRun_s run = RunChild( command, folder.Path() );
        EXPECT_EQ( run.status, c.status ) << c.error;
        EXPECT_NE( run.errors.find( c.error ), std::string::npos ) << run.errors;
        // The cases share one scratch folder, so a pack folder left by one of them would make the
        // later ones fail here too.
        EXPECT_FALSE( fs::exists( folder / "pack" ) ) << c.error;
    }
}

} // namespace
