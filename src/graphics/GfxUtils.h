#pragma once
// Graphics helpers without state: the words that data files use to name blend, cull, compare,
// address and filter modes, and the size arithmetic of surface formats.

#include "core/common/Types.h"
#include "graphics/SurfaceFormat.h"

namespace kel
{

// A Direct3D 9 format code as image files store it; block formats are FourCC codes.
enum class D3DFormat_e : u32
{
};

// The little-endian code of four characters.
constexpr u32 MakeFourCC( char a, char b, char c, char d )
{
    return u32( u8( a ) ) | u32( u8( b ) ) << 8 | u32( u8( c ) ) << 16 | u32( u8( d ) ) << 24;
}

class GfxUtils_c
{
public:
    // Names compare without regard to case; each returns its "unknown" value for any other
    // word: 15, 5, 3 (cull none), 3 (less-or-equal), 3 (clamp) and 3.
    static int GetBlendModeFromName( const char* name );
    static int GetBlendFunctionFromName( const char* name );
    static int GetCullModeFromName( const char* name );
    static int GetCompareModeFromName( const char* name );
    static int GetTextureAddressModeFromName( const char* name );
    static int GetTextureFilterModeFromName( const char* name );

    static bool IsFormatBlockCompressed( SurfaceFormat_e format );
    static bool IsFormatDepth( SurfaceFormat_e format );
    // Side of the pixel block a format is stored in: 4 for block formats, else 1.
    static int GetPixelBlockSize( SurfaceFormat_e format );
    // 0 for kFormatNone, kFormatD32 and numbers outside the table.
    static int GetBitsPerPixel( SurfaceFormat_e format );
    static int GetBitsPerPixel( D3DFormat_e code );
    // kFormatNone for a code without a format.
    static SurfaceFormat_e ConvertFromD3DFormat( D3DFormat_e code );

    // Levels of a full mip chain, ceil(log2(max side)) + 1, at most 13.
    static int CalculateMipCount( int width, int height );
    // The two sizes below count bytes, and a count above INT64_MAX as INT64_MAX.
    // Bytes of one level; block formats count whole 4 x 4 blocks. 0 for formats without a size.
    static s64 GetMipLevelSize( int width, int height, int level, SurfaceFormat_e format );
    // Bytes of max(levels, 1) levels, each side halved per level; six faces for a cube, none for
    // a type other than 2D or cube.
    static s64 GetSurfaceSize( int width, int height, int levels, SurfaceFormat_e format, int type );
};

} // namespace kel
