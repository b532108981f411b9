// Every reader that takes a whole file into memory refuses a file just over the limit before it
// asks for the memory, and says so in its own words, naming the file. The files are sparse, so
// they cost no disk and read as zeros; a reader that read one would take a gigabyte. (Here
// because the display tests link every library that has such a reader.)

#include "core/common/StringUtil.h"
#include "core/config/ConfigFile.h"
#include "core/file/PackFile.h"
#include "core/file/PackFileIndex.h"
#include "core/file/PackFormat.h"
#include "core/framework/FileFixture.h"
#include "display/DisplayFunctions.h"
#include "display/FontInfo.h"
#include "display/ScreenTextFont.h"
#include "display/SvgImporter.h"
#include "render/VertexArrayDeviceFixture.h"
#include "render/VramManagerBinding.h"
#include "render/zon/CgShader.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/support/BinaryStreamer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace
{

constexpr long long kJustOver = common::kMaxWholeFileBytes + 1;

// The data folder of DataFolderTest, held by a fixture that is a test of its own.
struct DataFolder : DataFolderTest
{
    void TestBody() override {}
    using DataFolderTest::Write;
    using DataFolderTest::WriteSparse;
};

// The most memory the process has held, in bytes.
long long PeakBytes()
{
    rusage usage{};
    getrusage( RUSAGE_SELF, &usage );
    return static_cast<long long>( usage.ru_maxrss ) * 1024;
}

// The words of a pack file, in host order.
std::string Words( std::initializer_list<kel::s32> words )
{
    std::string bytes;
    for ( const kel::s32 word : words )
        bytes.append( reinterpret_cast<const char*>( &word ), sizeof( word ) );
    return bytes;
}

class WholeFileReadersTest : public VertexArrayDeviceFixture, public ScriptRunner
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        m_device->SetShaderPlatformWord( "gl" );
        gmBindStandardLibraries( &m_machine );
        gm_vram_manager_init( m_machine );
        lumo2d::RegisterDisplayFunc( m_machine );
        RunScript( "global vram = Z.NewVramManager();" );
    }

    DataFolder m_folder;
};

TEST_F( WholeFileReadersTest, AFileOverTheLimitIsRefusedBeforeItIsReadAndNamed )
{
    const std::string index = kel::PackFileIndex_c::GetIndexFileName( "big" ).c_str();
    const std::string data = std::string( "packed" ) + kel::kPackDataExtension + kel::GetPlatformCharString();
    // One entry, then a compressed data file: its header, then sparse bytes.
    m_folder.Write( kel::PackFileIndex_c::GetIndexFileName( "packed" ).c_str(),
                    Words( { 0, 0, 1, 4, kel::kPackHeaderSize, 7, 0 } ) );
    m_folder.Write( data, Words( { kel::kPackVersion, 1, 64 } ) );
    ASSERT_EQ( truncate( data.c_str(), off_t( kJustOver ) ), 0 );
    // The bitmap text font's own programs.
    m_folder.Write( "data-win32/font.fp.gl", "void main() {}\n" );
    m_folder.Write( "data-win32/font_blurred.fp.gl", "void main() {}\n" );

    const struct
    {
        std::string file;                  // made sparse, just over the limit
        std::function<std::string()> read; // what the reader gives besides its output
        std::string output;                // on standard output and standard error
    } cases[] = {
        { "data-win32/big.fp.gl",
          []
          {
              zon::CgFragmentShader stage( zon::DefaultVramManager::Get() );
              return std::to_string( stage.load( "big.fpo" ) );
          },
          "0shader program \"big.fpo\" did not load: data-win32/big.fp.gl is larger than 1 GiB\n" },
        { "data-win32/big.dds",
          []
          {
              zon::Texture2DObject texture( zon::DefaultVramManager::Get() );
              return std::to_string( texture.load( "big", {}, 0, 0, 0, 0, 0 ) );
          },
          "0texture \"big\" did not load: data-win32/big.dds is larger than 1 GiB\n" },
        { "Config.xml", [] { return std::to_string( kel::ConfigFile_c().Read( "Config.xml" ) ); },
          "0Config.xml is larger than 1 GiB, not read\n" },
        // The index keeps the one line its loader has.
        { index,
          []
          {
              kel::PackFile_c pack( "big", false );
              return std::to_string( pack.DoesFileExist( "a" ) );
          },
          "0Error index file not loaded\n" },
        { "",
          []
          {
              kel::PackFile_c pack( "packed", false );
              return std::to_string( pack.DoesFileExist( 7u ) );
          },
          "0Error pack file " + data + " not loaded: it is larger than 1 GiB\n" },
        { "data-win32/big.bin",
          []
          {
              nimbus_misc::BinaryStreamerMemory memory;
              return std::to_string( memory.readFileToMemory( "big.bin" ) );
          },
          "0memory streamer file \"big.bin\" did not load: data-win32/big.bin is larger than 1 GiB\n" },
        { "data-win32/Fonts/big.abc",
          []
          {
              const lumo2d::FontInfo font( "Fonts/big" );
              return std::string();
          },
          "glyph file \"Fonts/big.abc\" refused: data-win32/Fonts/big.abc is larger than 1 GiB; the font "
          "has no glyphs\ntexture \"Fonts/big\" did not load: data-win32/Fonts/big.dds is missing\n" },
        { "data-win32/Fonts/text.abc",
          []
          {
              const toklib::GL::Font font( "Fonts/text" );
              return std::string();
          },
          "glyph file \"Fonts/text.abc\" refused: data-win32/Fonts/text.abc is larger than 1 GiB; the font "
          "has no glyphs\ntexture \"Fonts/text\" did not load: data-win32/Fonts/text.dds is missing\n" },
        { "data-win32/big.dae",
          [this]
          { return RunScript( "Collada.GetObjects( \"big.dae\", 1, vram, 0, vector3( 1, 1, 1 ) );" ); },
          "Collada file \"big.dae\" did not load: data-win32/big.dae is larger than 1 GiB\n" },
        { "data-win32/big.svg",
          []
          {
              lumo2d::SvgImporter importer;
              importer.LoadFile( "big.svg" );
              return importer.getErrors();
          },
          "SvgImporter: Can not load file.\nSvgImporter: data-win32/big.svg is larger than 1 GiB.\n" },
    };
    const long long before = PeakBytes();
    for ( const auto& c : cases )
    {
        if ( !c.file.empty() )
            m_folder.WriteSparse( c.file, kJustOver );
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const std::string result = c.read();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ( result + out + err, c.output ) << c.file;
        EXPECT_LT( PeakBytes() - before, 128ll << 20 ) << c.file << " was read";
    }
}

} // namespace
