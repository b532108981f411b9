// The program on the project's data, run through scripts/screenshot.sh on a display of its own:
// the demo level's walls, liquid and ship are on screen, checked by the colours of a few pixels
// of two shots of the same run.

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

// The level's colours: the ground the picture clears to, the walls' texture colour and the ship's
// hull (tile 5 of the demo sprite sheet).
constexpr Rgb_t kGround = { 20, 25, 46 };
constexpr Rgb_t kWall = { 200, 120, 90 };
constexpr Rgb_t kHull = { 50, 90, 230 };

// A point of the level (1792 x 1008, y downwards) in the picture's units.
Rgb_t LevelAt( const Picture_s& picture, int x, int y )
{
    return picture.At( x * 1920 / 1792, 1080 - y * 1080 / 1008 );
}

TEST( DemoPictureGlTest, TheDemoLevelDrawsItsWallsLiquidAndShip )
{
    ScratchFolder_c folder;
    if ( RunChild( { "sh", "-c", "command -v xwd && command -v xvfb-run" }, folder.Path() ).status != 0 )
        GTEST_SKIP() << "xwd or xvfb-run is missing (scripts/setup.sh installs them)";
    const std::filesystem::path shot = folder.Path() / "shot.ppm";
    const std::filesystem::path later = folder.Path() / "later.ppm";
    // The shots wait for the level's lines of counts of steps 225 and 450, however slowly it runs.
    const ChildRun_s run = RunChild(
        { LANTERN_SCREENSHOT_SCRIPT, shot.string(), LANTERN_PROGRAM, "225", later.string() }, folder.Path() );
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
        Rgb_t colour;
    };
    const Expect_s cases[] = {
        { "ground in the middle", 1400, 500, kGround },
        { "ground in the pit", 1130, 700, kGround },
        { "the floor", 900, 995, kWall },
        { "the left shelf", 300, 585, kWall },
        { "the middle step", 880, 900, kWall },
        { "the ship's hull at its start", 900, 200, kHull },
    };
    for ( const Expect_s& c : cases )
    {
        const Rgb_t colour = LevelAt( picture, c.x, c.y );
        EXPECT_TRUE( Near( colour, c.colour, 16 ) )
            << c.what << ": " << colour[0] << ", " << colour[1] << ", " << colour[2];
    }

    // In both shots the water rests on the left shelf (blue over red), the lava glows in the right
    // basin, the ice ledge is pale blue, and the sprite-font title is on screen: the later shot
    // comes after the script's collector has run, so the title must be held by a script value.
    for ( const Picture_s* p : { &picture, &laterPicture } )
    {
        const Rgb_t water = LevelAt( *p, 250, 530 );
        EXPECT_GT( water[2], water[0] + 60 ) << "water on the shelf: " << water[0] << ", " << water[1] << ", "
                                             << water[2];
        const Rgb_t lava = LevelAt( *p, 1450, 935 );
        EXPECT_TRUE( lava[0] > 200 && lava[2] < 100 ) << "lava: " << lava[0] << ", " << lava[1] << ", " << lava[2];
        const Rgb_t ice = LevelAt( *p, 360, 619 );
        EXPECT_TRUE( ice[2] > 200 && ice[0] > 130 ) << "ice: " << ice[0] << ", " << ice[1] << ", " << ice[2];
        int titleInk = 0;
        for ( int y = 40; y < 100; y += 2 )
            for ( int x = 60; x < 600; x += 2 )
            {
                const Rgb_t c = LevelAt( *p, x, y );
                titleInk += c[0] > 200 && c[1] > 200 && c[2] > 160 ? 1 : 0;
            }
        EXPECT_GT( titleInk, 100 ) << "the title";
    }
}

} // namespace
