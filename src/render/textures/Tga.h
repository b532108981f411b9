#pragma once
// Truevision TGA files: the reader checks the 18-byte header and that the file holds the image
// id, colour map and uncompressed pixels it declares; it keeps pointers into the file's bytes
// for the image to take its pixels from. SaveTga writes uncompressed true-colour files.

#include "core/framework/FileBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace textures
{

namespace textures_internal
{

struct TgaHeader_s
{
    std::uint8_t idLength;           // bytes of image id after the header
    std::uint8_t colourMapType;      // 0: no colour map
    std::uint8_t imageType;          // 1 colour-mapped, 2 true-colour, 3 grey; 9-11 run-length
    std::uint16_t colourMapFirst;    // first entry index (not used)
    std::uint16_t colourMapLength;   // entries in the file's colour map
    std::uint8_t colourMapEntrySize; // bits per colour map entry
    std::uint16_t xOrigin;
    std::uint16_t yOrigin;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t pixelDepth; // bits per pixel
    std::uint8_t alphaBits;  // descriptor bits 0-3
    std::uint8_t origin;     // descriptor bits 4-5 shifted down: bit 1 set means top-left origin
};

class Tga
{
public:
    static constexpr int kHeaderSize = 18;

    // Reads and checks the file. 0 on success; -1 when it cannot be read or is shorter than its
    // header and the data the header declares (sides of 0 or above kMaxImageSide count as such);
    // -2 for a colour map entry size other than 8, 15, 16, 24 or 32 or a pixel depth other than
    // 8, 16, 24 or 32; -3 for type 1 without colour map type 1; -4 and -5 for types 2 and 3 with
    // a colour map; the run-length types: 9 gives -9 with colour map type 1 (else -6), 10 gives
    // -7 with a colour map (else -10), 11 gives -8 with a colour map (else -11).
    [[nodiscard]] int load( const std::string& path );
    // The same over bytes the caller keeps alive while this reader is used.
    [[nodiscard]] int loadFromMemory( const unsigned char* bytes, std::size_t size );
    // Reads only the header; false when the file has none.
    [[nodiscard]] bool loadInfo( const std::string& path );

    const TgaHeader_s& header() const { return m_header; }
    // Bytes per colour map entry (1 to 4) and per pixel.
    int colourMapEntryBytes() const { return ( m_header.colourMapEntrySize + 7 ) / 8; }
    int pixelBytes() const { return ( m_header.pixelDepth + 7 ) / 8; }
    // Offset of the pixels in the file: header, image id and colour map.
    std::size_t dataOffset() const;
    // Valid after a successful load: the colour map (null without one) and the pixels.
    const unsigned char* colourMap() const { return m_colourMap; }
    const unsigned char* pixels() const { return m_pixels; }
    bool topLeftOrigin() const { return ( m_header.origin & 2 ) != 0; }

private:
    void parseHeader( const unsigned char* bytes );
    int check( std::size_t size ) const;

    common::FileBuffer m_file; // the file's bytes after load (path)
    TgaHeader_s m_header = {};
    const unsigned char* m_colourMap = nullptr; // inside the loaded bytes
    const unsigned char* m_pixels = nullptr;    // inside the loaded bytes
};

} // namespace textures_internal

// Writes an uncompressed true-colour TGA of bits 16 (2 bytes per source pixel copied), 24
// (4 source bytes red, green, blue, alpha written as blue, green, red) or 32 (blue, green, red,
// alpha, or with alphaOnly the alpha byte four times), rows in the given order, and the
// 26-byte footer. False for other bits, sides that do not fit the header, or a failed write.
bool SaveTga( const std::string& path, int width, int height, const unsigned char* pixels, int bits,
              bool alphaOnly );

} // namespace textures
