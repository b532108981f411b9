#pragma once
// Pixels as TGA and BMP files store them, blue, green, red and, with four bytes, alpha, turned
// into and made from the red, green, blue, alpha bytes of 32-bit raster images.

#include <cstddef>

namespace textures::textures_internal
{

// count file pixels of fileBytes (3 or 4) into 4-byte pixels. Alpha comes from a 4-byte pixel,
// or is the alpha override value while the override is on or for a 3-byte pixel.
void DecodeBgr( const unsigned char* file, std::size_t count, int fileBytes, unsigned char* rgba );
// count 4-byte pixels into file pixels of fileBytes (3 or 4); 3 drops the alpha.
void EncodeBgr( const unsigned char* rgba, std::size_t count, int fileBytes, unsigned char* file );

} // namespace textures::textures_internal
