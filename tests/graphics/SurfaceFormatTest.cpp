#include "graphics/GfxUtils.h"
#include "graphics/Texture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

using namespace kel;

namespace
{
constexpr u32 kNoCode = 0;
}

TEST( SurfaceFormat, EveryFormatsBitsCodeAndSizes )
{
    struct Case_s
    {
        SurfaceFormat_e format;
        int bits;
        u32 d3dCode;  // kNoCode: no file code maps to the format
        s64 bytes6x6; // one level of 6 x 6
        s64 bytes8x8; // the full chain of 8 x 8: 8, 4, 2 and 1 pixels wide
    };
    static const Case_s kCases[] = {
        { kFormatNone, 0, kNoCode, 0, 0 },
        // Block formats count whole 4 x 4 blocks: 6 x 6 is 2 x 2 blocks, the 8 x 8 chain 4 + 1 + 1 + 1.
        { kFormatDxt1, 4, MakeFourCC( 'D', 'X', 'T', '1' ), 32, 56 },
        { kFormatDxt2, 4, MakeFourCC( 'D', 'X', 'T', '2' ), 32, 56 }, // 8-byte blocks as DXT1
        { kFormatDxt3, 8, MakeFourCC( 'D', 'X', 'T', '3' ), 64, 112 },
        { kFormatDxt4, 8, MakeFourCC( 'D', 'X', 'T', '4' ), 64, 112 },
        { kFormatDxt5, 8, MakeFourCC( 'D', 'X', 'T', '5' ), 64, 112 },
        { kFormatA8, 8, 28, 36, 85 },
        { kFormatL8, 8, 50, 36, 85 },
        { kFormatP8, 8, 41, 36, 85 },
        { kFormatV8U8, 16, 60, 72, 170 },
        { kFormatA8L8, 16, kNoCode, 72, 170 },
        { kFormatR5G6B5, 16, 23, 72, 170 },
        { kFormatX1R5G5B5, 16, 24, 72, 170 },
        { kFormatA1R5G5B5, 16, 25, 72, 170 },
        { kFormatA4R4G4B4, 16, 26, 72, 170 },
        { kFormatX4R4G4B4, 16, 30, 72, 170 },
        { kFormatR8G8B8, 24, 20, 108, 255 },
        { kFormatA8R8G8B8, 32, 21, 144, 340 },
        { kFormatA8B8G8R8, 32, 32, 144, 340 },
        { kFormatX8R8G8B8, 32, 22, 144, 340 },
        { kFormatX8B8G8R8, 32, 33, 144, 340 },
        { kFormatOther32, 32, kNoCode, 144, 340 },
        { kFormatR16F, 16, 111, 72, 170 },
        { kFormatG16R16F, 32, 112, 144, 340 },
        { kFormatA16B16G16R16F, 64, 113, 288, 680 },
        { kFormatR32F, 32, 114, 144, 340 },
        { kFormatG32R32F, 64, 115, 288, 680 },
        { kFormatA32B32G32R32F, 128, 116, 576, 1360 },
        { kFormatD24S8, 32, kNoCode, 144, 340 },
        { kFormatD16, 16, kNoCode, 72, 170 },
        { kFormatD32, 0, kNoCode, 0, 0 }, // a depth format without a size
    };
    static_assert( std::size( kCases ) == kFormatCount );
    for ( const Case_s& c : kCases )
    {
        EXPECT_EQ( GfxUtils_c::GetBitsPerPixel( c.format ), c.bits ) << c.format;
        if ( c.d3dCode != kNoCode )
        {
            EXPECT_EQ( GfxUtils_c::ConvertFromD3DFormat( D3DFormat_e( c.d3dCode ) ), c.format ) << c.format;
            EXPECT_EQ( GfxUtils_c::GetBitsPerPixel( D3DFormat_e( c.d3dCode ) ), c.bits ) << c.format;
        }
        EXPECT_EQ( GfxUtils_c::GetSurfaceSize( 6, 6, 1, c.format, kTexture2d ), c.bytes6x6 ) << c.format;
        EXPECT_EQ( GfxUtils_c::GetMipLevelSize( 6, 6, 0, c.format ), c.bytes6x6 ) << c.format;
        EXPECT_EQ( GfxUtils_c::GetSurfaceSize( 8, 8, 4, c.format, kTexture2d ), c.bytes8x8 ) << c.format;
        EXPECT_EQ( GfxUtils_c::IsFormatBlockCompressed( c.format ), c.format >= 1 && c.format <= 5 )
            << c.format;
        EXPECT_EQ( GfxUtils_c::IsFormatDepth( c.format ), c.format >= 28 ) << c.format;
    }
}

TEST( SurfaceFormat, CodesWithoutAFormat )
{
    for ( u32 code : { 0u, 1u, 29u, 117u, MakeFourCC( 'D', 'X', 'T', '6' ), 0xFFFFFFFFu } )
    {
        EXPECT_EQ( GfxUtils_c::ConvertFromD3DFormat( D3DFormat_e( code ) ), kFormatNone ) << code;
        EXPECT_EQ( GfxUtils_c::GetBitsPerPixel( D3DFormat_e( code ) ), 0 ) << code;
    }
    EXPECT_EQ( GfxUtils_c::GetBitsPerPixel( SurfaceFormat_e( 31 ) ), 0 );
    EXPECT_EQ( GfxUtils_c::GetBitsPerPixel( SurfaceFormat_e( -1 ) ), 0 );
}

TEST( SurfaceFormat, MipCounts )
{
    struct Case_s
    {
        int width, height, count;
    };
    static const Case_s kCases[] = {
        { 1, 1, 1 },     { 0, 0, 1 }, { 256, 64, 9 },
        { 300, 20, 10 }, { 2, 1, 2 }, { 8192, 8192, 13 }, // one more level would be 14: capped
    };
    for ( const Case_s& c : kCases )
        EXPECT_EQ( GfxUtils_c::CalculateMipCount( c.width, c.height ), c.count )
            << c.width << "x" << c.height;
}

TEST( SurfaceFormat, LevelAndSurfaceSizes )
{
    // A block format's levels never drop below one block.
    EXPECT_EQ( GfxUtils_c::GetMipLevelSize( 16, 16, 3, kFormatDxt1 ), 8 );
    EXPECT_EQ( GfxUtils_c::GetMipLevelSize( 16, 16, 40, kFormatA8R8G8B8 ), 4 );
    EXPECT_EQ( GfxUtils_c::GetMipLevelSize( 16, 16, 0, kFormatD32 ), 0 );
    EXPECT_EQ( GfxUtils_c::GetSurfaceSize( 4, 4, 3, kFormatA8R8G8B8, kTexture2d ), 64 + 16 + 4 );
    EXPECT_EQ( GfxUtils_c::GetSurfaceSize( 4, 4, 3, kFormatA8R8G8B8, kTextureCube ), 6 * 84 );
    EXPECT_EQ( GfxUtils_c::GetSurfaceSize( 4, 4, 3, kFormatA8R8G8B8, 2 ), 0 );
    // No levels still counts one; odd block sides round up per level: 10 x 6 is 3 x 2 blocks,
    // then 5 x 3 is 2 x 1.
    EXPECT_EQ( GfxUtils_c::GetSurfaceSize( 4, 4, 0, kFormatA8, kTexture2d ), 16 );
    EXPECT_EQ( GfxUtils_c::GetSurfaceSize( 10, 6, 2, kFormatDxt5, kTexture2d ), ( 6 + 2 ) * 16 );
    // Damaged sizes give sizes without overflow or a long loop.
    EXPECT_EQ( GfxUtils_c::GetSurfaceSize( -8, -8, 1, kFormatA8, kTexture2d ), 1 );
    EXPECT_EQ( GfxUtils_c::GetSurfaceSize( 4, 4, 1 << 30, kFormatDxt1, kTexture2d ), s64( 8 ) << 30 );
    EXPECT_EQ( GfxUtils_c::GetSurfaceSize( 65536, 65536, 1, kFormatA32B32G32R32F, kTexture2d ), s64( 1 )
                                                                                                    << 36 );
    // Bytes are counted without passing through a count of bits, and counts past an s64 stay at
    // its largest value rather than wrapping.
    EXPECT_EQ( GfxUtils_c::GetMipLevelSize( 1 << 30, 1 << 29, 0, kFormatA8R8G8B8 ), s64( 1 ) << 61 );
    EXPECT_EQ( GfxUtils_c::GetSurfaceSize( INT_MAX, INT_MAX, 1, kFormatA32B32G32R32F, kTexture2d ),
               INT64_MAX );
    EXPECT_EQ( GfxUtils_c::GetSurfaceSize( INT_MAX, INT_MAX, 31, kFormatA8R8G8B8, kTextureCube ), INT64_MAX );
}
