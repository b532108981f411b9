/*
 * Creates, fills, loads, reads back and releases textures, and checks the results against the
 * driver. Each test runs twice, once with direct state access where the driver has it and once
 * with the bind-and-restore fallback, and both must behave alike. Known byte patterns go in
 * through CopyData, UploadLevel, a locked block or a DDS file, and come back through Read or plain
 * GL calls. The fixture also sets which compressed formats count as supported, and tests leave out
 * the ones that are not. Many tests end with glGetError, which catches calls the driver refused
 * without any other sign.
 */
#include "graphics/gl/GlTexture.h"
#include "GlTextureFixture.h"
#include "ScratchFolder.h"
#include "core/container/IntrusivePtr.h"
#include "core/file/FileSystem.h"
#include "graphics/GfxUtils.h"
#include "graphics/util/DDSLoader.h"

#include <cstring>

using namespace kel;

namespace
{
using GlTextureTest = GlTextureFixture;

IntrusivePtr_c<GlTexture_c> MakeTexture( int width, int height, int levels, SurfaceFormat_e format )
{
    IntrusivePtr_c<GlTexture_c> texture = new GlTexture_c();
    // A level count of 0 asks for the full chain. On failure the texture is returned all the same
    // and the calling test goes on.
    EXPECT_TRUE( texture->Create( width, height, levels, format, kTexture2d, 0 ) );
    return texture;
}

// A level parameter read straight from the driver.
GLint LevelParameter( const GlTexture_c& texture, int level, GLenum parameter )
{
    GLint value = -1;
    // Uses the active unit and leaves 0 bound there, so a binding the caller had on that unit is
    // lost.
    glBindTexture( GL_TEXTURE_2D, texture.GetGlObject() );
    glGetTexLevelParameteriv( GL_TEXTURE_2D, level, parameter, &value );
    glBindTexture( GL_TEXTURE_2D, 0 );
    return value;
}

// Bytes 0, 1, 2, ... with an offset, so levels and channels differ.
std::vector<u8> Pattern( size_t count, u8 first )
{
    std::vector<u8> bytes( count );
    for ( size_t i = 0; i < count; ++i )
        bytes[i] = u8( first + i * 7 );
    return bytes;
}

// The bytes Read gives back for uploaded bytes: the same, in memory order, but for
// X8R8G8B8, which keeps no alpha.
std::vector<u8> ReadOrder( SurfaceFormat_e format, const std::vector<u8>& uploaded )
{
    std::vector<u8> bytes = uploaded;
    if ( format != kFormatX8R8G8B8 )
        return bytes;
    // Alpha is the fourth byte of each pixel, and a texture without alpha reads back as fully
    // opaque.
    for ( size_t i = 3; i < bytes.size(); i += 4 )
        bytes[i] = 255;
    return bytes;
}
// 32-bit pixels with their first and third bytes exchanged.
std::vector<u8> SwapRedAndBlue( std::vector<u8> bytes )
{
    // The bound needs a whole pixel, so stray bytes at the end are left alone and never read past.
    for ( size_t i = 0; i + 4 <= bytes.size(); i += 4 )
        std::swap( bytes[i], bytes[i + 2] );
    return bytes;
}

constexpr u32 kRgb = 0x40;
// The RGB bit 0x40 together with the alpha bit 0x1; DdsFile fills the alpha mask for this value
// only.
constexpr u32 kRgbAlpha = 0x41;
constexpr u32 kFourCC = 0x4;

// A DDS file of one two-dimensional surface: the header words the reader looks at (the level
// count always valid, the alpha mask 0xFF000000 taken for formats with alpha) and data.
std::string DdsFile( u32 width, u32 height, u32 levels, u32 pixelFlags, u32 fourCC, u32 bits, u32 redMask,
                     const std::vector<u8>& data )
{
    // The magic word and the header share one array, so they are written in one piece, and header
    // words not set below are 0.
    u32 words[1 + DDSLoader_c::kHeaderWordCount] = { MakeFourCC( 'D', 'D', 'S', ' ' ) };
    u32* header = words + 1;
    header[DDSLoader_c::kHeaderFlags] = 0x20000 | 0x1;
    header[DDSLoader_c::kHeaderWidth] = width;
    header[DDSLoader_c::kHeaderHeight] = height;
    header[DDSLoader_c::kHeaderMipCount] = levels;
    header[DDSLoader_c::kPixelFlags] = pixelFlags;
    header[DDSLoader_c::kPixelFourCC] = fourCC;
    header[DDSLoader_c::kPixelBitCount] = bits;
    header[DDSLoader_c::kPixelRedMask] = redMask;
    header[DDSLoader_c::kPixelAlphaMask] = pixelFlags == kRgbAlpha ? 0xFF000000 : 0;
    // The length is passed because the words hold zero bytes. They go out in the machine's byte
    // order, which is that of a DDS file on a little-endian machine.
    std::string file( reinterpret_cast<const char*>( words ), sizeof( words ) );
    file.append( data.begin(), data.end() );
    return file;
}
} // namespace

INSTANTIATE_TEST_SUITE_P( Gl, GlTextureTest, ::testing::Bool(), DirectStateAccessName );

TEST_P( GlTextureTest, CreateMakesTheLevelsAndSetsTheMaximumLevel )
{
    struct Case_s
    {
        int width, height, levels;
        int wantLevels;
    };
    // The full chain has the rounded-up base-2 logarithm of the longer side, plus 1: 300 goes up
    // to 512, which is 2 to the 9th, giving 10 levels, and 8192 is 2 to the 13th, giving 14.
    static const Case_s kCases[] = {
        { 300, 20, 0, 10 }, { 1, 1, 0, 1 }, { 8192, 8192, 0, 14 }, // not capped at 13
        { 4, 4, 20, 3 },                                           // more than the full chain is cut to it
        { 64, 64, 2, 2 },
    };
    for ( const Case_s& c : kCases )
    {
        IntrusivePtr_c<GlTexture_c> texture = MakeTexture( c.width, c.height, c.levels, kFormatA8R8G8B8 );
        EXPECT_EQ( texture->GetMipLevelCount(), c.wantLevels ) << c.width << "x" << c.height;
        EXPECT_EQ( texture->GetType(), kTexture2d );
        GLint maxLevel = -1;
        glBindTexture( GL_TEXTURE_2D, texture->GetGlObject() );
        glGetTexParameteriv( GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel );
        glBindTexture( GL_TEXTURE_2D, 0 );
        // The driver's default is far higher. Left there, a texture with a cut chain, such as 64 x
        // 64 with 2 levels, would be incomplete under a mipmap filter.
        EXPECT_EQ( maxLevel, c.wantLevels - 1 ) << c.width << "x" << c.height;
    }
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );
}

TEST_P( GlTextureTest, CreateRefusesWhatCannotBeUploaded )
{
    GLint maxSide = 0;
    // The limit differs between drivers, so the side that is one too large is worked out from it.
    glGetIntegerv( GL_MAX_TEXTURE_SIZE, &maxSide );
    struct Case_s
    {
        int width, height;
        SurfaceFormat_e format;
    };
    const Case_s cases[] = {
        { 0, 4, kFormatA8R8G8B8 }, { 4, -1, kFormatA8R8G8B8 }, { maxSide + 1, 4, kFormatA8R8G8B8 },
        { 4, 4, kFormatP8 },       { 4, 4, kFormatR32F },      { 4, 4, kFormatD24S8 },
    };
    for ( const Case_s& c : cases )
    {
        GlTexture_c texture;
        EXPECT_FALSE( texture.Create( c.width, c.height, 1, c.format, kTexture2d, 0 ) )
            << c.width << "x" << c.height << " format " << c.format;
        // A refusal must not leave a GL object behind.
        EXPECT_EQ( texture.GetGlObject(), 0u );
    }
    GlTexture_c texture;
    EXPECT_FALSE( texture.CreateRenderTarget( 8, 8, kFormatX4R4G4B4, kTexture2d, 0 ) ); // no data type
    EXPECT_FALSE( texture.CreateRenderTarget( 8, 8, kFormatDxt1, kTexture2d, 0 ) );
}

TEST_P( GlTextureTest, CompressedLevelsUploadWholeBlocks )
{
    if ( !GlTypes_c::CheckSupportedFormat( GL_COMPRESSED_RGB_S3TC_DXT1_EXT ) )
        GTEST_SKIP() << "no DXT1 on this driver";
    IntrusivePtr_c<GlTexture_c> texture = MakeTexture( 6, 6, 0, kFormatDxt1 );
    ASSERT_EQ( texture->GetMipLevelCount(), 4 ); // ceil(log2 6) + 1
    // Exactly sized buffers: reading past them fails under the address sanitiser.
    const std::vector<u8> level0 = Pattern( 32, 1 ); // 2 x 2 blocks
    // Level 2 of a 6 x 6 texture is 1 x 1 after 3 x 3, yet it still takes a whole 8-byte block.
    const std::vector<u8> level2 = Pattern( 8, 9 );  // 1 x 1 pixel, one block
    texture->CopyData( 0, level0.data() );
    texture->CopyData( 2, level2.data() );
    EXPECT_EQ( LevelParameter( *texture, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE ), 32 );
    EXPECT_EQ( LevelParameter( *texture, 2, GL_TEXTURE_COMPRESSED_IMAGE_SIZE ), 8 );
    // A caller's length short of the level uploads nothing.
    EXPECT_FALSE( texture->UploadLevel( 1, level0.data(), 7 ) );
    // Level 1 is 3 x 3 pixels, which is one block: 7 bytes fall short and 8 are just enough.
    EXPECT_TRUE( texture->UploadLevel( 1, level0.data(), 8 ) );
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );
}

TEST_P( GlTextureTest, ByteColoursUploadInMemoryOrder )
{
    IntrusivePtr_c<GlTexture_c> texture = MakeTexture( 2, 1, 1, kFormatA8R8G8B8 );
    // Eight different values, so any exchange of channels or pixels shows. The first byte is red,
    // whatever order the format's name suggests.
    const u8 rgba[] = { 10, 20, 30, 40, 50, 60, 70, 80 };
    texture->CopyData( 0, rgba );
    u8 read[8] = {};
    glBindTexture( GL_TEXTURE_2D, texture->GetGlObject() );
    // Reads through OpenGL and not through Read, where an exchange made in both directions would
    // cancel out.
    glGetTexImage( GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read );
    glBindTexture( GL_TEXTURE_2D, 0 );
    EXPECT_EQ( 0, std::memcmp( read, rgba, sizeof( rgba ) ) );
}

TEST_P( GlTextureTest, LockGivesAnUnfilledBlockThatUnlockUploads )
{
    IntrusivePtr_c<GlTexture_c> texture = MakeTexture( 64, 32, 0, kFormatA8R8G8B8 );
    TextureLockInfo_c info;
    ASSERT_TRUE( texture->Lock( info, 1, kLockWrite ) );
    // Level 1 is 32 x 16: a row is 32 x 4 = 128 bytes and 16 rows make 2048.
    EXPECT_EQ( info.rowPitch, 128 );
    EXPECT_EQ( info.size, 2048 );
    // A level is locked once at a time; the second lock is refused, not leaked.
    TextureLockInfo_c second;
    EXPECT_FALSE( texture->Lock( second, 1, kLockWrite ) );
    EXPECT_EQ( second.data, nullptr );
    const std::vector<u8> bytes = Pattern( 2048, 3 );
    std::memcpy( info.data, bytes.data(), bytes.size() );
    texture->Unlock( 1 );

    std::vector<u8> read( 2048 );
    texture->Read( 1, read.data() );
    EXPECT_EQ( read, ReadOrder( kFormatA8R8G8B8, bytes ) );
    // Unlock has freed the level, so the lock that was refused above is now granted.
    EXPECT_TRUE( texture->Lock( second, 1, kLockWrite ) );
    texture->Unlock( 1 );
    texture->Unlock( 1 ); // not locked: nothing

    TextureLockInfo_c outside;
    // A 64 x 32 texture has 7 levels, 0 to 6, so 7 is the first one past the end.
    EXPECT_FALSE( texture->Lock( outside, 7, kLockWrite ) );
    EXPECT_FALSE( texture->Lock( outside, -1, kLockWrite ) );
}

TEST_P( GlTextureTest, UploadsAndReadsPutBackUnitZeroAndTheActiveUnit )
{
    // Another texture sits on unit 0 while unit 3 is active, so code that binds on unit 0 or
    // switches units has two things to put back.
    GLuint other = 0;
    glGenTextures( 1, &other );
    glActiveTexture( GL_TEXTURE0 );
    glBindTexture( GL_TEXTURE_2D, other );
    glActiveTexture( GL_TEXTURE3 );

    IntrusivePtr_c<GlTexture_c> texture = MakeTexture( 4, 4, 1, kFormatA8R8G8B8 );
    const std::vector<u8> bytes = Pattern( 64, 0 );
    texture->CopyData( 0, bytes.data() );
    std::vector<u8> read( 64 );
    texture->Read( 0, read.data() );

    GLint active = 0;
    // Asked before the switch to unit 0 below, which the binding query needs because it reads the
    // active unit.
    glGetIntegerv( GL_ACTIVE_TEXTURE, &active );
    EXPECT_EQ( active, GL_TEXTURE3 );
    glActiveTexture( GL_TEXTURE0 );
    GLint bound = 0;
    glGetIntegerv( GL_TEXTURE_BINDING_2D, &bound );
    EXPECT_EQ( GLuint( bound ), other );
    glBindTexture( GL_TEXTURE_2D, 0 );
    glDeleteTextures( 1, &other );
}

TEST_P( GlTextureTest, LoadTakesDdsFilesWhoseFormatTheDriverHas )
{
    ASSERT_NE( FileSystem_c::Create(), nullptr );
    ScratchFolder_c folder;
    const std::vector<u8> argb = Pattern( 32 + 8 + 4, 5 ); // 4 x 2, 2 x 1, 1 x 1
    // The extension is in capitals, so it has to be recognised whatever its case.
    WriteWholeFile( folder / "stone.DDS", DdsFile( 4, 2, 3, kRgbAlpha, 0, 32, 0xFF0000, argb ) );
    const std::vector<u8> blocks = Pattern( 32 + 8 + 8, 1 ); // 6 x 6, 3 x 3, 1 x 1
    WriteWholeFile( folder / "moss.dds",
                    DdsFile( 6, 6, 3, kFourCC, MakeFourCC( 'D', 'X', 'T', '1' ), 0, 0, blocks ) );
    // X1R5G5B5 has no OpenGL format.
    WriteWholeFile( folder / "x1r5g5b5.dds", DdsFile( 2, 2, 1, kRgb, 0, 16, 0x7C00, Pattern( 8, 0 ) ) );
    // The three levels need 32 + 8 + 4 = 44 bytes and the file has 40. The first two would fit,
    // but the whole load is refused.
    WriteWholeFile( folder / "short.dds", DdsFile( 4, 2, 3, kRgbAlpha, 0, 32, 0xFF0000, Pattern( 40, 0 ) ) );

    GlTexture_c stone;
    ASSERT_TRUE( stone.Load( ( folder / "stone.DDS" ).c_str() ) );
    EXPECT_EQ( stone.GetFormat(), kFormatA8R8G8B8 );
    EXPECT_EQ( stone.GetWidth(), 4 );
    EXPECT_EQ( stone.GetHeight(), 2 );
    ASSERT_EQ( stone.GetMipLevelCount(), 3 );
    static const int kLevelBytes[] = { 32, 8, 4 };
    // The size is added before level moves on, so the offsets are 0, 32 and 40; the other order
    // would add the wrong level's size and read past the array.
    for ( int level = 0, offset = 0; level < 3; offset += kLevelBytes[level], ++level )
    {
        const std::vector<u8> bytes( argb.begin() + offset, argb.begin() + offset + kLevelBytes[level] );
        std::vector<u8> read( bytes.size() );
        stone.Read( level, read.data() );
        EXPECT_EQ( read, SwapRedAndBlue( bytes ) ) << "level " << level << ": the file holds blue first";
    }

    // A condition and not a skip, because the refusals below have to be checked on drivers without
    // DXT1 too.
    if ( GlTypes_c::CheckSupportedFormat( GL_COMPRESSED_RGB_S3TC_DXT1_EXT ) )
    {
        GlTexture_c moss;
        ASSERT_TRUE( moss.Load( ( folder / "moss.dds" ).c_str() ) );
        EXPECT_EQ( moss.GetMipLevelCount(), 3 );
        EXPECT_EQ( LevelParameter( moss, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE ), 32 );
        EXPECT_EQ( LevelParameter( moss, 2, GL_TEXTURE_COMPRESSED_IMAGE_SIZE ), 8 );
    }

    // An unsupported format, a truncated file and a missing one must each leave the texture as if
    // nothing had been loaded.
    for ( const char* name : { "x1r5g5b5.dds", "short.dds", "missing.dds" } )
    {
        GlTexture_c texture;
        EXPECT_FALSE( texture.Load( ( folder / name ).c_str() ) ) << name;
        EXPECT_EQ( texture.GetFormat(), kFormatNone ) << name;
        EXPECT_EQ( texture.GetGlObject(), 0u ) << name;
    }
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );
}

TEST_P( GlTextureTest, LoadOfAnotherNameTellsWhetherTheTextureIsMade )
{
    GlTexture_c texture;
    // No such picture exists. For a name that is not a DDS file Load only reports whether the
    // texture has been made, so the same call succeeds once Create has run.
    EXPECT_FALSE( texture.Load( "picture.tga" ) );
    EXPECT_FALSE( texture.Load( nullptr ) );
    ASSERT_TRUE( texture.Create( 4, 4, 1, kFormatA8R8G8B8, kTexture2d, 0 ) );
    EXPECT_TRUE( texture.Load( "picture.tga" ) );
}

TEST_P( GlTextureTest, EveryUploadableFormatReadsBack )
{
    static const SurfaceFormat_e kFormats[] = {
        kFormatDxt1,   kFormatDxt2,     kFormatDxt3,     kFormatDxt5,     kFormatA8,
        kFormatL8,     kFormatA8L8,     kFormatR5G6B5,   kFormatA1R5G5B5, kFormatA4R4G4B4,
        kFormatR8G8B8, kFormatA8R8G8B8, kFormatX8R8G8B8,
    };
    for ( SurfaceFormat_e format : kFormats )
    {
        if ( !GlTypes_c::CheckSupportedFormat( GlTypes_c::ConvertToGlFormat( format ) ) )
            continue; // a compressed format the driver lacks
        // 6 x 5: odd rows catch a row alignment other than 1, partial blocks the block rounding.
        IntrusivePtr_c<GlTexture_c> texture = MakeTexture( 6, 5, 2, format );
        for ( int level = 0; level < 2; ++level )
        {
            // Level 0 of a three-byte format has rows of 6 x 3 = 18 bytes, which an alignment of 4
            // would pad to 20.
            const s64 size = GfxUtils_c::GetMipLevelSize( 6, 5, level, format );
            // The start depends on level and format, so bytes left from another level do not pass
            // for the right ones.
            const std::vector<u8> bytes = Pattern( size_t( size ), u8( 11 * level + format ) );
            texture->CopyData( level, bytes.data() );
            std::vector<u8> read( static_cast<size_t>( size ) );
            texture->Read( level, read.data() );
            EXPECT_EQ( read, ReadOrder( format, bytes ) ) << "format " << format << " level " << level;
        }
        // Inside the loop, so that an error is reported with the format that raised it.
        EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) ) << "format " << format;
    }
}

TEST_P( GlTextureTest, ReadFillsTheBoundPackBufferWithTheRequestedLevel )
{
    IntrusivePtr_c<GlTexture_c> texture = MakeTexture( 4, 4, 0, kFormatA8R8G8B8 );
    const std::vector<u8> level0 = Pattern( 64, 0 );
    const std::vector<u8> level1 = Pattern( 16, 100 );
    texture->CopyData( 0, level0.data() );
    texture->CopyData( 1, level1.data() );

    GLuint buffer = 0;
    glGenBuffers( 1, &buffer );
    glBindBuffer( GL_PIXEL_PACK_BUFFER, buffer );
    // With a pack buffer bound, the null pointer means offset 0 in that buffer and not an address.
    texture->Read( 1, nullptr );
    GLint bufferSize = 0;
    glGetBufferParameteriv( GL_PIXEL_PACK_BUFFER, GL_BUFFER_SIZE, &bufferSize );
    // The buffer had no storage, so Read has to allocate it, sized for the level asked for: 2 x 2
    // x 4 = 16 bytes and not the 64 of level 0.
    EXPECT_EQ( bufferSize, 16 );
    const auto* mapped = static_cast<const u8*>( glMapBuffer( GL_PIXEL_PACK_BUFFER, GL_READ_ONLY ) );
    ASSERT_NE( mapped, nullptr );
    EXPECT_EQ( std::vector<u8>( mapped, mapped + 16 ), ReadOrder( kFormatA8R8G8B8, level1 ) );
    glUnmapBuffer( GL_PIXEL_PACK_BUFFER );
    glBindBuffer( GL_PIXEL_PACK_BUFFER, 0 );
    glDeleteBuffers( 1, &buffer );
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );
}

TEST_P( GlTextureTest, ReadWithNowhereToWriteIsRefused )
{
    IntrusivePtr_c<GlTexture_c> texture = MakeTexture( 4, 4, 1, kFormatA8R8G8B8 );
    const std::vector<u8> bytes = Pattern( 64, 0 );
    texture->CopyData( 0, bytes.data() );
    texture->Read( 0, nullptr ); // no pack buffer bound: would write through the null pointer
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );
    // The next two reads have other reasons to be refused: a level the texture does not have, and
    // a texture without a GL object.
    texture->Read( 5, nullptr );
    GlTexture_c empty;
    empty.Read( 0, nullptr );
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );
}

TEST_P( GlTextureTest, ReleaseResourcesDeletesTheTextureAndForgetsTheSampler )
{
    IntrusivePtr_c<GlTexture_c> texture = MakeTexture( 4, 4, 1, kFormatA8R8G8B8 );
    // Kept aside because the texture reports 0 after the release, while glIsTexture needs the old
    // name.
    const GLuint object = texture->GetGlObject();
    texture->SetLastSamplerId( 7 );
    TextureLockInfo_c info;
    // The lock is still open at the release, which has to cope with a block that was not unlocked.
    ASSERT_TRUE( texture->Lock( info, 0, kLockWrite ) );
    texture->ReleaseResources();
    EXPECT_FALSE( glIsTexture( object ) );
    EXPECT_EQ( texture->GetGlObject(), 0u );
    // A new GL object starts with default parameters; a remembered id would make it look as if
    // sampler 7 had already been applied.
    EXPECT_EQ( texture->GetLastSamplerId(), 0u );
    EXPECT_FALSE( texture->Lock( info, 0, kLockWrite ) );
}
