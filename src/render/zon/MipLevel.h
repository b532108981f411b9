#pragma once
// The next smaller mip level of an image of byte channels.

#include <cstddef>
#include <vector>

namespace zon
{

// The level below a width x height image of pixels of `channels` bytes each: max(width / 2, 1) x
// max(height / 2, 1) pixels, each channel the rounded mean of the 2 x 2 block above it. A side
// of one pixel counts its row or column twice; the last one of another odd side is left out.
std::vector<unsigned char> HalveMipLevel( const unsigned char* pixels, unsigned width, unsigned height,
                                          unsigned channels );

} // namespace zon
