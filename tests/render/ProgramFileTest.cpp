#include "core/file/WholeFileLimit.h"
#include "core/framework/DataPath.h"
#include "core/framework/FileFixture.h"
#include "graphics/null/NullDevice.h"
#include "render/kel_cgbase.h"
#include "render/zon/CgShader.h"
#include "render/zon/VramManager.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using framework::cgbase::loadProgramFromFile;

// The device's log since the last call, as plain strings.
std::vector<std::string> TakeLog( kel::NullDevice_c& device )
{
    std::vector<std::string> lines;
    for ( const kel::String_c& line : device.GetLog() )
        lines.push_back( line.c_str() );
    device.ClearLog();
    return lines;
}

TEST( ProgramFile, NamesMapToTheDeviceShaderFiles )
{
    struct Case_s
    {
        bool mapping; // data-path mapping switched on
        int profile;
        const char* word; // the device's shader platform word
        const char* name;
        const char* call; // the device call it makes
    };
    const Case_s cases[] = {
        { true, 0, "gl", "lib/zon/default.vpo", "GetVertexShader data-win32/lib/zon/default.vp.gl" },
        { true, 1, "gl", "lib/zon/defaultPC.fpo", "GetPixelShader data-win32/lib/zon/defaultPC.fp.gl" },
        { true, 7, "gl", "blit.fpo", "GetPixelShader data-win32/blit.fp.gl" },
        { true, 0, "gl", "/dataplat/x.vpo", "GetVertexShader data-win32/x.vp.gl" },
        { true, 0, "", "lib/zon/default.vpo", "GetVertexShader data-win32/lib/zon/default.vp." },
        { false, 0, "gl", "lib/zon/default.vpo", "GetVertexShader lib/zon/default.vp.gl" },
        { false, 1, "gl", "", "GetPixelShader .gl" },
    };
    std::unique_ptr<kel::NullDevice_c> device( kel::NullDevice_c::Create() );
    device->SetRecording( true );
    for ( const Case_s& c : cases )
    {
        device->SetShaderPlatformWord( c.word );
        framework::EnableDataPathPush( c.mapping );
        const kel::IntrusivePtr_c<kel::Shader_c> shader = loadProgramFromFile( c.profile, c.name );
        framework::EnableDataPathPop();
        const std::vector<std::string> log = TakeLog( *device );
        ASSERT_FALSE( log.empty() ) << c.name;
        EXPECT_EQ( log.front(), c.call ) << c.name;
        EXPECT_EQ( shader, nullptr ) << "no such file";
    }
}

using ProgramFileLoad = DataFolderTest;

TEST_F( ProgramFileLoad, TheDeviceGetsTheMappedFile )
{
    Write( "data-win32/lib/zon/default.vp.gl", "void main() {}\n" );
    std::unique_ptr<kel::NullDevice_c> device( kel::NullDevice_c::Create() );
    device->SetShaderPlatformWord( "gl" );
    EXPECT_NE( loadProgramFromFile( 0, "lib/zon/default.vpo" ), nullptr );
    EXPECT_EQ( loadProgramFromFile( 1, "lib/zon/default.fpo" ), nullptr );
}

// A stage that does not load prints one line under the name the script gave, with the file it
// was looked for at and why; loaded again, as a script may every frame, it prints nothing.
TEST_F( ProgramFileLoad, AStageThatDoesNotLoadIsReportedOnceUnderItsName )
{
    Write( "data-win32/folder.fp.gl/.keep", "" );
    std::unique_ptr<kel::NullDevice_c> device( kel::NullDevice_c::Create() );
    device->SetShaderPlatformWord( "gl" );
    const struct
    {
        const char* name;
        std::string errors;
    } cases[] = {
        { "Shaders/lost.vpo",
          "shader program \"Shaders/lost.vpo\" did not load: data-win32/Shaders/lost.vp.gl is missing\n" },
        // A folder in the place of the file is told by the line that opening it prints alone.
        { "folder.fpo", "data-win32/folder.fp.gl is not a regular file (it is a folder); not opened\n" },
    };
    for ( const auto& c : cases )
    {
        for ( const char* when : { "first", "again" } )
        {
            zon::CgFragmentShader stage( zon::DefaultVramManager::Get() );
            testing::internal::CaptureStderr();
            EXPECT_FALSE( stage.load( c.name ) );
            EXPECT_EQ( testing::internal::GetCapturedStderr(),
                       when == std::string( "first" ) ? c.errors : "" )
                << c.name << " " << when;
        }
    }
}

// The most memory the process has held, in bytes.
long long PeakBytes()
{
    rusage usage{};
    getrusage( RUSAGE_SELF, &usage );
    return static_cast<long long>( usage.ru_maxrss ) * 1024;
}

// A stage whose includes would take its text past 1 GiB is refused before any of them is read,
// naming the include that passed the limit. The includes are sparse files: reading one would
// take a gigabyte.
TEST_F( ProgramFileLoad, AStageThatIncludesPastTheLimitIsRefusedBeforeItIsRead )
{
    const std::string directive = "#include \"edge.h\"";
    const std::string edgeSource = directive + "\nvoid main() {}\n";
    // With the define line in front and the directive replaced, one byte past the limit.
    const std::string define = "#define KEL_OSX 1\r\n";
    const long long edge =
        common::kMaxWholeFileBytes + 1 - (long long)( define.size() + edgeSource.size() - directive.size() );
    Write( "data-win32/Shaders/twice.vp.gl", "#include \"big.h\"\n#include \"big.h\"\nvoid main() {}\n" );
    Write( "data-win32/Shaders/huge.vp.gl", "#include \"common.h\"\n#include \"huge.h\"\n" );
    Write( "data-win32/Shaders/edge.vp.gl", edgeSource );
    Write( "data-win32/Shaders/common.h", "// common\n" );
    WriteSparse( "data-win32/Shaders/big.h", common::kMaxWholeFileBytes - 1 );
    WriteSparse( "data-win32/Shaders/huge.h", common::kMaxWholeFileBytes + 1 );
    WriteSparse( "data-win32/Shaders/edge.h", edge );
    std::unique_ptr<kel::NullDevice_c> device( kel::NullDevice_c::Create() );
    device->SetShaderPlatformWord( "gl" );
    const struct
    {
        const char* name;
        bool stage; // loaded as a script's stage, else as the engine loads its own programs
        std::string errors;
    } cases[] = {
        { "Shaders/twice.vpo", false,
          "shader program \"Shaders/twice.vpo\" did not load: data-win32/Shaders/twice.vp.gl is larger than "
          "1 GiB "
          "with data-win32/Shaders/big.h included\n" },
        { "Shaders/huge.vpo", true,
          "shader program \"Shaders/huge.vpo\" did not load: data-win32/Shaders/huge.h is larger than 1 "
          "GiB\n" },
        { "Shaders/edge.vpo", true,
          "shader program \"Shaders/edge.vpo\" did not load: data-win32/Shaders/edge.vp.gl is larger than 1 "
          "GiB "
          "with data-win32/Shaders/edge.h included\n" },
    };
    const long long before = PeakBytes();
    for ( const auto& c : cases )
    {
        zon::CgVertexShader stage( zon::DefaultVramManager::Get() );
        testing::internal::CaptureStderr();
        EXPECT_FALSE( c.stage ? stage.load( c.name ) : loadProgramFromFile( 0, c.name ) != nullptr );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), c.errors ) << c.name;
        EXPECT_LT( PeakBytes() - before, 128ll << 20 ) << c.name << " was read";
    }
}

TEST( ProgramFile, NothingLoadsWithoutADevice )
{
    EXPECT_EQ( loadProgramFromFile( 0, "lib/zon/default.vpo" ), nullptr );
    EXPECT_EQ( framework::cgbase::getCgContext(), nullptr );
}

} // namespace
