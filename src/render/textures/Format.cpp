/*
 * Answers questions about a pixel format: its name, its storage size and its palette length.
 */
#include "render/textures/Format.h"

namespace textures
{

const char* FormatName( Format format )
{
    static const char* const kNames[] = { "BLANK_FORMAT", "ABGR32",      "BGR24",
                                          "ABGR16",       "ABGR32_8IDX", "ABGR32_4IDX" };
    // A negative value becomes a huge index, so one comparison guards both ends; LUMINANCE8, being
    // 11, yields "UNKNOWN".
    const unsigned index = unsigned( format );
    return index < sizeof( kNames ) / sizeof( kNames[0] ) ? kNames[index] : "UNKNOWN";
}

std::uint64_t PixelBytes( int width, int height, Format format )
{
    if ( width <= 0 || height <= 0 )
        return 0;
    const std::uint64_t pixels = std::uint64_t( width ) * std::uint64_t( height );
    switch ( format )
    {
    case ABGR32:
    case BGR24:
        return pixels * 4;
    case ABGR16:
        return pixels * 2;
    case ABGR32_8IDX:
    case LUMINANCE8:
        return pixels;
    case ABGR32_4IDX:
        // Two pixels share a byte and an odd count rounds up: 5 pixels take 3 bytes.
        return ( pixels + 1 ) / 2;
    case BLANK_FORMAT:
        break;
    }
    return 0;
}

int PaletteEntryCount( Format format )
{
    return format == ABGR32_8IDX ? 256 : format == ABGR32_4IDX ? 16 : 0;
}

} // namespace textures
