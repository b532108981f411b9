#pragma once
// A JPEG or PNG file decoded by stb_image into 4 bytes per pixel (red, green, blue, alpha), rows
// stored bottom row first like every CPU image. Sides above kMaxImageSide, and files that
// fail the checks of ImageFileChecks.h, are refused.

#include "core/support/ValArray.h"

#include <cstddef>
#include <string>

namespace textures::textures_internal
{

class DecodedImage
{
public:
    // Decodes the file at the data path of the name (the file buffer maps it); 0 on success, -1 when it
    // cannot be read or decoded (the image is then empty).
    [[nodiscard]] int load( const std::string& path );
    [[nodiscard]] int loadFromMemory( const unsigned char* bytes, std::size_t size );

    int width() const { return m_width; }
    int height() const { return m_height; }
    const unsigned char* pixels() const { return m_pixels.data(); }

private:
    int m_width = 0;                              // pixels; 0 when empty
    int m_height = 0;                             // rows; 0 when empty
    common::ValArray<unsigned char, 16> m_pixels; // width x height x 4 bytes
};

} // namespace textures::textures_internal
