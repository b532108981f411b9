// Every reader that takes a whole file into memory refuses a file just over the limit before it
// asks for the memory, and says so in its own words, naming the file. The files are sparse, so
// they cost no disk and read as zeros; a reader that read one would take a gigabyte. A pack's
// compressed entry of that size is refused when it is opened, before it is inflated, and each
// reader names it alike. (Here because the display tests link every library that has such a
// reader.)

#include "core/common/StringUtil.h"
#include "core/config/ConfigFile.h"
#include "core/file/MountedPack.h"
#include "core/file/PackFile.h"
#include "core/file/PackFileIndex.h"
#include "core/file/PackFormat.h"
#include "core/file/PackOfZeros.h"
#include "core/framework/FileFixture.h"
#include "core/memory/PeakMemory.h"
#include "display/DisplayFunctions.h"
#include "display/FontInfo.h"
#include "display/ScreenTextFont.h"
#include "display/SvgImporter.h"
#include "host/FileFunctions.h"
#include "render/TextureBinding.h"
#include "render/VertexArrayDeviceFixture.h"
#include "render/VramManagerBinding.h"
#include "render/zon/CgShader.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/support/BinaryStreamer.h"
#include "script/support/ScriptHost.h"
#include "script/text/LocDBBinding.h"
#include "script/text/WStringBinding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using peak_memory::PeakBytes;
using peak_memory::ResetPeak;

constexpr long long kJustOver = common::kMaxWholeFileBytes + 1;
// The file a reader takes into memory, and what its peak grows by at least: the kernel's count
// of the memory held is not exact to the page.
constexpr long long kReadLength = 40 << 20;
constexpr long long kReadAtLeast = 32 << 20;
// More memory than a reader that refuses a file takes, and less than one that reads it.
constexpr long long kTaken = 16 << 20;

// The data folder of DataFolderTest, held by a fixture that is a test of its own.
struct DataFolder : DataFolderTest
{
    void TestBody() override {}
    using DataFolderTest::Write;
    using DataFolderTest::WriteSparse;
};

// Writes the pack baseName of one entry whose data file starts with words and is length bytes
// long, sparse after them.
void WriteSparsePack( DataFolder& folder, const char* baseName, std::initializer_list<kel::s32> words,
                      long long length )
{
    const std::string data = kel::PackFile_c::GetPackFileName( baseName ).c_str();
    folder.Write( kel::PackFileIndex_c::GetIndexFileName( baseName ).c_str(),
                  pack_of_zeros::Words( { 0, 0, 1, 4, kel::kPackHeaderSize, 7, 0 } ) );
    folder.Write( data, pack_of_zeros::Words( words ) );
    ASSERT_EQ( truncate( data.c_str(), off_t( length ) ), 0 );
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
        lumo2d::gm_texture_init( m_machine );
        gm_wstring_init( m_machine );
        gm_loc_db_init( m_machine );
        gm_file_init( m_machine );
        static const gmFunctionEntry s_compile = { "Compile", gmfCompile, nullptr };
        m_machine.RegisterLibrary( &s_compile, 1, "system", false );
        RunScript( "global vram = Z.NewVramManager();" );
    }
    void TearDown() override
    {
        Loc_DB::ReleaseMainDB();
        VertexArrayDeviceFixture::TearDown();
    }

    DataFolder m_folder;
};

TEST_F( WholeFileReadersTest, AFileOverTheLimitIsRefusedBeforeItIsReadAndNamed )
{
    const std::string index = kel::PackFileIndex_c::GetIndexFileName( "big" ).c_str();
    const auto dataName = []( const char* baseName )
    { return std::string( kel::PackFile_c::GetPackFileName( baseName ).c_str() ); };
    // Compressed data files of one entry: their header words, then sparse bytes. The first is
    // over the limit; the second is exactly at it, and refused for its image length, which is
    // checked after the limit; the third inflates past the limit.
    WriteSparsePack( m_folder, "packed", { kel::kPackVersion, 1, 64 }, kJustOver );
    WriteSparsePack( m_folder, "atlimit", { kel::kPackVersion, 1, 11 }, common::kMaxWholeFileBytes );
    WriteSparsePack( m_folder, "inflated", { kel::kPackVersion, 1, kel::s32( kJustOver ) }, 2 << 20 );
    // The bitmap text font's own programs.
    m_folder.Write( "data-win32/font.fp.gl", "void main() {}\n" );
    m_folder.Write( "data-win32/font_blurred.fp.gl", "void main() {}\n" );

    const struct
    {
        std::string file;                  // made sparse, or an entry of the pack when packed
        std::function<std::string()> read; // what the reader gives besides its output
        std::string output;                // on standard output and standard error
        long long length = kJustOver;      // of the file
        bool packed = false;               // a compressed entry of the pack "readers"
        bool reads = false;                // the reader takes the file into memory
    } cases[] = {
        // First, so that a peak carried over to the rows after it shows. Longer than the 32 MiB up to
        // which the C library may hand out memory it already holds.
        { "data-win32/read.bin",
          []
          {
              nimbus_misc::BinaryStreamerMemory memory;
              return std::to_string( memory.readFileToMemory( "read.bin" ) );
          },
          "1", kReadLength, false, true },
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
          "0Error pack file " + dataName( "packed" ) + " not loaded: it is larger than 1 GiB\n" },
        { "",
          []
          {
              kel::PackFile_c pack( "atlimit", false );
              return std::to_string( pack.DoesFileExist( 7u ) );
          },
          "0Error pack file " + dataName( "atlimit" ) +
              " not loaded: compressed image length 11 does not fit the 1073741824-byte file\n" },
        { "",
          []
          {
              kel::PackFile_c pack( "inflated", false );
              return std::to_string( pack.DoesFileExist( 7u ) );
          },
          "0Error pack file " + dataName( "inflated" ) + " not loaded: it is larger than 1 GiB\n" },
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
        // A length whose low 32 bits are 5: cut to them, the file would read as 5 bytes.
        { "data-win32/Fonts/huge.abc",
          []
          {
              const lumo2d::FontInfo font( "Fonts/huge" );
              return std::string();
          },
          "glyph file \"Fonts/huge.abc\" refused: data-win32/Fonts/huge.abc is larger than 1 GiB; the font "
          "has no glyphs\ntexture \"Fonts/huge\" did not load: data-win32/Fonts/huge.dds is missing\n",
          ( 4ll << 30 ) + 5 },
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
        // Entries of the pack, each a zlib stream of zeros of about 1 MB.
        { "data-win32/packed.fp.gl",
          []
          {
              zon::CgFragmentShader stage( zon::DefaultVramManager::Get() );
              return std::to_string( stage.load( "packed.fpo" ) );
          },
          "0shader program \"packed.fpo\" did not load: data-win32/packed.fp.gl is larger than 1 GiB\n",
          kJustOver, true },
        { "data-win32/packed.tga", [this] { return RunScript( "Z.NewTexture( vram, \"packed.tga\" );" ); },
          "texture \"packed.tga\" did not load: data-win32/packed.tga is larger than 1 GiB\n", kJustOver,
          true },
        { "scripts/packed.gm",
          [this] { return RunScript( "system.Compile( \"/apphome/scripts/packed.gm\", false, 0, 1 );" ); },
          "system.Compile: \"/apphome/scripts/packed.gm\" did not load: scripts/packed.gm is larger "
          "than 1 GiB\nError loading /apphome/scripts/packed.gm\n",
          kJustOver, true },
        { "data-common/packed.tab", [this] { return RunScript( "Z.NewLocDB( \"packed.tab\" );" ); },
          "Loc_DB: /datacom/packed.tab did not load: data-common/packed.tab is larger than 1 GiB\n",
          kJustOver, true },
        { "data-win32/packed.bin",
          []
          {
              nimbus_misc::BinaryStreamerMemory memory;
              return std::to_string( memory.readFileToMemory( "packed.bin" ) );
          },
          "0memory streamer file \"packed.bin\" did not load: data-win32/packed.bin is larger than 1 GiB\n",
          kJustOver, true },
        { "data-win32/packed.dds",
          []
          {
              zon::Texture2DObject texture( zon::DefaultVramManager::Get() );
              return std::to_string( texture.load( "packed", {}, 0, 0, 0, 0, 0 ) );
          },
          "0texture \"packed\" did not load: data-win32/packed.dds is larger than 1 GiB\n", kJustOver, true },
        { "packed.xml", [] { return std::to_string( kel::ConfigFile_c().Read( "packed.xml" ) ); },
          "0packed.xml is larger than 1 GiB, not read\n", kJustOver, true },
        { "data-win32/Fonts/packed.abc",
          []
          {
              const lumo2d::FontInfo font( "Fonts/packed" );
              return std::string();
          },
          "glyph file \"Fonts/packed.abc\" refused: data-win32/Fonts/packed.abc is larger than 1 GiB; the "
          "font has no glyphs\ntexture \"Fonts/packed\" did not load: data-win32/Fonts/packed.dds is "
          "missing\n",
          kJustOver, true },
        { "data-win32/packed.dae",
          [this]
          { return RunScript( "Collada.GetObjects( \"packed.dae\", 1, vram, 0, vector3( 1, 1, 1 ) );" ); },
          "Collada file \"packed.dae\" did not load: data-win32/packed.dae is larger than 1 GiB\n", kJustOver,
          true },
        { "data-win32/packed.svg",
          []
          {
              lumo2d::SvgImporter importer;
              importer.LoadFile( "packed.svg" );
              return importer.getErrors();
          },
          "SvgImporter: Can not load file.\nSvgImporter: data-win32/packed.svg is larger than 1 GiB.\n",
          kJustOver, true },
        // Existence comes from the index, also for an entry that would be inflated.
        { "data-win32/over.bin",
          [this] { return std::to_string( EvaluateInt( "Z.FileExists( \"over.bin\" )" ) ); }, "1", kJustOver,
          true },
        { "data-win32/at.bin",
          [this] { return std::to_string( EvaluateInt( "Z.FileExists( \"at.bin\" )" ) ); }, "1",
          common::kMaxWholeFileBytes, true },
    };
    std::vector<pack_of_zeros::Entry_s> entries;
    for ( const auto& c : cases )
        if ( c.packed )
            entries.push_back( { c.file, c.length } );
    pack_of_zeros::WritePack( "readers", entries );
    const MountedPack pack( "readers" );
    for ( const auto& c : cases )
    {
        if ( !c.file.empty() && !c.packed )
            m_folder.WriteSparse( c.file, c.length );
        ResetPeak();
        const long long before = PeakBytes();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const std::string result = c.read();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ( result + out + err, c.output ) << c.file;
        if ( c.reads )
            EXPECT_GE( PeakBytes() - before, kReadAtLeast ) << c.file << " was not read";
        else
            EXPECT_LT( PeakBytes() - before, kTaken ) << c.file << " was read";
    }
}

} // namespace
