// The program on the project's data, run through scripts/screenshot.sh on a display of its own:
// the start script's picture and its animated sprites are on screen, checked by the colours of a
// few pixels of two shots of the same run.

#include "ChildProcess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using Rgb_t = std::array<int, 3>;

// An 8-bit binary PPM: width, height and the pixels, rows from the top.
struct Picture_s
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // The colour at a point given in the script's units: 1920 x 1080 from the bottom left.
    Rgb_t At( int x, int y ) const
    {
        const int column = x * width / 1920;
        const int row = height - 1 - y * height / 1080;
        const unsigned char* p = &rgb[( size_t( row ) * size_t( width ) + size_t( column ) ) * 3];
        return { p[0], p[1], p[2] };
    }
};

// Each channel within tolerance.
bool Near( const Rgb_t& actual, const Rgb_t& expected, int tolerance )
{
    for ( int channel = 0; channel < 3; ++channel )
        if ( std::abs( actual[channel] - expected[channel] ) > tolerance )
            return false;
    return true;
}

bool ReadPpm( const std::filesystem::path& path, Picture_s& picture )
{
    std::ifstream file( path, std::ios::binary );
    std::string magic;
    int maximum = 0;
    file >> magic >> picture.width >> picture.height >> maximum;
    file.get();
    if ( !file || magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0 )
        return false;
    picture.rgb.resize( size_t( picture.width ) * size_t( picture.height ) * 3 );
    file.read( reinterpret_cast<char*>( picture.rgb.data() ), std::streamsize( picture.rgb.size() ) );
    return bool( file );
}

// The tiles of the demo sprite sheet, numbered along its rows from the top left.
constexpr Rgb_t kSheetTiles[8] = { { 220, 40, 40 },  { 240, 150, 30 }, { 230, 220, 40 }, { 60, 200, 60 },
                                   { 40, 200, 200 }, { 50, 90, 230 },  { 150, 60, 220 }, { 230, 80, 170 } };
constexpr Rgb_t kGround = { 20, 25, 46 };

// The tile of the sheet whose colour, tinted by (red, green, blue) and then laid over the ground
// with alpha, the point shows; -1 for none.
int SheetTileAt( const Picture_s& picture, int x, int y, float red = 1, float green = 1, float blue = 1,
                 float alpha = 1 )
{
    const float tint[3] = { red, green, blue };
    for ( int tile = 0; tile < 8; ++tile )
    {
        Rgb_t expected;
        for ( int channel = 0; channel < 3; ++channel )
            expected[channel] = int( alpha * tint[channel] * float( kSheetTiles[tile][channel] ) +
                                     ( 1 - alpha ) * float( kGround[channel] ) + 0.5f );
        if ( Near( picture.At( x, y ), expected, 12 ) )
            return tile;
    }
    return -1;
}

TEST( DemoPictureGlTest, TheStartScriptDrawsThePictureAndAnimatedSprites )
{
    ScratchFolder_c folder;
    if ( RunChild( { "sh", "-c", "command -v xwd && command -v xvfb-run" }, folder.Path() ).status != 0 )
        GTEST_SKIP() << "xwd or xvfb-run is missing (scripts/setup.sh installs them)";
    const std::filesystem::path shot = folder.Path() / "shot.ppm";
    const std::filesystem::path later = folder.Path() / "later.ppm";
    // Time for the program to start under the sanitizers before the shot.
    const ChildRun_s run = RunChild(
        { LANTERN_SCREENSHOT_SCRIPT, shot.string(), LANTERN_PROGRAM, "8", later.string() }, folder.Path() );
    ASSERT_EQ( run.status, 0 ) << run.errors;
    Picture_s picture;
    Picture_s laterPicture;
    ASSERT_TRUE( ReadPpm( shot, picture ) );
    ASSERT_TRUE( ReadPpm( later, laterPicture ) );
    ASSERT_EQ( picture.width, 640 );
    ASSERT_EQ( picture.height, 360 );

    struct Expect_s
    {
        const char* what;
        int x, y;
        int red[2], green[2], blue[2]; // inclusive ranges
    };
    const Expect_s cases[] = {
        { "ground, top right", 1880, 1040, { 10, 30 }, { 15, 35 }, { 36, 56 } },
        { "ground between the quads and the triangle", 960, 900, { 10, 30 }, { 15, 35 }, { 36, 56 } },
        { "ground between the sprites of the bottom row", 1175, 80, { 10, 30 }, { 15, 35 }, { 36, 56 } },
        { "TGA tile, red", 200, 800, { 185, 215 }, { 65, 95 }, { 15, 45 } },
        { "TGA tile, amber", 200, 600, { 235, 255 }, { 155, 185 }, { 25, 55 } },
        { "TGA border", 162, 500, { 25, 55 }, { 5, 35 }, { 0, 25 } },
        { "JPEG pair orb, centre", 710, 290, { 120, 240 }, { 180, 255 }, { 235, 255 } },
        { "JPEG pair orb, transparent corner", 565, 145, { 10, 30 }, { 15, 35 }, { 36, 56 } },
        { "triangle near its red corner", 1200, 260, { 200, 255 }, { 40, 110 }, { 40, 110 } },
        { "triangle near its green corner", 1720, 260, { 40, 110 }, { 200, 255 }, { 40, 110 } },
        { "triangle near its blue corner", 1460, 800, { 40, 110 }, { 40, 120 }, { 200, 255 } },
    };
    for ( const Expect_s& c : cases )
    {
        const Rgb_t colour = picture.At( c.x, c.y );
        const int* ranges[3] = { c.red, c.green, c.blue };
        for ( int channel = 0; channel < 3; ++channel )
        {
            EXPECT_GE( colour[channel], ranges[channel][0] ) << c.what << ", channel " << channel;
            EXPECT_LE( colour[channel], ranges[channel][1] ) << c.what << ", channel " << channel;
        }
    }

    // The bottom row shows consecutive tiles; the spinner and the cyan-tinted sprite the row's
    // first tile, the half-transparent one the tile four on.
    const int first = SheetTileAt( picture, 1100, 80 );
    ASSERT_NE( first, -1 ) << "no tile at the bottom row's first sprite";
    for ( int i = 1; i < 4; ++i )
        EXPECT_EQ( SheetTileAt( picture, 1100 + 150 * i, 80 ), ( first + i ) % 8 )
            << "bottom row, sprite " << i;
    EXPECT_EQ( SheetTileAt( picture, 1010, 540 ), first ) << "spinner";
    EXPECT_EQ( SheetTileAt( picture, 300, 970, 0.5f, 1, 1 ), first ) << "cyan-tinted sprite";
    EXPECT_EQ( SheetTileAt( picture, 1600, 970, 1, 1, 1, 0.5f ), ( first + 4 ) % 8 ) << "half-seen sprite";

    // Two seconds on, the spinner has turned: its marks, which no quarter turn maps onto each
    // other, come back to the same place only after a whole turn at the same tile.
    int changed = 0;
    for ( int y = 440; y <= 640; y += 3 )
        for ( int x = 910; x <= 1110; x += 3 )
            changed += Near( picture.At( x, y ), laterPicture.At( x, y ), 12 ) ? 0 : 1;
    EXPECT_GT( changed, 50 ) << "the spinner looks the same in both shots";
}

} // namespace
