#pragma once
// Reads a DDS texture file: the magic "DDS ", 31 little-endian header words, then the pixel
// data of every level (largest first) and, for a cube, face after face. A load succeeds only
// when the header names a supported 2D or cube format of sane size and the file holds all of
// its data; every level handed out then lies inside that data. Nothing is printed on failure.

#include "core/common/Types.h"
#include "graphics/SurfaceFormat.h"

#include <memory>

namespace kel
{

class StreamReader_c;

// A texture type only this reader knows; it has no data size, so such files are refused.
constexpr int kTextureVolume = 2;

class DDSLoader_c
{
public:
    static constexpr int kHeaderWordCount = 31;
    // Sides above this are refused.
    static constexpr int kMaxSide = 16384;
    static constexpr int kCubeFaceCount = 6;

    // Header words by index (file offset 4 + 4 x index).
    enum HeaderWord_e
    {
        kHeaderFlags = 1,
        kHeaderHeight = 2,
        kHeaderWidth = 3,
        kHeaderMipCount = 6,
        kPixelFlags = 19,
        kPixelFourCC = 20,
        kPixelBitCount = 21,
        kPixelRedMask = 22,
        kPixelGreenMask = 23,
        kPixelBlueMask = 24,
        kPixelAlphaMask = 25,
        kHeaderCaps = 26,
        kHeaderCaps2 = 27,
    };

    DDSLoader_c() = default;
    DDSLoader_c( const DDSLoader_c& ) = delete;
    DDSLoader_c& operator=( const DDSLoader_c& ) = delete;

    // Each Load forgets the earlier file first, and on failure leaves no data.
    // The whole file through the file system.
    bool Load( const char* path );
    // The file's bytes in memory; they are copied.
    bool Load( const void* bytes, s64 length );
    // From the reader's position; the reader's byte order should be little-endian.
    bool Load( const StreamReader_c& reader );

    // Decides type, format, bits per pixel and data size from the header words. False for a
    // format outside the table, a volume, a side of 0 or above kMaxSide, more levels than
    // the sides halve to, or more than 2^31 - 1 bytes of data.
    bool ReadHeader();

    // A 2D level: its first byte, its size in bytes and its row pitch in bytes (one row of
    // blocks for a block format). Null, with size and pitch 0, for another type, a level
    // outside GetLevelCount or when there is no data.
    const u8* GetImageData( int level, int& size, int& pitch ) const;
    // The same for one of the six faces of a cube.
    const u8* GetFaceImageData( int face, int level, int& size, int& pitch ) const;

    // Frees the data and zeroes the header words; type, format, bits per pixel and data size
    // stay.
    void ReleaseData();

    // Swaps the first and third byte of every 24- or 32-bit pixel; the format is not changed.
    bool BGRtoRGB();
    // Widens R8G8B8 pixels to X8R8G8B8 with a fourth byte of 255 and sets the masks to match.
    bool ConvertRGB8ToXRGB8();
    // Reverses the bytes of every 32-bit pixel.
    bool EndianSwap();

    int GetWidth() const { return int( m_header[kHeaderWidth] ); }
    int GetHeight() const { return int( m_header[kHeaderHeight] ); }
    // The header's mip count when its flags say it is valid, else 1; never below 1.
    int GetLevelCount() const;
    SurfaceFormat_e GetFormat() const { return m_format; }
    // kTexture2d, kTextureCube or kTextureVolume; 0 before a header is read.
    int GetTextureType() const { return m_textureType; }
    u32 GetBitsPerPixel() const { return m_bitsPerPixel; }
    s64 GetDataSize() const { return m_dataSize; }
    const u32* GetHeader() const { return m_header; }

private:
    // Zeroes what ReadHeader decides.
    void ClearDecision();
    // Zeroes everything and frees the data.
    void Reset();
    SurfaceFormat_e DecideFormat() const;
    // A level of the data that starts at firstByte: null when any of it lies outside.
    const u8* GetLevel( s64 firstByte, int level, int& size, int& pitch ) const;
    // Whether the data holds whole pixels of bytesPerPixel bytes that can be rewritten.
    bool HasPixelsOf( u32 bytesPerPixel ) const;

    int m_textureType = 0;                  // TextureType_e or kTextureVolume
    SurfaceFormat_e m_format = kFormatNone; // kFormatNone until a header is accepted
    u32 m_bitsPerPixel = 0;                 // the header's bit count, or the block format's
    s64 m_dataSize = 0;                     // bytes of all levels and faces, at most 2^31 - 1
    u32 m_header[kHeaderWordCount] = {};    // as read, file bytes 4 to 127
    std::unique_ptr<u8[]> m_data;           // m_dataSize bytes, null when not loaded
};

} // namespace kel
