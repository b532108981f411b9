// The demo data as shipped: the program runs the demo level headless for a few frames with no
// script error, no texture that did not load and nothing printed every frame; its liquid steps
// once a frame and holds the level's materials and bodies, and it saves as it quits. The level's
// absorber removes the water that reaches it. Its text table names the mouse buttons and gamepad
// inputs in the level's language.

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

namespace fs = std::filesystem;

constexpr int kFrames = 30;

// Runs the program headless on the data folder for at most frames frames, with the test folder
// as its home.
ChildRun_s RunLevel( const ScratchFolder_c& folder, const fs::path& data, int frames )
{
    fs::create_directories( folder / "home" );
    return RunChild( { "env", "-C", folder.Path().string(), "LANTERN_DATA=" + data.string(),
                       "HOME=" + ( folder / "home" ).string(), "XDG_DOCUMENTS_DIR=", "timeout", "300",
                       LANTERN_PROGRAM, "Device=null", "ScriptPrint=1",
                       "QuitAfterFrames=" + std::to_string( frames ) },
                     folder.Path() );
}

// A data folder in the test folder with the demo data's folders and scripts, linked, and start
// as its start script.
fs::path DemoDataWithStartScript( const ScratchFolder_c& folder, const std::string& start )
{
    const fs::path data = folder / "data";
    const fs::path source = LANTERN_SOURCE_DATA;
    fs::create_directories( data / "scripts" );
    for ( const fs::directory_entry& entry : fs::directory_iterator( source ) )
        if ( entry.path().filename() != "scripts" )
            fs::create_directory_symlink( entry.path(), data / entry.path().filename() );
    for ( const fs::directory_entry& entry : fs::directory_iterator( source / "scripts" ) )
        if ( entry.path().filename() != "modules.gm" )
            fs::create_symlink( entry.path(), data / "scripts" / entry.path().filename() );
    WriteWholeFile( data / "scripts" / "modules.gm", start );
    return data;
}

// The particle count of the level's count line for the step ("liquid step <n>: particles <count>,
// ..."); -1 when there is none.
int ParticlesAtStep( const std::string& output, int step )
{
    const std::string start = "liquid step " + std::to_string( step ) + ": particles ";
    std::istringstream lines( output );
    for ( std::string line; std::getline( lines, line ); )
        if ( line.rfind( start, 0 ) == 0 )
            return std::atoi( line.c_str() + start.size() );
    return -1;
}

TEST( DemoLevelTest, LiquidStepsOnceAFrameWithTheLevelsMaterials )
{
    ScratchFolder_c folder;
    const ChildRun_s run = RunLevel( folder, LANTERN_DEMO_DATA, kFrames );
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
    // Water (1), lava (3), ice (4), the absorber (8), the emitter (10) and the rock (17).
    for ( const char* material : { " 1:", " 3:", " 4:", " 8:", " 10:", " 17:" } )
        EXPECT_NE( steps[1].find( material ), std::string::npos ) << material << " in " << steps[1];
    // Only a few lines in all.
    EXPECT_LT( std::count( run.output.begin(), run.output.end(), '\n' ), 10 ) << run.output;
}

// The level's own scripts under a start script of the test's: with the emitter off, most of a
// column of water poured onto the absorber is absorbed within 225 steps. Without a screen the
// walls, which the GPU makes, are missing and the water falls freely past the absorber; what it
// misses leaves the level, and the level removes it.
TEST( DemoLevelTest, AbsorberRemovesTheWaterThatReachesIt )
{
    ScratchFolder_c folder;
    constexpr int kPoured = 3 * 21;
    const fs::path data = DemoDataWithStartScript( folder, R"(
        system.Compile( "/apphome/scripts/liquid_materials.gm", false, 0, 1 );
        system.Compile( "/apphome/scripts/demo_level.gm", false, 0, 1 );
        DemoLevel.emitter.SetEmission( 0 );
        local at = DemoLevel.absorber.GetParticlePos( 0 );
        local x;
        local y;
        for ( y = -140; y <= 0; y += 7 )
        {
            for ( x = -7; x <= 7; x += 7 )
            {
                DemoLevel.liquid.PutParticle( at + vector3( x, y, 0 ), vector3( 0, 0, 0 ), LiquidMaterial.Water,
                    null, 20.0 );
            }
        }
        setThreadPriority( thread( function()
        {
            local absorbed = 0;
            while( DemoLevel.step < 225 )
            {
                DemoLevel.Step();
                absorbed += DemoLevel.absorber.GetAbsorbedCount();
                yield();
            }
            print( "absorbed " + absorbed );
            Z.ApplicationQuit();
        } ), 10 );
    )" );
    const ChildRun_s run = RunLevel( folder, data, 300 );
    ASSERT_EQ( run.status, 0 ) << run.output << run.errors;
    EXPECT_EQ( run.errors.find( "gm:" ), std::string::npos ) << run.errors;
    const int poured = ParticlesAtStep( run.output, 1 );
    const int later = ParticlesAtStep( run.output, 225 );
    const size_t absorbed = run.output.find( "absorbed " );
    ASSERT_GT( poured, kPoured ) << run.output;
    ASSERT_GT( later, 0 ) << run.output;
    ASSERT_NE( absorbed, std::string::npos ) << run.output;
    EXPECT_GE( std::atoi( run.output.c_str() + absorbed + std::strlen( "absorbed " ) ), kPoured / 2 ) << run.output;
    EXPECT_GE( poured - later, kPoured / 2 ) << run.output;
}

// The demo's own start script, then the names of inputs: the level's language and text table
// give each input a name in words.
TEST( DemoLevelTest, NamesMouseAndGamepadInputsInItsLanguage )
{
    struct Case_s
    {
        const char* call;
        const char* name;
    };
    const Case_s cases[] = {
        { "Z.GetMouseStringName( 0 )", "Left mouse button" },
        { "Z.GetMouseStringName( 1 )", "Right mouse button" },
        { "Z.GetMouseStringName( 2 )", "Middle mouse button" },
        { "Z.GetGamepadStringName( 0 )", "Button 1" },
        { "Z.GetGamepadStringName( 20 )", "Button 1" },
        { "Z.GetGamepadStringName( 148 )", "Hat 0" },
        { "Z.GetGamepadStringName( 164 )", "Axis 0 -" },
        { "Z.GetGamepadStringName( 165 )", "Axis 0 +" },
        { "Z.GetGamepadStringName( 180 )", "Undefined" },
    };
    std::string start = ReadWholeFile( fs::path( LANTERN_SOURCE_DATA ) / "scripts" / "modules.gm" );
    for ( const Case_s& c : cases )
        start += std::string( "\nprint( \"name: \" + " ) + c.call + ".String() );";
    start += "\nZ.ApplicationQuit();\n";
    ScratchFolder_c folder;
    const ChildRun_s run = RunLevel( folder, DemoDataWithStartScript( folder, start ), kFrames );
    ASSERT_EQ( run.status, 0 ) << run.output << run.errors;
    std::vector<std::string> names;
    std::istringstream lines( run.output );
    for ( std::string line; std::getline( lines, line ); )
        if ( line.rfind( "name: ", 0 ) == 0 )
            names.push_back( line.substr( std::strlen( "name: " ) ) );
    ASSERT_EQ( names.size(), std::size( cases ) ) << run.output;
    for ( size_t i = 0; i < names.size(); ++i )
    {
        names[i].erase( names[i].find_last_not_of( ' ' ) + 1 );
        EXPECT_EQ( names[i], cases[i].name ) << cases[i].call;
    }
}

} // namespace
