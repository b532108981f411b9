// The demo data as shipped: the program runs the demo level headless for a few frames with no
// script error; its liquid steps once a frame and holds the level's materials and bodies.

#include "ChildProcess.h"

#include <gtest/gtest.h>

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
    EXPECT_NE( run.output.find( "input: live" ), std::string::npos ) << "no playback unless asked";

    // "liquid step <n>: particles <count>, events <count>, types <t>:<count> ..."
    std::vector<std::string> types;
    std::istringstream lines( run.output );
    for ( std::string line; std::getline( lines, line ); )
    {
        EXPECT_NE( line.rfind( "GM:", 0 ), 0u ) << line;
        if ( line.rfind( "liquid step ", 0 ) != 0 )
            continue;
        const std::string prefix = "liquid step " + std::to_string( types.size() + 1 ) + ": particles ";
        ASSERT_EQ( line.rfind( prefix, 0 ), 0u ) << "steps are numbered one by one: " << line;
        const size_t typesAt = line.find( ", types" );
        ASSERT_NE( typesAt, std::string::npos ) << line;
        types.push_back( line.substr( typesAt ) + " " );
    }
    ASSERT_GE( types.size(), size_t( kFrames - 1 ) ) << run.output;
    // From the second step on: water (1), lava (3), ice (4), the emitter (10) and the rock (17).
    for ( const char* material : { " 1:", " 3:", " 4:", " 10:", " 17:" } )
        EXPECT_NE( types.back().find( material ), std::string::npos ) << material << " in " << types.back();
}

} // namespace
