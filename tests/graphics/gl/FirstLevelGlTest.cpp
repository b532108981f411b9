// The page docs/first-level.md run as it is written: every block of code after a line "In
// `FILE`:" goes, one after the other, into FILE of a copy of data/ with the fonts the build
// renders, as the page says, and scripts/screenshot.sh runs the level on a display of its own and
// takes a picture once the level has printed its line of counts of step 60. Each part the page
// draws shows in it: the sprite, the sprite-font title as letters (not boxes), the bitmap text,
// the sparks, the water and the developer window with its title, button and check box.

#include "ChildProcess.h"
#include "LevelPicture.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

const char kPage[] = LANTERN_TESTS_DIR "/../docs/first-level.md";

// The files the page's blocks make, by path: the text of each fenced block whose heading line (the
// last line before it that is not blank) is "In `PATH`:" is appended to PATH's.
std::map<std::string, std::string> PageFiles( const std::string& page )
{
    static const std::regex s_heading( "In `([^`]+)`:" );
    std::map<std::string, std::string> files;
    std::string* file = nullptr; // the file of the next block, or of the open one
    bool inBlock = false;
    std::istringstream lines( page );
    for ( std::string line; std::getline( lines, line ); )
    {
        const bool fence = line.rfind( "```", 0 ) == 0;
        std::smatch heading;
        if ( inBlock && fence )
            file = nullptr;
        else if ( inBlock && file != nullptr )
            *file += line + "\n";
        else if ( !inBlock && std::regex_match( line, heading, s_heading ) )
            file = &files[heading[1]];
        else if ( !inBlock && !fence && !line.empty() )
            file = nullptr;
        inBlock = fence ? !inBlock : inBlock;
    }
    return files;
}

// The data folder the page starts from: data/ with the build's generated fonts copied over it.
void CopyLevelData( const fs::path& data )
{
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy( LANTERN_SOURCE_DATA, data, options );
    fs::copy( LANTERN_GENERATED_DATA "/data-win32", data / "data-win32", options );
}

// A length in the 1280 x 720 window's pixels, in the level's units (1792 x 1008 over the window).
constexpr int FromWindow( int pixels )
{
    return pixels * 1792 / 1280;
}

// The pixels of the picture within the level's box (x0, y0) to (x1, y1) and how many of them are
// ink.
struct Ink_s
{
    int ink = 0;
    int pixels = 0;
};
template <class IsInk> Ink_s CountInk( const Picture_s& picture, int x0, int y0, int x1, int y1, IsInk isInk )
{
    Ink_s count;
    for ( int row = y0 * picture.height / 1008; row < y1 * picture.height / 1008; ++row )
        for ( int column = x0 * picture.width / 1792; column < x1 * picture.width / 1792; ++column )
        {
            const unsigned char* p =
                &picture.rgb[( size_t( row ) * size_t( picture.width ) + size_t( column ) ) * 3];
            count.ink += isInk( Rgb_t{ p[0], p[1], p[2] } ) ? 1 : 0;
            ++count.pixels;
        }
    return count;
}

// White text and lines.
bool IsLight( const Rgb_t& c )
{
    return c[0] > 150 && c[1] > 150 && c[2] > 150;
}

// The developer GUI's grey widget faces.
bool IsWidgetFace( const Rgb_t& c )
{
    return c[0] > 100 && c[0] < 170 && std::abs( c[0] - c[2] ) < 8;
}

TEST( FirstLevelGlTest, ThePageLevelShowsEachPart )
{
    ScratchFolder_c folder;
    if ( !HasScreenshotTools( folder.Path() ) )
        GTEST_SKIP() << "xwd or xvfb-run is missing (scripts/setup.sh installs them)";
    const std::map<std::string, std::string> files = PageFiles( ReadWholeFile( kPage ) );
    ASSERT_NE( files.count( "scripts/modules.gm" ), 0u ) << "no block of the page goes into the start script";

    const fs::path data = folder / "mylevel";
    CopyLevelData( data );
    for ( const auto& [path, text] : files )
        WriteWholeFile( data / path, text );
    const fs::path shot = folder / "shot.ppm";
    fs::create_directories( folder / "home" );
    const ChildRun_s run =
        RunChild( { "env", "LANTERN_DATA=" + data.string(), "HOME=" + ( folder / "home" ).string(),
                    "XDG_DOCUMENTS_DIR=", LANTERN_SCREENSHOT_SCRIPT, shot.string(), LANTERN_PROGRAM, "60" },
                  folder.Path() );
    ASSERT_EQ( run.status, 0 ) << run.errors;
    Picture_s picture;
    ASSERT_TRUE( ReadPpm( shot, picture ) );

    // Points of the level: the ground the picture clears to, the sprite's purple tile, the water.
    EXPECT_TRUE( Near( LevelAt( picture, 1000, 400 ), { 26, 26, 51 }, 16 ) ) << "the ground";
    const Rgb_t sprite = LevelAt( picture, 300, 450 );
    EXPECT_TRUE( Near( sprite, { 150, 60, 220 }, 24 ) )
        << "the sprite: " << sprite[0] << ", " << sprite[1] << ", " << sprite[2];
    const Rgb_t water = LevelAt( picture, 1460, 900 );
    EXPECT_TRUE( water[2] > 150 && water[2] > water[0] + 80 )
        << "the water: " << water[0] << ", " << water[1] << ", " << water[2];

    // Boxes of the level and how much of each is ink: letters leave most of their box empty.
    struct Part_s
    {
        const char* what;
        int x0, y0, x1, y1;
        bool ( *isInk )( const Rgb_t& );
        int leastPercent;
        int mostPercent;
    };
    const Part_s parts[] = {
        { "the sprite-font title", 600, 50, 1150, 140,
          []( const Rgb_t& c ) { return c[0] > 200 && c[1] > 180 && c[2] < 140; }, 3, 30 },
        { "the bitmap text", 50, 50, 220, 90, IsLight, 1, 40 },
        { "the orange sparks", 780, 200, 1020, 720,
          []( const Rgb_t& c ) { return c[0] > 180 && c[1] > 80 && c[1] < 200 && c[2] < 100; }, 1, 50 },
        // The window at (900, 140) in window pixels: its title bar's text, its button, a grey
        // face under a dark label, and under it the check box, a grey box of 20 x 20 beside its
        // label. Under the level's camera none of them would show.
        { "the developer window's title", FromWindow( 920 ), FromWindow( 142 ), FromWindow( 1000 ),
          FromWindow( 158 ), IsLight, 2, 60 },
        { "the developer window's button", FromWindow( 902 ), FromWindow( 190 ), FromWindow( 982 ),
          FromWindow( 206 ), IsWidgetFace, 50, 95 },
        { "the developer window's check box", FromWindow( 902 ), FromWindow( 216 ), FromWindow( 918 ),
          FromWindow( 232 ), IsWidgetFace, 90, 100 },
        { "the check box's label", FromWindow( 922 ), FromWindow( 216 ), FromWindow( 1030 ),
          FromWindow( 234 ), IsLight, 2, 60 },
    };
    for ( const Part_s& part : parts )
    {
        const Ink_s count = CountInk( picture, part.x0, part.y0, part.x1, part.y1, part.isInk );
        EXPECT_GE( count.ink * 100, part.leastPercent * count.pixels )
            << part.what << ": " << count.ink << " of " << count.pixels;
        EXPECT_LE( count.ink * 100, part.mostPercent * count.pixels )
            << part.what << ": " << count.ink << " of " << count.pixels;
    }
}

} // namespace
