// The demo data as shipped: the program runs its start script headless for a few frames, and the
// box of liquid it starts steps once a frame with no script error, keeping every particle and
// every particle's material.

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int kFrames = 30;

TEST( LiquidDemoTest, BoxOfWaterStepsOnceAFrameAndKeepsItsParticles )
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

    // "liquid step <n>: particles <count>, events <count>, types <t>:<count> ..."
    std::vector<std::string> particles;
    std::vector<std::string> types;
    std::istringstream lines( run.output );
    for ( std::string line; std::getline( lines, line ); )
    {
        EXPECT_NE( line.rfind( "GM:", 0 ), 0u ) << line;
        if ( line.rfind( "liquid step ", 0 ) != 0 )
            continue;
        const std::string prefix = "liquid step " + std::to_string( particles.size() + 1 ) + ": particles ";
        ASSERT_EQ( line.rfind( prefix, 0 ), 0u ) << "steps are numbered one by one: " << line;
        const size_t events = line.find( ", events " );
        const size_t typesAt = line.find( ", types" );
        ASSERT_NE( events, std::string::npos ) << line;
        ASSERT_NE( typesAt, std::string::npos ) << line;
        particles.push_back( line.substr( prefix.size(), events - prefix.size() ) );
        types.push_back( line.substr( typesAt ) );
    }
    ASSERT_GE( particles.size(), size_t( kFrames - 1 ) ) << run.output;
    for ( const std::string& count : particles )
        EXPECT_EQ( count, particles[0] );
    // The counts per material are those of the step before: from the second step on, the water
    // (1) and the box's walls (7) the script put.
    EXPECT_NE( types[1].find( " 1:" ), std::string::npos ) << types[1];
    EXPECT_NE( types[1].find( " 7:" ), std::string::npos ) << types[1];
    for ( size_t i = 2; i < types.size(); ++i )
        EXPECT_EQ( types[i], types[1] );
}

} // namespace
