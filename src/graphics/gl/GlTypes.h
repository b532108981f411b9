#pragma once
// Translations between the engine's surface formats and OpenGL, and the compressed formats and
// upload orders the driver accepts.

#include "core/common/Types.h"
#include "graphics/SurfaceFormat.h"

namespace kel
{

// An OpenGL pixel format value (GL_RGBA, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, ...); 0 is none.
using GlSurfaceFormat_e = u32;

class GlTypes_c
{
public:
    // [SECTION] Driver support (set by the device at start)
    // Bits 0-3: S3TC 0x83F0-0x83F3; 4-5: 0x86B0-0x86B1; 6-15: 0x8B90-0x8B99; 16: 0x8D61;
    // 17: 0x8D64; 22: BGR uploads; 23: BGRA uploads; 24: the maximum-mip-level parameter.
    static u32 GetCompressedTextureSupport();
    static void SetCompressedTextureSupport( u32 support );
    // Whether the driver takes textures of this OpenGL format.
    static bool CheckSupportedFormat( GlSurfaceFormat_e format );
    static bool SupportsMaxLevel();
    // The support word of a driver that lists these compressed formats (unknown ones are
    // skipped), with BGR and BGRA uploads and the maximum-mip-level parameter.
    static u32 MakeCompressedTextureSupport( const GlSurfaceFormat_e* formats, int count );

    // [SECTION] Format tables
    static GlSurfaceFormat_e ConvertToGlFormat( SurfaceFormat_e format );
    static u32 ConvertToGlSizedFormat( SurfaceFormat_e format );
    static u32 GetGlDataType( SurfaceFormat_e format );
    static SurfaceFormat_e ConvertFromGlFormat( GlSurfaceFormat_e format );

    // [SECTION] Primitives
    // The OpenGL primitive of a PrimitiveType_e (points included: GL_POINTS is 0), or
    // kNoGlPrimitive for quads and values outside the list, which are drawn through the shared
    // index buffers.
    static constexpr u32 kNoGlPrimitive = 0xFFFFFFFFu;
    static u32 ConvertToGlPrimitiveType( int primitive );
};

} // namespace kel
