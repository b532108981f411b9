#include "graphics/gl/GlTypes.h"

namespace kel
{

namespace
{
constexpr u32 kBgrUploads = 1u << 22;
constexpr u32 kBgraUploads = 1u << 23;
constexpr u32 kMaxLevel = 1u << 24;

// The compressed formats the support word knows: each run of consecutive OpenGL formats takes
// consecutive bits from its first.
struct FormatRun_s
{
    GlSurfaceFormat_e first; // OpenGL format
    int count;
    int firstBit;
};
constexpr FormatRun_s kCompressedRuns[] = {
    { 0x83F0, 4, 0 },                     // S3TC DXT1, DXT1 with alpha, DXT3, DXT5
    { 0x86B0, 2, 4 },                     // FXT1
    { 0x8B90, 10, 6 },                    // paletted
    { 0x8D61, 1, 16 }, { 0x8D64, 1, 17 }, // ETC1
};

// The format's bit in the support word, or -1 when the word has none for it.
int CompressedFormatBit( GlSurfaceFormat_e format )
{
    for ( const FormatRun_s& run : kCompressedRuns )
    {
        if ( format >= run.first && format < run.first + GlSurfaceFormat_e( run.count ) )
            return run.firstBit + int( format - run.first );
    }
    return -1;
}

u32 s_compressedTextureSupport = 0;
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
    constexpr GlSurfaceFormat_e kAlpha = 0x1906;
    constexpr GlSurfaceFormat_e kLuminanceAlpha = 0x190A;
    constexpr GlSurfaceFormat_e kBgr = 0x80E0;
    constexpr GlSurfaceFormat_e kBgra = 0x80E1;
    if ( format >= kAlpha && format <= kLuminanceAlpha )
        return true;
    if ( format == kBgr )
        return ( s_compressedTextureSupport & kBgrUploads ) != 0;
    if ( format == kBgra )
        return ( s_compressedTextureSupport & kBgraUploads ) != 0;
    const int bit = CompressedFormatBit( format );
    return bit >= 0 && ( s_compressedTextureSupport & ( 1u << bit ) ) != 0;
}

bool GlTypes_c::SupportsMaxLevel()
{
    return ( s_compressedTextureSupport & kMaxLevel ) != 0;
}

u32 GlTypes_c::MakeCompressedTextureSupport( const GlSurfaceFormat_e* formats, int count )
{
    u32 support = kBgrUploads | kBgraUploads | kMaxLevel;
    for ( int i = 0; i < count; ++i )
    {
        const int bit = CompressedFormatBit( formats[i] );
        if ( bit >= 0 )
            support |= 1u << bit;
    }
    return support;
}

} // namespace kel
