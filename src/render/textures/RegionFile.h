#pragma once
// An uncompressed 24- or 32-bit TGA or BMP file held whole, for rectangles of its pixels to be
// read out of it or written into it and the file written back.

#include "core/framework/FileBuffer.h"

#include <cstddef>
#include <string>

namespace textures::textures_internal
{

class RegionFile
{
public:
    // Reads and checks the file: 0, or the codes of RasterImage::load: -3 for an empty path, -1
    // when the file cannot be read or its reader refuses it, -6 for a TGA that is not
    // uncompressed 24- or 32-bit true colour, -7 for a BMP of another bit count, -100 for an
    // extension other than ".tga" and ".bmp" in any case.
    [[nodiscard]] int load( const std::string& path );
    // Writes the bytes back as the whole file; false when it could not be written.
    [[nodiscard]] bool save( const std::string& path );

    int width() const { return m_width; }
    int height() const { return m_height; }
    // 3 or 4.
    int pixelBytes() const { return m_pixelBytes; }
    // Pixel x of picture row y (row 0 at the bottom), for x and y inside the file.
    unsigned char* pixel( int x, int y );

private:
    common::FileBuffer m_file;
    int m_width = 0;
    int m_height = 0;
    int m_pixelBytes = 0;
    std::size_t m_bottomRow = 0;  // offset of picture row 0 in the file's bytes
    std::ptrdiff_t m_rowStep = 0; // bytes from one picture row to the one above
};

} // namespace textures::textures_internal
