/*
 * Checks the conversions between the engine's surface formats and OpenGL's enums against
 * written-out tables, in both directions. The forward table asks three conversions about one
 * format: the upload format, the sized internal format and the data type. They are separate
 * answers, so one can be 0 while another is not. The backward table is not the inverse of the
 * forward one, as several surface formats share an OpenGL format.
 */
#include <GL/glew.h>

#include "graphics/gl/GlTypes.h"

#include <gtest/gtest.h>

using namespace kel;

TEST( GlFormatTable, SurfaceFormatsToOpenGl )
{
    struct Case_s
    {
        // Held as an int so that the table can list values outside the enumeration, such as -1 and
        // kFormatCount, which must give 0 three times.
        int format;
        u32 glFormat;
        u32 sizedFormat;
        u32 dataType;
    };
    // Block-compressed formats repeat the same enum as sized format and have data type 0, since
    // their data has no per-component type. kFormatX8R8G8B8 uploads as GL_RGBA but is stored as
    // GL_RGB8, which drops the unused fourth byte.
    static const Case_s kCases[] = {
        { kFormatNone, 0, 0, 0 },
        { kFormatDxt1, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0 },
        { kFormatDxt2, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0 },
        { kFormatDxt4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0 },
        { kFormatA8, GL_ALPHA, GL_ALPHA8, GL_UNSIGNED_BYTE },
        { kFormatP8, 0, 0, GL_UNSIGNED_BYTE }, // a data type but no format: not uploadable
        { kFormatA8L8, GL_LUMINANCE_ALPHA, GL_LUMINANCE8_ALPHA8, GL_UNSIGNED_BYTE },
        { kFormatR5G6B5, GL_RGB, GL_RGB565, GL_UNSIGNED_SHORT_5_6_5 },
        { kFormatX1R5G5B5, 0, 0, 0 },
        { kFormatA4R4G4B4, GL_RGBA, 0, GL_UNSIGNED_SHORT_4_4_4_4 }, // no sized format
        { kFormatX4R4G4B4, GL_RGBA, 0, 0 },
        { kFormatA8R8G8B8, GL_RGBA, GL_RGBA8, GL_UNSIGNED_BYTE },
        { kFormatX8R8G8B8, GL_RGBA, GL_RGB8, GL_UNSIGNED_BYTE },
        { kFormatX8B8G8R8, 0, 0, GL_UNSIGNED_BYTE },
        { kFormatOther32, 0, 0, 0 },
        { kFormatG16R16F, 0, 0, 0 },
        { kFormatA16B16G16R16F, GL_RGBA, GL_RGBA16F, GL_HALF_FLOAT },
        { kFormatR32F, 0, 0, 0 },
        { kFormatA32B32G32R32F, GL_RGBA, GL_RGBA32F, GL_FLOAT },
        { kFormatD24S8, 0, 0, 0 },
        { kFormatD32, 0, 0, 0 },
        { kFormatCount, 0, 0, 0 }, // outside the enumeration
        { -1, 0, 0, 0 },
    };
    for ( const Case_s& c : kCases )
    {
        const auto format = SurfaceFormat_e( c.format );
        EXPECT_EQ( GlTypes_c::ConvertToGlFormat( format ), c.glFormat ) << "format " << c.format;
        EXPECT_EQ( GlTypes_c::ConvertToGlSizedFormat( format ), c.sizedFormat ) << "format " << c.format;
        EXPECT_EQ( GlTypes_c::GetGlDataType( format ), c.dataType ) << "format " << c.format;
    }
}

TEST( GlFormatTable, OpenGlFormatsBack )
{
    struct Case_s
    {
        u32 glFormat;
        SurfaceFormat_e format;
    };
    // GL_RGBA comes from kFormatA8R8G8B8, kFormatX8R8G8B8 and the float formats alike, and goes
    // back to the first. GL_ALPHA has no way back although kFormatA8 converts to it.
    static const Case_s kCases[] = {
        { GL_RGB, kFormatR8G8B8 },
        { GL_RGBA, kFormatA8R8G8B8 },
        { GL_LUMINANCE, kFormatL8 },
        { GL_LUMINANCE_ALPHA, kFormatA8L8 },
        { GL_COMPRESSED_RGB_S3TC_DXT1_EXT, kFormatDxt1 },
        { GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, kFormatDxt2 },
        { GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, kFormatDxt3 },
        { GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, kFormatDxt5 }, // DXT4 shares it and comes back as DXT5
        { GL_ALPHA, kFormatNone },
        { GL_BGRA, kFormatNone },
        { 0, kFormatNone },
    };
    for ( const Case_s& c : kCases )
        EXPECT_EQ( GlTypes_c::ConvertFromGlFormat( c.glFormat ), c.format ) << std::hex << c.glFormat;
}
