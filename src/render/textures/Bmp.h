#pragma once
// Windows bitmap files with the 40-byte information header: the reader checks the header and
// that the file holds every padded row its bit count and sides declare, and keeps pointers into
// the file's bytes. Rows are stored bottom row first. SaveBmp writes uncompressed files.

#include "core/framework/FileBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace textures
{

namespace textures_internal
{

struct BmpHeader_s
{
    std::uint32_t dataOffset;  // file offset of the first row
    std::int32_t width;        // pixels
    std::int32_t height;       // rows; negative (top-down) files are refused
    std::uint16_t bitCount;    // bits per pixel
    std::uint32_t compression; // 0 plain; 3 bit fields (only the standard 16- and 32-bit masks)
};

class Bmp
{
public:
    static constexpr int kHeaderSize = 54; // file header and information header
    static constexpr int kInfoBytes = 30;  // what loadInfo reads: up to the bit count
    static constexpr int kPaletteOffset = 54;

    // Reads and checks the file. 0 on success; -1 when it cannot be read, is not a bitmap, or is
    // shorter than its header and the rows it declares (a side of 0 or less, or above
    // kMaxImageSide, counts as such); -2 for compression the reader cannot take. Bit counts other
    // than 4, 8, 16, 24 and 32 pass here, for the image to refuse.
    [[nodiscard]] int load( const std::string& path );
    // The same over bytes the caller keeps alive while this reader is used.
    [[nodiscard]] int loadFromMemory( const unsigned char* bytes, std::size_t size );
    // Reads the first kInfoBytes only (no compression); false when the file is shorter.
    [[nodiscard]] bool loadInfo( const std::string& path );

    const BmpHeader_s& header() const { return m_header; }
    // (data offset - 54) / 4: entries of blue, green, red, reserved from byte 54 on.
    int num_palette_entries() const;
    // Valid after a successful load.
    const unsigned char* palette() const { return m_palette; }
    const unsigned char* pixels() const { return m_pixels; }

    // Bytes per stored row for the bit count: the row's bytes padded to a multiple of 4.
    static std::uint64_t RowStride( std::int32_t width, int bits );
    // Pixel x of row y of 4-bit rows: the high nibble for even x, the low one for odd x.
    static int Get4idxPixel( const unsigned char* data, std::size_t rowStride, int x, int y );

private:
    void parseHeader( const unsigned char* bytes, bool withCompression );
    int check( const unsigned char* bytes, std::size_t size ) const;

    common::FileBuffer m_file; // the file's bytes after load (path)
    BmpHeader_s m_header = {};
    const unsigned char* m_palette = nullptr; // inside the loaded bytes
    const unsigned char* m_pixels = nullptr;  // inside the loaded bytes
};

} // namespace textures_internal

// Writes an uncompressed bitmap of bits 4, 8, 16 or 24 from rows in the given order: 4-bit
// source pixels continue across rows with even pixels in the low nibble; 16-bit words are copied;
// 24-bit takes red, green, blue, alpha and writes blue, green, red. 4 and 8 bits need the palette
// (16 or 256 entries of red, green, blue, alpha), written as blue, green, red, 0. False for other
// bits, a missing palette, or a failed write.
bool SaveBmp( const std::string& path, int width, int height, const unsigned char* pixels,
              const unsigned char* palette, int bits );

} // namespace textures
