// The demo data as shipped: the program runs the demo level headless for a few frames with no
// script error, no texture that did not load and nothing printed every frame; its liquid steps
// once a frame and holds the level's materials and bodies, and it saves as it quits.

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int kFrames = 30;

TEST( DemoLevelTest, LiquidStepsOnceAFrameWithTheLevelsMaterials )
{
    ScratchFolder_c folder;
    std::filesystem::create_directories( folder / "home" );
    const ChildRun_s run = RunChild( { "env", "-C", folder.Path().string(), "LANTERN_DATA=" LANTERN_DEMO_DATA,
                                       "HOME=" + ( folder / "home" ).string(),
                                       "XDG_DOCUMENTS_DIR=", "timeout", "300", LANTERN_PROGRAM, "Device=null",
                                       "ScriptPrint=1", "QuitAfterFrames=" + std::to_string( kFrames ) },
                                     folder.Path() );
    ASSERT_EQ( run.status, 0 ) << run.output << run.errors;
    EXPECT_EQ( run.errors.find( "gm:" ), std::string::npos ) << run.errors;
    // The null device loads the level's textures too: nothing reports a texture that did not load.
    EXPECT_EQ( run.errors.find( "did not load" ), std::string::npos ) << run.errors;
    EXPECT_NE( run.output.find( "input: live" ), std::string::npos ) << "no playback unless asked";

    // "liquid step <n>: particles <count>, events <count>, types <t>:<count> ...", after the first
    // step and as the program quits and saves.
    std::vector<std::string> steps;
    std::istringstream lines( run.output );
    for ( std::string line; std::getline( lines, line ); )
    {
        EXPECT_NE( line.rfind( "GM:", 0 ), 0u ) << line;
        if ( line.rfind( "liquid step ", 0 ) == 0 )
            steps.push_back( line + " " );
    }
    ASSERT_EQ( steps.size(), 2u ) << run.output;
    EXPECT_EQ( steps[0].rfind( "liquid step 1: particles ", 0 ), 0u ) << steps[0];
    const int last = std::atoi( steps[1].c_str() + std::strlen( "liquid step " ) );
    EXPECT_TRUE( last == kFrames - 1 || last == kFrames ) << "one step a frame: " << steps[1];
    EXPECT_NE( run.output.find( "auto-save: saved at frame " ), std::string::npos ) << run.output;
    // Water (1), lava (3), ice (4), the emitter (10) and the rock (17).
    for ( const char* material : { " 1:", " 3:", " 4:", " 10:", " 17:" } )
        EXPECT_NE( steps[1].find( material ), std::string::npos ) << material << " in " << steps[1];
    // Only a few lines in all.
    EXPECT_LT( std::count( run.output.begin(), run.output.end(), '\n' ), 10 ) << run.output;
}

} // namespace
