// The program on the project's data, run through scripts/screenshot.sh on a display of its own:
// the start script's picture is on screen, checked by the colours of a few pixels of the shot.

#include "ChildProcess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// An 8-bit binary PPM: width, height and the pixels, rows from the top.
struct Picture_s
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // The colour at a point given in the script's units: 1920 x 1080 from the bottom left.
    std::array<int, 3> At( int x, int y ) const
    {
        const int column = x * width / 1920;
        const int row = height - 1 - y * height / 1080;
        const unsigned char* p = &rgb[( size_t( row ) * size_t( width ) + size_t( column ) ) * 3];
        return { p[0], p[1], p[2] };
    }
};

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

TEST( DemoPictureGlTest, TheStartScriptDrawsBothTexturedQuadsAndTheTriangle )
{
    ScratchFolder_c folder;
    if ( RunChild( { "sh", "-c", "command -v xwd && command -v xvfb-run" }, folder.Path() ).status != 0 )
        GTEST_SKIP() << "xwd or xvfb-run is missing (scripts/setup.sh installs them)";
    const std::filesystem::path shot = folder.Path() / "shot.ppm";
    // Time for the program to start under the sanitizers before the shot.
    const ChildRun_s run =
        RunChild( { LANTERN_SCREENSHOT_SCRIPT, shot.string(), LANTERN_PROGRAM, "8" }, folder.Path() );
    ASSERT_EQ( run.status, 0 ) << run.errors;
    Picture_s picture;
    ASSERT_TRUE( ReadPpm( shot, picture ) );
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
        const std::array<int, 3> colour = picture.At( c.x, c.y );
        const int* ranges[3] = { c.red, c.green, c.blue };
        for ( int channel = 0; channel < 3; ++channel )
        {
            EXPECT_GE( colour[channel], ranges[channel][0] ) << c.what << ", channel " << channel;
            EXPECT_LE( colour[channel], ranges[channel][1] ) << c.what << ", channel " << channel;
        }
    }
}

} // namespace
