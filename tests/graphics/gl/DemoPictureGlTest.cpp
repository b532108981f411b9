// The program on the project's data, run through scripts/screenshot.sh on a display of its own:
// the demo level's walls, liquid and ship are on screen, checked by the colours of a few pixels
// of two shots of the same run.

#include "ChildProcess.h"
#include "LevelPicture.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// The level's colours: the ground the picture clears to, the walls' texture colour and the ship's
// hull (tile 5 of the demo sprite sheet).
constexpr Rgb_t kGround = { 20, 25, 46 };
constexpr Rgb_t kWall = { 200, 120, 90 };
constexpr Rgb_t kHull = { 50, 90, 230 };

TEST( DemoPictureGlTest, TheDemoLevelDrawsItsWallsLiquidAndShip )
{
    ScratchFolder_c folder;
    if ( !HasScreenshotTools( folder.Path() ) )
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
