#pragma once
// Pixel formats of CPU images. Four-byte pixels hold red, green, blue, alpha in memory order;
// the 16-bit word keeps blue in bits 0-4, green in 5-9, red in 10-14 and alpha in bit 15.

#include <cstdint>

namespace textures
{

enum Format
{
    BLANK_FORMAT = 0,
    ABGR32 = 1,      // 4 bytes per pixel: red, green, blue, alpha
    BGR24 = 2,       // 4 bytes per pixel like ABGR32; alpha is the override value
    ABGR16 = 3,      // one 16-bit word per pixel
    ABGR32_8IDX = 4, // 1 byte per pixel: index into 256 palette entries of red, green, blue, alpha
    ABGR32_4IDX = 5, // 4 bits per pixel: pixel k in byte k / 2, even k in the low nibble; 16 entries
    LUMINANCE8 = 11, // 1 byte per pixel
};

// The longest side an image file may declare; larger ones are refused as damaged.
constexpr int kMaxImageSide = 16384;

// "BLANK_FORMAT" ... "ABGR32_4IDX" for 0 to 5, "UNKNOWN" above.
const char* FormatName( Format format );

// Pixel bytes of a width x height image of format (64-bit so no side can overflow it);
// 0 for a format without pixels.
std::uint64_t PixelBytes( int width, int height, Format format );
// Palette entries of the format: 256, 16 or 0.
int PaletteEntryCount( Format format );

} // namespace textures
