/*
 * Answers whether a texture format can be used, from one shared mask of support bits. The mask
 * starts at 0 and is replaced whole by SetCompressedTextureSupport, so until that call only
 * GL_ALPHA to GL_LUMINANCE_ALPHA pass the format check.
 */
#include <GL/glew.h>

#include "GraphicsDevice/Gl/GlTypes.h"

namespace kel
{

namespace
{
constexpr u32 kBgrUploadBit = 1u << 22;
constexpr u32 kBgraUploadBit = 1u << 23;
constexpr u32 kMaxLevelBit = 1u << 24;

u32 s_compressedTextureSupport = 0;

// The support bit of a compressed OpenGL format; 0 for any other format.
u32 CompressedFormatBit( GlSurfaceFormat_e format )
{
    // Consecutive codes map to consecutive bits: 0x83F2 gives 1 << 2 = 4.
    if ( format >= 0x83F0 && format <= 0x83F3 )
        return 1u << ( format - 0x83F0 );
    if ( format >= 0x86B0 && format <= 0x86B1 )
        return 1u << ( 4 + format - 0x86B0 );
    // These ten codes fill bits 6 to 15, so 0x8B99 gives 6 + 9 = 15, just below the bit 16 used
    // next.
    if ( format >= 0x8B90 && format <= 0x8B99 )
        return 1u << ( 6 + format - 0x8B90 );
    if ( format == 0x8D61 )
        return 1u << 16;
    if ( format == 0x8D64 )
        return 1u << 17;
    return 0;
}
} // namespace

u32 GlTypes_c::GetCompressedTextureSupport()
{
    return s_compressedTextureSupport;
}

void GlTypes_c::SetCompressedTextureSupport( u32 support )
{
    s_compressedTextureSupport = support;
}

bool GlTypes_c::CheckSupportedFormat( GlSurfaceFormat_e format )
{
    if ( format >= GL_ALPHA && format <= GL_LUMINANCE_ALPHA )
        return true;
    if ( format == GL_BGR )
        return ( s_compressedTextureSupport & kBgrUploadBit ) != 0;
    if ( format == GL_BGRA )
        return ( s_compressedTextureSupport & kBgraUploadBit ) != 0;
    const u32 bit = CompressedFormatBit( format );
    return bit != 0 && ( s_compressedTextureSupport & bit ) != 0;
}

bool GlTypes_c::SupportsMaxLevel()
{
    return ( s_compressedTextureSupport & kMaxLevelBit ) != 0;
}

} // namespace kel
