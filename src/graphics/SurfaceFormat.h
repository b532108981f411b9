#pragma once
// Surface formats of textures, render targets and image loaders. The numbers are stored in
// files and shared with the render layer's format codes, so they never change.

namespace kel
{

enum SurfaceFormat_e : int
{
    kFormatNone = 0,
    kFormatDxt1 = 1, // 4 x 4 pixel blocks of 8 bytes
    kFormatDxt2 = 2, // 8-byte blocks as DXT1, uploaded as DXT1 with alpha
    kFormatDxt3 = 3, // 4 x 4 pixel blocks of 16 bytes, as are DXT4 and DXT5
    kFormatDxt4 = 4,
    kFormatDxt5 = 5,
    kFormatA8 = 6,
    kFormatL8 = 7,
    kFormatP8 = 8,
    kFormatV8U8 = 9,
    kFormatA8L8 = 10,
    kFormatR5G6B5 = 11,
    kFormatX1R5G5B5 = 12,
    kFormatA1R5G5B5 = 13,
    kFormatA4R4G4B4 = 14,
    kFormatX4R4G4B4 = 15,
    kFormatR8G8B8 = 16,
    kFormatA8R8G8B8 = 17,
    kFormatA8B8G8R8 = 18,
    kFormatX8R8G8B8 = 19,
    kFormatX8B8G8R8 = 20,
    kFormatOther32 = 21, // 32 bits, no file code
    kFormatR16F = 22,
    kFormatG16R16F = 23,
    kFormatA16B16G16R16F = 24,
    kFormatR32F = 25,
    kFormatG32R32F = 26,
    kFormatA32B32G32R32F = 27,
    kFormatD24S8 = 28,
    kFormatD16 = 29,
    kFormatD32 = 30, // no size: GetBitsPerPixel gives 0
    kFormatCount = 31,
};

} // namespace kel
