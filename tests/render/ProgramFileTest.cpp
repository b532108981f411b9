#include "core/file/MountedPack.h"
#include "core/file/PackFile.h"
#include "core/file/PackFileIndex.h"
#include "core/file/PackFormat.h"
#include "core/file/PackOfZeros.h"
#include "core/file/WholeFileLimit.h"
#include "core/framework/DataPath.h"
#include "core/framework/FileFixture.h"
#include "core/memory/PeakMemory.h"
#include "graphics/ShaderIncludes.h"
#include "graphics/null/NullDevice.h"
#include "render/kel_cgbase.h"
#include "render/zon/CgShader.h"
#include "render/zon/VramManager.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using peak_memory::PeakBytes;
using peak_memory::ResetPeak;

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

// More than a stage takes that refuses a file by its length, far less than one that reads it.
constexpr long long kTaken = 128ll << 20;

// A stage whose includes would take its text past 1 GiB is refused before any of them is read,
// naming the include that passed the limit. The includes are sparse files: reading one would
// take a gigabyte.
TEST_F( ProgramFileLoad, AStageThatIncludesPastTheLimitIsRefusedBeforeItIsRead )
{
    const std::string rest = "\nvoid main() {}\n";
    // The define and "#line" lines in front, the directive replaced by the include with its
    // "#line" lines around it: fits.h takes the text to the limit exactly, edge.h one byte past.
    const std::string front = "#define KEL_OSX 1\r\n#line 0 0\n";
    const std::string around = "\n#line 0 1\n\n#line 0 0\n";
    const long long fits =
        common::kMaxWholeFileBytes - (long long)( front.size() + around.size() + rest.size() );
    Write( "data-win32/Shaders/twice.vp.gl", "#include \"big.h\"\n#include \"big.h\"\nvoid main() {}\n" );
    Write( "data-win32/Shaders/huge.vp.gl", "#include \"common.h\"\n#include \"huge.h\"\n" );
    Write( "data-win32/Shaders/edge.vp.gl", "#include \"edge.h\"" + rest );
    Write( "data-win32/Shaders/fits.vp.gl", "#include \"fits.h\"" + rest );
    Write( "data-win32/Shaders/common.h", "// common\n" );
    WriteSparse( "data-win32/Shaders/big.h", common::kMaxWholeFileBytes - 1 );
    WriteSparse( "data-win32/Shaders/huge.h", common::kMaxWholeFileBytes + 1 );
    WriteSparse( "data-win32/Shaders/edge.h", fits + 1 );
    WriteSparse( "data-win32/Shaders/fits.h", fits );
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
    for ( const auto& c : cases )
    {
        zon::CgVertexShader stage( zon::DefaultVramManager::Get() );
        ResetPeak();
        const long long before = PeakBytes();
        testing::internal::CaptureStderr();
        EXPECT_FALSE( c.stage ? stage.load( c.name ) : loadProgramFromFile( 0, c.name ) != nullptr );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), c.errors ) << c.name;
        EXPECT_LT( PeakBytes() - before, kTaken ) << c.name << " was read";
    }
    // A text exactly at the limit is taken; checked without reading the gigabyte.
    EXPECT_STREQ( kel::ShaderIncludeFault( "data-win32/Shaders/fits.vp.gl" ).c_str(), "" );
}

// An include that does not load is left out with a line that says why.
TEST_F( ProgramFileLoad, AnIncludeThatDoesNotLoadIsLeftOutWithWhy )
{
    Write( "data-win32/Shaders/empty.h", "" );
    std::unique_ptr<kel::NullDevice_c> device( kel::NullDevice_c::Create() );
    device->SetShaderPlatformWord( "gl" );
    const std::string longest( 255, 'n' );
    const std::string tooLong( 256, 'n' );
    const std::string folderTooLong = std::string( 256, 'd' ) + "/x.h";
    const struct
    {
        std::string include;
        std::string why; // after "data-win32/Shaders/<include> "
    } cases[] = {
        { "lost.h", "is missing" },
        { "empty.h", "" }, // left out without a line
        { longest, "is missing" },
        { tooLong, "has a file or folder name longer than 255 bytes" },
        { folderTooLong, "has a file or folder name longer than 255 bytes" },
    };
    int number = 0;
    for ( const auto& c : cases )
    {
        const std::string name = "Shaders/uses" + std::to_string( ++number ) + ".vpo";
        const std::string path = "data-win32/Shaders/uses" + std::to_string( number ) + ".vp.gl";
        Write( path, "#include \"" + c.include + "\"\nvoid main() {}\n" );
        zon::CgVertexShader stage( zon::DefaultVramManager::Get() );
        testing::internal::CaptureStderr();
        EXPECT_TRUE( stage.load( name.c_str() ) ) << c.include;
        const std::string line = "shader include \"" + c.include + "\" did not load: data-win32/Shaders/" +
                                 c.include + " " + c.why + "; " + path + " is compiled without it\n";
        EXPECT_EQ( testing::internal::GetCapturedStderr(), c.why.empty() ? "" : line ) << c.include;
    }
}

// The index and the data file of a pack whose entries state the given lengths and all hold one
// zlib stream of 4 MiB of zeros, stored, so no entry inflates to its length (a damaged pack) while
// the packed size passes the pack's check of how far an entry may inflate.
std::pair<std::string, std::string> StatedPack( const std::vector<std::pair<std::string, kel::s32>>& entries )
{
    using pack_of_zeros::Words;
    const std::string zeros( 4 << 20, '\0' );
    std::string stream( compressBound( uLong( zeros.size() ) ), '\0' );
    uLongf packed = uLongf( stream.size() );
    EXPECT_EQ( compress2( reinterpret_cast<Bytef*>( stream.data() ), &packed,
                          reinterpret_cast<const Bytef*>( zeros.data() ), uLong( zeros.size() ), 0 ),
               Z_OK );
    stream.resize( packed );
    const kel::s32 count = kel::s32( entries.size() );
    std::string index = Words( { 0, 0, count } );
    for ( const auto& [path, length] : entries )
        index += Words( { length, kel::s32( stream.size() ), kel::kPackHeaderSize,
                          kel::s32( kel::PackFile_c::GetPathHash( path.c_str() ) ) } );
    return { index + Words( { 0 } ), Words( { kel::kPackVersion, 0, count } ) + stream + Words( { 0 } ) };
}

// A stage or include in a pack is read once, from its entry as opened, so memory grows by what
// the entry inflates to and not by the length its index states; an entry that does not inflate
// is said once by the pack, and the line of the stage or include that needed it gives that reason.
TEST_F( ProgramFileLoad, APackedEntryIsReadOnceByWhatItHolds )
{
    const char* base = "lantern";
    const auto [index, data] =
        StatedPack( { { "data-win32/Shaders/whole.vp.gl", kel::s32( common::kMaxWholeFileBytes ) },
                      { "data-win32/Shaders/half.h", kel::s32( common::kMaxWholeFileBytes / 2 ) } } );
    Write( kel::PackFileIndex_c::GetIndexFileName( base ).c_str(), index );
    Write( kel::PackFile_c::GetPackFileName( base ).c_str(), data );
    Write( "data-win32/Shaders/uses.vp.gl", "#include \"half.h\"\nvoid main() {}\n" );
    const MountedPack pack( base );
    std::unique_ptr<kel::NullDevice_c> device( kel::NullDevice_c::Create() );
    device->SetShaderPlatformWord( "gl" );
    const std::string dataName = kel::PackFile_c::GetPackFileName( base ).c_str();
    // Memory grows by what the pack takes to find that an entry does not inflate: the 4 MiB read
    // and inflated, and, under AddressSanitizer, the shadow of the block of the stated length
    // (an eighth of it); a text of the stated length would take all of it.
    const struct
    {
        const char* name;
        bool loads;
        long long stated;   // the length the entry's index gives
        std::string output; // the pack's line
        std::string errors;
    } cases[] = {
        { "Shaders/whole.vpo", false, common::kMaxWholeFileBytes,
          "Error pack file " + dataName +
              ": entry data-win32/Shaders/whole.vp.gl does not inflate to 1073741824 bytes\n",
          "shader program \"Shaders/whole.vpo\" did not load: data-win32/Shaders/whole.vp.gl does not "
          "inflate to 1073741824 bytes\n" },
        { "Shaders/uses.vpo", true, common::kMaxWholeFileBytes / 2,
          "Error pack file " + dataName +
              ": entry data-win32/Shaders/half.h does not inflate to 536870912 bytes\n",
          "shader include \"half.h\" did not load: data-win32/Shaders/half.h does not inflate to "
          "536870912 bytes; "
          "data-win32/Shaders/uses.vp.gl is compiled without it\n" },
    };
    for ( const auto& c : cases )
    {
        zon::CgVertexShader stage( zon::DefaultVramManager::Get() );
        ResetPeak();
        const long long before = PeakBytes();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ( stage.load( c.name ), c.loads ) << c.name;
        const std::string errors = testing::internal::GetCapturedStderr();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ( errors, c.errors ) << c.name;
        EXPECT_EQ( output, c.output ) << c.name;
        EXPECT_LT( PeakBytes() - before, c.stated / 4 ) << c.name;
    }
}

TEST( ProgramFile, NothingLoadsWithoutADevice )
{
    EXPECT_EQ( loadProgramFromFile( 0, "lib/zon/default.vpo" ), nullptr );
    EXPECT_EQ( framework::cgbase::getCgContext(), nullptr );
}

} // namespace
