/*
 * Answers format questions from one constant table indexed by the engine's format number. The
 * three forward lookups share FindRow and each return one column, with 0 for none; the way back is
 * a separate switch, because several rows share an OpenGL format and the table cannot be inverted.
 * Nothing here calls OpenGL, so the lookups need no context.
 */
#include <GL/glew.h>

#include "graphics/gl/GlTypes.h"

namespace kel
{

namespace
{
// OpenGL format, internal format and data type of a surface format; 0 is none.
struct GlFormatRow_s
{
    GlSurfaceFormat_e format;
    u32 internalFormat;
    u32 dataType;
};

// Rows stand in the order of the SurfaceFormat_e values, so a new format needs its row at the same
// position. The columns are independent: P8 has a data type but no format, and A4R4G4B4 a format
// but no internal format, so check the column you use. Rows left out at the end are zero-filled
// and read as none.
constexpr GlFormatRow_s kFormatRows[kFormatCount] = {
    { 0, 0, 0 }, // none
    { GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0 },
    { GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0 }, // DXT2
    { GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0 },
    { GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0 }, // DXT4
    { GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0 },
    { GL_ALPHA, GL_ALPHA8, GL_UNSIGNED_BYTE },
    { GL_LUMINANCE, GL_LUMINANCE8, GL_UNSIGNED_BYTE },
    { 0, 0, GL_UNSIGNED_BYTE }, // P8
    { 0, 0, GL_UNSIGNED_BYTE }, // V8U8
    { GL_LUMINANCE_ALPHA, GL_LUMINANCE8_ALPHA8, GL_UNSIGNED_BYTE },
    { GL_RGB, GL_RGB565, GL_UNSIGNED_SHORT_5_6_5 },
    { 0, 0, 0 },                               // X1R5G5B5
    { GL_RGBA, 0, GL_UNSIGNED_SHORT_5_5_5_1 }, // A1R5G5B5
    { GL_RGBA, 0, GL_UNSIGNED_SHORT_4_4_4_4 }, // A4R4G4B4
    { GL_RGBA, 0, 0 },                         // X4R4G4B4
    { GL_RGB, GL_RGB8, GL_UNSIGNED_BYTE },
    { GL_RGBA, GL_RGBA8, GL_UNSIGNED_BYTE },
    { 0, 0, GL_UNSIGNED_BYTE },             // A8B8G8R8
    { GL_RGBA, GL_RGB8, GL_UNSIGNED_BYTE }, // X8R8G8B8
    { 0, 0, GL_UNSIGNED_BYTE },             // X8B8G8R8
    { 0, 0, 0 },                            // 32-bit extra
    { 0, 0, 0 },                            // R16F
    { 0, 0, 0 },                            // G16R16F
    { GL_RGBA, GL_RGBA16F, GL_HALF_FLOAT }, // A16B16G16R16F: halves red, green, blue, alpha
    { 0, 0, 0 },                            // R32F
    { 0, 0, 0 },                            // G32R32F
    { GL_RGBA, GL_RGBA32F, GL_FLOAT },      // A32B32G32R32F: floats red, green, blue, alpha
    // 28 to 30: the depth formats have no OpenGL format here.
};

const GlFormatRow_s& FindRow( SurfaceFormat_e format )
{
    // Values outside the enum's range fall back to row 0, so they give 0 from each lookup instead
    // of reading past the table.
    const bool inTable = format >= kFormatNone && format < kFormatCount;
    return kFormatRows[inTable ? format : kFormatNone];
}
} // namespace

GlSurfaceFormat_e GlTypes_c::ConvertToGlFormat( SurfaceFormat_e format )
{
    return FindRow( format ).format;
}

u32 GlTypes_c::ConvertToGlSizedFormat( SurfaceFormat_e format )
{
    return FindRow( format ).internalFormat;
}

u32 GlTypes_c::GetGlDataType( SurfaceFormat_e format )
{
    return FindRow( format ).dataType;
}

// Not an exact inverse: X8R8G8B8 goes out as GL_RGBA and comes back as A8R8G8B8. Sized formats
// such as GL_RGB8 are not matched and give kFormatNone.
SurfaceFormat_e GlTypes_c::ConvertFromGlFormat( GlSurfaceFormat_e format )
{
    switch ( format )
    {
    case GL_RGB:
        return kFormatR8G8B8;
    case GL_RGBA:
        return kFormatA8R8G8B8;
    case GL_LUMINANCE:
        return kFormatL8;
    case GL_LUMINANCE_ALPHA:
        return kFormatA8L8;
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
        return kFormatDxt1;
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
        return kFormatDxt2;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
        return kFormatDxt3;
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
        return kFormatDxt5;
    default:
        return kFormatNone;
    }
}

} // namespace kel
