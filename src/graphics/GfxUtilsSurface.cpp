#include "graphics/GfxUtils.h"
#include "graphics/Texture.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kel
{

namespace
{
const int kBitsPerPixel[kFormatCount] = {
    0,  4,  4,  8,  8,  8,   8,  8,  // none, DXT1 .. DXT5, A8, L8
    8,  16, 16, 16, 16, 16,  16, 16, // P8, V8U8, A8L8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, X4R4G4B4
    24, 32, 32, 32, 32, 32,          // R8G8B8, A8R8G8B8, A8B8G8R8, X8R8G8B8, X8B8G8R8, other
    16, 32, 64, 32, 64, 128,         // R16F .. A32B32G32R32F
    32, 16, 0,                       // D24S8, D16, D32 (no size)
};

struct D3DMapping_s
{
    u32 code;
    SurfaceFormat_e format;
};
const D3DMapping_s kD3DFormats[] = {
    { MakeFourCC( 'D', 'X', 'T', '1' ), kFormatDxt1 },
    { MakeFourCC( 'D', 'X', 'T', '2' ), kFormatDxt2 },
    { MakeFourCC( 'D', 'X', 'T', '3' ), kFormatDxt3 },
    { MakeFourCC( 'D', 'X', 'T', '4' ), kFormatDxt4 },
    { MakeFourCC( 'D', 'X', 'T', '5' ), kFormatDxt5 },
    { 28, kFormatA8 },
    { 50, kFormatL8 },
    { 41, kFormatP8 },
    { 60, kFormatV8U8 },
    { 23, kFormatR5G6B5 },
    { 24, kFormatX1R5G5B5 },
    { 25, kFormatA1R5G5B5 },
    { 26, kFormatA4R4G4B4 },
    { 30, kFormatX4R4G4B4 },
    { 20, kFormatR8G8B8 },
    { 21, kFormatA8R8G8B8 },
    { 32, kFormatA8B8G8R8 },
    { 22, kFormatX8R8G8B8 },
    { 33, kFormatX8B8G8R8 },
    { 111, kFormatR16F },
    { 112, kFormatG16R16F },
    { 113, kFormatA16B16G16R16F },
    { 114, kFormatR32F },
    { 115, kFormatG32R32F },
    { 116, kFormatA32B32G32R32F },
};

constexpr int kMaxMipCount = 13;

// a * b for a, b >= 0, or INT64_MAX when the product is larger.
s64 SaturatedProduct( s64 a, s64 b )
{
    s64 product = 0;
    return __builtin_mul_overflow( a, b, &product ) ? INT64_MAX : product;
}

// a + b for a, b >= 0, or INT64_MAX when the sum is larger.
s64 SaturatedSum( s64 a, s64 b )
{
    s64 sum = 0;
    return __builtin_add_overflow( a, b, &sum ) ? INT64_MAX : sum;
}

// Bytes of one level of width x height (sides of an int); block formats count whole blocks, so
// a 6 x 6 DXT1 level is 2 x 2 blocks of 8 bytes. Every format's block is a whole number of
// bytes, and two sides of an int multiply within an s64.
s64 LevelBytes( s64 width, s64 height, SurfaceFormat_e format )
{
    const s64 bits = GfxUtils_c::GetBitsPerPixel( format );
    const s64 block = GfxUtils_c::GetPixelBlockSize( format );
    const s64 blocksWide = ( std::max( width, block ) + block - 1 ) / block;
    const s64 blocksHigh = ( std::max( height, block ) + block - 1 ) / block;
    return SaturatedProduct( blocksWide * blocksHigh, block * block * bits / 8 );
}
} // namespace

bool GfxUtils_c::IsFormatBlockCompressed( SurfaceFormat_e format )
{
    return format >= kFormatDxt1 && format <= kFormatDxt5;
}

bool GfxUtils_c::IsFormatDepth( SurfaceFormat_e format )
{
    return format >= kFormatD24S8 && format <= kFormatD32;
}

int GfxUtils_c::GetPixelBlockSize( SurfaceFormat_e format )
{
    return IsFormatBlockCompressed( format ) ? 4 : 1;
}

int GfxUtils_c::GetBitsPerPixel( SurfaceFormat_e format )
{
    return format >= 0 && format < kFormatCount ? kBitsPerPixel[format] : 0;
}

int GfxUtils_c::GetBitsPerPixel( D3DFormat_e code )
{
    return GetBitsPerPixel( ConvertFromD3DFormat( code ) );
}

SurfaceFormat_e GfxUtils_c::ConvertFromD3DFormat( D3DFormat_e code )
{
    for ( const D3DMapping_s& mapping : kD3DFormats )
    {
        if ( mapping.code == u32( code ) )
            return mapping.format;
    }
    return kFormatNone;
}

int GfxUtils_c::CalculateMipCount( int width, int height )
{
    const int side = std::max( width, height );
    if ( side <= 1 )
        return 1;
    return std::min( int( std::bit_width( u32( side - 1 ) ) ) + 1, kMaxMipCount );
}

s64 GfxUtils_c::GetMipLevelSize( int width, int height, int level, SurfaceFormat_e format )
{
    if ( GetBitsPerPixel( format ) == 0 || level < 0 )
        return 0;
    const int shift = std::min( level, 31 );
    return LevelBytes( width >> shift, height >> shift, format );
}

s64 GfxUtils_c::GetSurfaceSize( int width, int height, int levels, SurfaceFormat_e format, int type )
{
    const s64 faces = type == kTextureCube ? 6 : type == kTexture2d ? 1 : 0;
    s64 w = std::max( width, 0 );
    s64 h = std::max( height, 0 );
    s64 total = 0;
    for ( s64 level = 0, count = std::max( levels, 1 ); level < count; ++level )
    {
        const s64 block = GetPixelBlockSize( format );
        if ( w <= block && h <= block )
        {
            // Every further level has the smallest size.
            total = SaturatedSum( total, SaturatedProduct( count - level, LevelBytes( w, h, format ) ) );
            break;
        }
        total = SaturatedSum( total, LevelBytes( w, h, format ) );
        w /= 2;
        h /= 2;
    }
    return SaturatedProduct( total, faces );
}

} // namespace kel
