/*
 * Builds DDS files from header words and a count of data bytes, and checks what DDSLoader_c makes
 * of them: format, texture type, level sizes and places, refusals and pixel rewrites. SizedFile
 * sets the sides and mip count, BlockFile and Argb32File add a pixel format, and a test then
 * overwrites single words before Load turns the file into bytes. The data encodes its own offsets,
 * so ExpectLevels can tell from a level's first byte where the loader took it from. Several tests
 * load one file after another into the same loader and so rely on a load replacing the earlier
 * result.
 */
#include "graphics/util/DDSLoader.h"

#include "ScratchFolder.h"
#include "core/file/FileSystem.h"
#include "graphics/GfxUtils.h"
#include "graphics/Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kel;

namespace
{
// A flag of the header, not of the pixel format. Without it the alpha mask is ignored: 16 bits
// with masks 0x7C00 and 0x8000 give X1R5G5B5 instead of A1R5G5B5.
constexpr u32 kAlphaMaskValid = 0x1;
// Without this flag the loader hands out the first level only, whatever the mip count word says.
constexpr u32 kMipCountValid = 0x20000;
constexpr u32 kFourCCFlags = 0x4;
constexpr u32 kRgbFlags = 0x40;
constexpr u32 kRgbAlphaFlags = 0x41;
// The cube bits in the second caps word count only when this one is set in the first.
constexpr u32 kCapsComplex = 0x8;
constexpr u32 kCaps2Cube = 0x200;
// Six bits, 0x400 to 0x8000, one for each face. With fewer of them set the file is taken as a 2D
// texture.
constexpr u32 kCaps2AllFaces = 0xFC00;
constexpr u32 kCaps2Volume = 0x200000;
// Four bytes of magic and 124 bytes of header words; the pixel data starts right behind.
constexpr int kHeaderBytes = 128;

// A DDS file built in memory: its header words and dataBytes of pixel data, each data byte the
// low eight bits of its offset, so a level's first byte tells where it starts.
struct DdsFile_s
{
    u32 magic = MakeFourCC( 'D', 'D', 'S', ' ' );
    // Words that a test does not set stay 0, so a new file has no flags, masks or caps.
    u32 words[DDSLoader_c::kHeaderWordCount] = {};
    // Independent of what the header asks for, which lets a test supply too little or too much
    // data.
    s64 dataBytes = 0;

    // Counts from the first word after the magic, as the loader's own header index does.
    u32& operator[]( DDSLoader_c::HeaderWord_e index ) { return words[index]; }

    std::vector<u8> Bytes() const
    {
        std::vector<u8> bytes( size_t( kHeaderBytes + dataBytes ) );
        std::memcpy( bytes.data(), &magic, sizeof( magic ) );
        std::memcpy( bytes.data() + sizeof( magic ), words, sizeof( words ) );
        // The offsets wrap at 256: the byte at offset 340 holds 84.
        for ( s64 i = 0; i < dataBytes; ++i )
            bytes[size_t( kHeaderBytes + i )] = u8( i );
        return bytes;
    }
};

// Leaves the pixel format empty; the caller has to fill it in before the file can load.
DdsFile_s SizedFile( u32 width, u32 height, u32 mipCount, u32 headerFlags )
{
    DdsFile_s file;
    file[DDSLoader_c::kHeaderFlags] = headerFlags;
    file[DDSLoader_c::kHeaderWidth] = width;
    file[DDSLoader_c::kHeaderHeight] = height;
    file[DDSLoader_c::kHeaderMipCount] = mipCount;
    return file;
}

// Sets no bit count and no masks, as the four-character code alone names a block format. dataBytes
// is the caller's, so it need not match the header.
DdsFile_s BlockFile( const char* code, u32 width, u32 height, u32 mipCount, s64 dataBytes )
{
    DdsFile_s file = SizedFile( width, height, mipCount, kMipCountValid );
    file[DDSLoader_c::kPixelFlags] = kFourCCFlags;
    file[DDSLoader_c::kPixelFourCC] = MakeFourCC( code[0], code[1], code[2], code[3] );
    file.dataBytes = dataBytes;
    return file;
}

// A 32-bit A8R8G8B8 file whose data is exactly what the header asks for.
DdsFile_s Argb32File( u32 width, u32 height, u32 mipCount, int type )
{
    // Both flags are needed here: one makes the mip chain count, the other the alpha mask, without
    // which the format would be X8R8G8B8.
    DdsFile_s file = SizedFile( width, height, mipCount, kMipCountValid | kAlphaMaskValid );
    file[DDSLoader_c::kPixelFlags] = kRgbAlphaFlags;
    file[DDSLoader_c::kPixelBitCount] = 32;
    file[DDSLoader_c::kPixelRedMask] = 0xFF0000;
    file[DDSLoader_c::kPixelAlphaMask] = 0xFF000000;
    // The type matters for the size: 8 x 8 with four levels takes 340 bytes as a 2D texture and
    // six times that as a cube.
    file.dataBytes =
        GfxUtils_c::GetSurfaceSize( int( width ), int( height ), int( mipCount ), kFormatA8R8G8B8, type );
    return file;
}

bool Load( DDSLoader_c& loader, const DdsFile_s& file )
{
    // These bytes are gone when the function returns, yet the tests read levels afterwards, so the
    // loader must hold a copy of its own.
    const std::vector<u8> bytes = file.Bytes();
    return loader.Load( bytes.data(), s64( bytes.size() ) );
}

// The expected bytes of one level and of one of its rows. In block formats a row is a row of
// blocks: DXT1 at 256 wide has 64 blocks of 8 bytes, a pitch of 512.
struct Level_s
{
    int size;
    int pitch;
};

// Levels lie one after another from the start of the data; their first byte gives the offset.
void ExpectLevels( const DDSLoader_c& loader, const std::vector<Level_s>& levels )
{
    ASSERT_EQ( loader.GetLevelCount(), int( levels.size() ) );
    int offset = 0;
    for ( int level = 0; level < int( levels.size() ); ++level )
    {
        // Starts at -1, which no level can have, so that a value the loader left unset shows.
        int size = -1;
        int pitch = -1;
        const u8* data = loader.GetImageData( level, size, pitch );
        ASSERT_NE( data, nullptr ) << level;
        EXPECT_EQ( size, levels[level].size ) << level;
        EXPECT_EQ( pitch, levels[level].pitch ) << level;
        // The offset is cut to eight bits just as the data was: a level at 43648 begins with 128.
        EXPECT_EQ( *data, u8( offset ) ) << level;
        offset += size;
    }
    // The sizes must add up to the whole data, so nothing may be left over behind the last level.
    EXPECT_EQ( offset, loader.GetDataSize() );
}
} // namespace

TEST( DDSLoader, Dxt1ChainWithAndWithoutTheMipCountFlag )
{
    // 64 x 64 blocks of 8 bytes are 32768. Each level down to 4 x 4 has a quarter of the one
    // before, and 2 x 2 and 1 x 1 still take a whole block, which brings the nine levels to 43704
    // bytes.
    const DdsFile_s file = BlockFile( "DXT1", 256, 256, 9, 43704 );
    DDSLoader_c loader;
    ASSERT_TRUE( Load( loader, file ) );
    EXPECT_EQ( loader.GetFormat(), kFormatDxt1 );
    EXPECT_EQ( loader.GetTextureType(), kTexture2d );
    EXPECT_EQ( loader.GetWidth(), 256 );
    EXPECT_EQ( loader.GetHeight(), 256 );
    EXPECT_EQ( loader.GetBitsPerPixel(), 4u );
    ExpectLevels( loader, { { 32768, 512 },
                            { 8192, 256 },
                            { 2048, 128 },
                            { 512, 64 },
                            { 128, 32 },
                            { 32, 16 },
                            { 8, 8 },
                            { 8, 8 },
                            { 8, 8 } } );
    int size = -1;
    int pitch = -1;
    // Levels run from 0 to 8 here. A level outside that range gives null and sets size and pitch
    // to 0.
    EXPECT_EQ( loader.GetImageData( 9, size, pitch ), nullptr );
    EXPECT_EQ( loader.GetImageData( -1, size, pitch ), nullptr );
    EXPECT_EQ( size, 0 );
    EXPECT_EQ( pitch, 0 );

    // Without the flag all nine levels are still read, but only the first is handed out.
    DdsFile_s flagless = file;
    flagless[DDSLoader_c::kHeaderFlags] = 0;
    ASSERT_TRUE( Load( loader, flagless ) );
    EXPECT_EQ( loader.GetDataSize(), 43704 );
    EXPECT_EQ( loader.GetLevelCount(), 1 );
    EXPECT_NE( loader.GetImageData( 0, size, pitch ), nullptr );
    EXPECT_EQ( size, 32768 );
    EXPECT_EQ( loader.GetImageData( 1, size, pitch ), nullptr );
}

TEST( DDSLoader, BlockFormatsCountWholeBlocks )
{
    struct Case_s
    {
        const char* code;
        u32 width, height, mipCount;
        SurfaceFormat_e format;
        std::vector<Level_s> levels;
    };
    const Case_s kCases[] = {
        // 6 x 6 is 2 x 2 blocks; its 3 x 3 and 1 x 1 levels one block each.
        { "DXT1", 6, 6, 3, kFormatDxt1, { { 32, 16 }, { 8, 8 }, { 8, 8 } } },
        // DXT2 is stored in 8-byte blocks as DXT1.
        { "DXT2", 8, 8, 1, kFormatDxt2, { { 32, 16 } } },
        { "DXT3", 6, 6, 1, kFormatDxt3, { { 64, 32 } } },
        { "DXT4", 4, 4, 1, kFormatDxt4, { { 16, 16 } } },
        // 10 x 6 is 3 x 2 blocks, then 5 x 3 is 2 x 1.
        { "DXT5", 10, 6, 2, kFormatDxt5, { { 96, 48 }, { 32, 32 } } },
    };
    for ( const Case_s& c : kCases )
    {
        SCOPED_TRACE( c.code );
        s64 dataBytes = 0;
        // The expected sizes are summed so that the file holds exactly what its header asks for;
        // one byte less, tried below, must already be refused.
        for ( const Level_s& level : c.levels )
            dataBytes += level.size;
        DdsFile_s file = BlockFile( c.code, c.width, c.height, c.mipCount, dataBytes );
        DDSLoader_c loader;
        ASSERT_TRUE( Load( loader, file ) );
        EXPECT_EQ( loader.GetFormat(), c.format );
        ExpectLevels( loader, c.levels );

        file.dataBytes = dataBytes - 1;
        EXPECT_FALSE( Load( loader, file ) );
    }
}

TEST( DDSLoader, PixelFormatByFlagsBitsAndMasks )
{
    struct Case_s
    {
        u32 pixelFlags, bits, redMask, alphaMask, headerFlags;
        SurfaceFormat_e format; // kFormatNone: the file is refused
    };
    // Neighbouring rows often differ in a single field, so that a failure points to the flag, bit
    // count or mask that decided. Green and blue masks stay 0 throughout, as red and alpha are
    // enough to tell the formats apart.
    static const Case_s kCases[] = {
        { kRgbFlags, 8, 0, 0, 0, kFormatP8 },
        { kRgbAlphaFlags, 16, 0xF00, 0xF000, kAlphaMaskValid, kFormatA4R4G4B4 },
        { kRgbAlphaFlags, 16, 0x7C00, 0x8000, kAlphaMaskValid, kFormatA1R5G5B5 },
        { kRgbAlphaFlags, 16, 0x7C00, 0x8000, 0, kFormatX1R5G5B5 }, // alpha mask not valid
        { kRgbFlags, 16, 0xF00, 0, 0, kFormatX4R4G4B4 },
        { kRgbFlags, 16, 0xF800, 0, 0, kFormatR5G6B5 },
        { kRgbFlags, 16, 0x1F, 0, 0, kFormatNone },
        { kRgbAlphaFlags, 16, 0xF00, 0xFF00, kAlphaMaskValid, kFormatNone },
        { kRgbFlags, 24, 0xFF0000, 0, 0, kFormatR8G8B8 },
        // The header's flag decides whether the alpha mask counts, not the pixel flags.
        { kRgbAlphaFlags, 32, 0xFF0000, 0xFF000000, kAlphaMaskValid, kFormatA8R8G8B8 },
        { kRgbAlphaFlags, 32, 0xFF0000, 0xFF000000, 0, kFormatX8R8G8B8 },
        { kRgbFlags, 32, 0xFF0000, 0xFF000000, kAlphaMaskValid, kFormatA8R8G8B8 },
        { kRgbAlphaFlags, 32, 0xFF0000, 0, kAlphaMaskValid, kFormatX8R8G8B8 },
        { kRgbAlphaFlags, 32, 0xFF, 0xFF000000, kAlphaMaskValid, kFormatA8B8G8R8 },
        { kRgbFlags, 32, 0xFF, 0, 0, kFormatX8B8G8R8 },
        { kRgbAlphaFlags, 32, 0xFF00, 0xFF000000, kAlphaMaskValid, kFormatNone },
        { kRgbFlags, 12, 0, 0, 0, kFormatNone },
        { 0x2, 8, 0, 0, 0, kFormatA8 },
        { 0x20000, 8, 0, 0, 0, kFormatL8 },
        { 0x20001, 16, 0, 0, 0, kFormatNone }, // luminance with alpha
        { 0x0, 32, 0xFF0000, 0, 0, kFormatNone },
    };
    for ( const Case_s& c : kCases )
    {
        SCOPED_TRACE( testing::Message() << std::hex << c.pixelFlags << " " << std::dec << c.bits << " "
                                         << std::hex << c.redMask << " " << c.alphaMask );
        DdsFile_s file = SizedFile( 2, 2, 1, c.headerFlags );
        file[DDSLoader_c::kPixelFlags] = c.pixelFlags;
        file[DDSLoader_c::kPixelBitCount] = c.bits;
        file[DDSLoader_c::kPixelRedMask] = c.redMask;
        file[DDSLoader_c::kPixelAlphaMask] = c.alphaMask;
        // Enough for the widest format here, 2 x 2 pixels of 4 bytes. Narrower ones get spare
        // bytes, which must neither fail the load nor count in GetDataSize: with 8 bits a pixel
        // that is 4.
        file.dataBytes = 16;
        DDSLoader_c loader;
        EXPECT_EQ( Load( loader, file ), c.format != kFormatNone );
        // A refused file must leave kFormatNone behind, so the same comparison serves both
        // outcomes.
        EXPECT_EQ( loader.GetFormat(), c.format );
        if ( c.format != kFormatNone )
        {
            EXPECT_EQ( loader.GetDataSize(), GfxUtils_c::GetSurfaceSize( 2, 2, 1, c.format, kTexture2d ) );
        }
    }
    // Codes other than DXT1 to DXT5 are refused, also those of formats the table knows.
    for ( u32 code : { MakeFourCC( 'D', 'X', '1', '0' ), 111u, 21u } )
    {
        // Apart from its code this is a DXT1 file with more data than its single 8-byte block
        // needs, so a lack of data is not what gets it refused.
        DdsFile_s file = BlockFile( "DXT1", 4, 4, 1, 64 );
        file[DDSLoader_c::kPixelFourCC] = code;
        DDSLoader_c loader;
        EXPECT_FALSE( Load( loader, file ) ) << code;
    }
    DdsFile_s withAlphaFlag = BlockFile( "DXT3", 4, 4, 1, 16 );
    // The four-character flag has to be tested as a bit: another pixel flag beside it must not
    // hide the code.
    withAlphaFlag[DDSLoader_c::kPixelFlags] = kFourCCFlags | 0x1;
    DDSLoader_c loader;
    EXPECT_TRUE( Load( loader, withAlphaFlag ) );
    EXPECT_EQ( loader.GetFormat(), kFormatDxt3 );
}

TEST( DDSLoader, CubesPartialCubesAndVolumes )
{
    // One face of 8 x 8 with four levels is 256 + 64 + 16 + 4 bytes.
    constexpr int kFaceBytes = 340;
    DdsFile_s cube = Argb32File( 8, 8, 4, kTextureCube );
    cube[DDSLoader_c::kHeaderCaps] = kCapsComplex;
    cube[DDSLoader_c::kHeaderCaps2] = kCaps2Cube | kCaps2AllFaces;
    DDSLoader_c loader;
    ASSERT_TRUE( Load( loader, cube ) );
    EXPECT_EQ( loader.GetTextureType(), kTextureCube );
    EXPECT_EQ( loader.GetDataSize(), 6 * kFaceBytes );
    int size = -1;
    int pitch = -1;
    // A cube's levels are reached through GetFaceImageData only; for a 2D texture, further down,
    // it is the other way round.
    EXPECT_EQ( loader.GetImageData( 0, size, pitch ), nullptr );
    const u8* face0 = loader.GetFaceImageData( 0, 0, size, pitch );
    ASSERT_NE( face0, nullptr );
    for ( int face = 0; face < 6; ++face )
    {
        // The faces lie one after another, each with its full mip chain, so a face starts 340
        // bytes after the one before.
        EXPECT_EQ( loader.GetFaceImageData( face, 0, size, pitch ), face0 + face * kFaceBytes ) << face;
        EXPECT_EQ( size, 256 );
        EXPECT_EQ( pitch, 32 );
        // Level 3 follows 256 + 64 + 16 = 336 bytes into its face; for face 2 that is 680 + 336 =
        // 1016 bytes after the first face.
        EXPECT_EQ( loader.GetFaceImageData( face, 3, size, pitch ), face0 + face * kFaceBytes + 336 ) << face;
        EXPECT_EQ( size, 4 );
    }
    EXPECT_EQ( loader.GetFaceImageData( 6, 0, size, pitch ), nullptr );
    EXPECT_EQ( loader.GetFaceImageData( -1, 0, size, pitch ), nullptr );
    EXPECT_EQ( loader.GetFaceImageData( 0, 4, size, pitch ), nullptr );

    // Some face bits only: a 2D texture whose data is one face.
    DdsFile_s partial = Argb32File( 8, 8, 4, kTexture2d );
    partial[DDSLoader_c::kHeaderCaps] = kCapsComplex;
    // Two of the six face bits.
    partial[DDSLoader_c::kHeaderCaps2] = kCaps2Cube | 0x400 | 0x800;
    ASSERT_TRUE( Load( loader, partial ) );
    EXPECT_EQ( loader.GetTextureType(), kTexture2d );
    EXPECT_EQ( loader.GetDataSize(), kFaceBytes );
    EXPECT_EQ( loader.GetFaceImageData( 0, 0, size, pitch ), nullptr );
    ExpectLevels( loader, { { 256, 32 }, { 64, 16 }, { 16, 8 }, { 4, 4 } } );

    // Cube bits without the complex cap are not looked at.
    DdsFile_s notComplex = Argb32File( 8, 8, 4, kTexture2d );
    // The first caps word stays 0, so the file loads as a 2D texture although all six faces are
    // marked.
    notComplex[DDSLoader_c::kHeaderCaps2] = kCaps2Cube | kCaps2AllFaces;
    ASSERT_TRUE( Load( loader, notComplex ) );
    EXPECT_EQ( loader.GetTextureType(), kTexture2d );

    DdsFile_s volume = Argb32File( 8, 8, 4, kTexture2d );
    volume[DDSLoader_c::kHeaderCaps] = kCapsComplex;
    volume[DDSLoader_c::kHeaderCaps2] = kCaps2Volume;
    // Data for eight slices of the full chain, 2720 bytes, so that the refusal is due to the
    // volume bit and not to missing data.
    volume.dataBytes *= 8;
    EXPECT_FALSE( Load( loader, volume ) );
}

TEST( DDSLoader, NonSquareChainSizesEachLevelFromItsSides )
{
    // 8 x 2 halves to 4 x 1, 2 x 1 and 1 x 1: the later levels halve, not quarter.
    DDSLoader_c loader;
    ASSERT_TRUE( Load( loader, Argb32File( 8, 2, 4, kTexture2d ) ) );
    // At 4 bytes a pixel the sizes are 8 x 2 x 4 = 64, then 16, 8 and 4. The height stays at 1
    // once it gets there while the width goes on halving.
    ExpectLevels( loader, { { 64, 32 }, { 16, 16 }, { 8, 8 }, { 4, 4 } } );
}

TEST( DDSLoader, DamagedFilesFailCleanly )
{
    // Four blocks of 8 bytes for 8 x 8 and one block for each of the three smaller levels: 32 + 24
    // = 56 bytes.
    const DdsFile_s valid = BlockFile( "DXT1", 8, 8, 4, 56 );
    struct Case_s
    {
        const char* what;
        DDSLoader_c::HeaderWord_e word; // kHeaderFlags with value 0 changes nothing
        u32 value;
        s64 dataBytes;
    };
    // Each row spoils one thing. The first two write the flags the file already has and change the
    // data alone; the rows with too many levels bring 8 bytes for each level or more, so that the
    // count itself must be refused.
    static const Case_s kCases[] = {
        { "data one byte short", DDSLoader_c::kHeaderFlags, kMipCountValid, 55 },
        { "no data", DDSLoader_c::kHeaderFlags, kMipCountValid, 0 },
        { "width 0", DDSLoader_c::kHeaderWidth, 0, 56 },
        { "height above the largest side", DDSLoader_c::kHeaderHeight, 16385, 56 },
        { "width 2^32 - 1", DDSLoader_c::kHeaderWidth, 0xFFFFFFFF, 56 },
        { "one level more than the sides halve to", DDSLoader_c::kHeaderMipCount, 5, 64 },
        { "a thousand levels", DDSLoader_c::kHeaderMipCount, 1000, 8000 },
        { "mip count 2^31", DDSLoader_c::kHeaderMipCount, 0x80000000, 56 },
    };
    for ( const Case_s& c : kCases )
    {
        DdsFile_s file = valid;
        file[c.word] = c.value;
        file.dataBytes = c.dataBytes;
        DDSLoader_c loader;
        EXPECT_FALSE( Load( loader, file ) ) << c.what;
        // A failed load leaves the loader empty: no format, no data size and no level to hand out.
        EXPECT_EQ( loader.GetFormat(), kFormatNone ) << c.what;
        EXPECT_EQ( loader.GetDataSize(), 0 ) << c.what;
        int size = -1;
        int pitch = -1;
        EXPECT_EQ( loader.GetImageData( 0, size, pitch ), nullptr ) << c.what;
    }

    DDSLoader_c loader;
    // A gigabyte claimed by a short file is refused before anything is allocated.
    DdsFile_s gigabyte = Argb32File( 16384, 16384, 1, kTexture2d );
    // Argb32File has set this to 2^30. It must be lowered before Load builds the bytes, or the
    // test itself would allocate the gigabyte.
    gigabyte.dataBytes = 56;
    EXPECT_FALSE( Load( loader, gigabyte ) );
    // Sides that fit but whose data exceeds 2^31 - 1 bytes: a cube of 16384 x 16384 x 32 bits.
    DdsFile_s huge = Argb32File( 16384, 16384, 1, kTexture2d );
    // Sized as a single 2D face of 2^30 bytes and only then marked as a cube, which asks for six
    // times as much.
    huge[DDSLoader_c::kHeaderCaps] = kCapsComplex;
    huge[DDSLoader_c::kHeaderCaps2] = kCaps2Cube | kCaps2AllFaces;
    huge.dataBytes = 0;
    EXPECT_FALSE( Load( loader, huge ) );
    // The largest side loads when its data is there.
    DdsFile_s largest = BlockFile( "DXT1", 16384, 4, 1, 16384 * 2 );
    EXPECT_TRUE( Load( loader, largest ) );

    std::vector<u8> bytes = valid.Bytes();
    EXPECT_FALSE( loader.Load( bytes.data(), 127 ) ); // header cut short
    EXPECT_FALSE( loader.Load( bytes.data(), 0 ) );
    EXPECT_FALSE( loader.Load( nullptr, 128 ) );
    // Spoils the last letter of the magic; the header and data behind it stay valid.
    bytes[3] = 'X';
    EXPECT_FALSE( loader.Load( bytes.data(), s64( bytes.size() ) ) );
}

TEST( DDSLoader, LoadsThroughTheFileSystemAndReleases )
{
    // Loading by name goes through the file system object, so it has to exist before the first
    // such Load.
    ASSERT_NE( FileSystem_c::Create(), nullptr );
    ScratchFolder_c folder;
    const std::vector<u8> bytes = BlockFile( "DXT5", 8, 8, 4, 112 ).Bytes();
    WriteWholeFile( folder / "stone.dds", std::string( bytes.begin(), bytes.end() ) );

    DDSLoader_c loader;
    // The failure comes first on purpose: the same loader must still take a good file afterwards.
    EXPECT_FALSE( loader.Load( ( folder / "missing.dds" ).c_str() ) );
    ASSERT_TRUE( loader.Load( ( folder / "stone.dds" ).c_str() ) );
    EXPECT_EQ( loader.GetFormat(), kFormatDxt5 );
    EXPECT_EQ( loader.GetHeader()[DDSLoader_c::kHeaderWidth], 8u );
    ExpectLevels( loader, { { 64, 32 }, { 16, 16 }, { 16, 16 }, { 16, 16 } } );

    // Releasing drops the pixels and clears the header words, but the format and data size stay
    // readable.
    loader.ReleaseData();
    int size = -1;
    int pitch = -1;
    EXPECT_EQ( loader.GetImageData( 0, size, pitch ), nullptr );
    EXPECT_EQ( loader.GetFormat(), kFormatDxt5 );
    EXPECT_EQ( loader.GetDataSize(), 112 );
    EXPECT_EQ( loader.GetHeader()[DDSLoader_c::kHeaderWidth], 0u );

    // A failed load forgets the earlier file.
    ASSERT_TRUE( loader.Load( ( folder / "stone.dds" ).c_str() ) );
    EXPECT_FALSE( loader.Load( ( folder / "missing.dds" ).c_str() ) );
    // Unlike ReleaseData, a failed load resets the format too.
    EXPECT_EQ( loader.GetFormat(), kFormatNone );
    EXPECT_EQ( loader.GetImageData( 0, size, pitch ), nullptr );
}

TEST( DDSLoader, PixelRewrites )
{
    // Two 24-bit pixels, bytes 0 to 5.
    DdsFile_s file = SizedFile( 2, 1, 1, 0 );
    file[DDSLoader_c::kPixelFlags] = kRgbFlags;
    file[DDSLoader_c::kPixelBitCount] = 24;
    file.dataBytes = 6;
    DDSLoader_c loader;
    ASSERT_TRUE( Load( loader, file ) );
    // Refused while the pixels have 24 bits; the same call succeeds below once they have 32.
    EXPECT_FALSE( loader.EndianSwap() );
    // Swaps the first and third byte of each pixel: 0 1 2 and 3 4 5 become 2 1 0 and 5 4 3.
    ASSERT_TRUE( loader.BGRtoRGB() );
    // Adds a fourth byte of 255 behind each pixel, giving 2 1 0 255 and 5 4 3 255, so the data
    // grows from 6 to 8 bytes and the header's masks have to follow.
    ASSERT_TRUE( loader.ConvertRGB8ToXRGB8() );
    EXPECT_EQ( loader.GetFormat(), kFormatX8R8G8B8 );
    EXPECT_EQ( loader.GetBitsPerPixel(), 32u );
    EXPECT_EQ( loader.GetDataSize(), 8 );
    EXPECT_EQ( loader.GetHeader()[DDSLoader_c::kPixelRedMask], 0xFF0000u );
    EXPECT_EQ( loader.GetHeader()[DDSLoader_c::kPixelAlphaMask], 0u );
    // The pixels have 32 bits by now, so there is nothing left to widen.
    EXPECT_FALSE( loader.ConvertRGB8ToXRGB8() );
    // Reverses the four bytes of each pixel: 2 1 0 255 becomes 255 0 1 2, as compared below.
    ASSERT_TRUE( loader.EndianSwap() );
    int size = -1;
    int pitch = -1;
    const u8* data = loader.GetImageData( 0, size, pitch );
    ASSERT_NE( data, nullptr );
    EXPECT_EQ( size, 8 );
    EXPECT_EQ( pitch, 8 );
    EXPECT_EQ( std::vector<u8>( data, data + size ), ( std::vector<u8>{ 255, 0, 1, 2, 255, 3, 4, 5 } ) );

    // Block data has no pixels to rewrite.
    ASSERT_TRUE( Load( loader, BlockFile( "DXT1", 4, 4, 1, 8 ) ) );
    EXPECT_FALSE( loader.BGRtoRGB() );
    EXPECT_FALSE( loader.ConvertRGB8ToXRGB8() );
    EXPECT_FALSE( loader.EndianSwap() );
}
