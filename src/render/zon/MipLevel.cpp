/*
 * Shrinks an image by averaging 2 x 2 blocks, one channel at a time, into a new tightly packed
 * buffer.
 */
#include "render/zon/MipLevel.h"

#include <algorithm>

namespace zon
{

std::vector<unsigned char> HalveMipLevel( const unsigned char* pixels, unsigned width, unsigned height,
                                          unsigned channels )
{
    const unsigned halfWidth = std::max( width / 2, 1u );
    const unsigned halfHeight = std::max( height / 2, 1u );
    std::vector<unsigned char> half( std::size_t( halfWidth ) * halfHeight * channels );
    // Clamping lets a one-pixel side serve as both halves of a block. Width and height must be at
    // least 1, since 0 - 1 wraps round and disables the clamp.
    const auto at = [&]( unsigned x, unsigned y, unsigned c )
    {
        return unsigned(
            pixels[( std::size_t( std::min( y, height - 1 ) ) * width + std::min( x, width - 1 ) ) *
                       channels +
                   c] );
    };
    unsigned char* out = half.data();
    // Width 5 gives 2 output pixels from columns 0 to 3. The added 2 rounds: 10, 11, 11, 11 sum to
    // 43, and 45 / 4 is 11.
    for ( unsigned y = 0; y < halfHeight; ++y )
        for ( unsigned x = 0; x < halfWidth; ++x )
            for ( unsigned c = 0; c < channels; ++c )
                *out++ = static_cast<unsigned char>( ( at( 2 * x, 2 * y, c ) + at( 2 * x + 1, 2 * y, c ) +
                                                       at( 2 * x, 2 * y + 1, c ) +
                                                       at( 2 * x + 1, 2 * y + 1, c ) + 2 ) /
                                                     4 );
    return half;
}

} // namespace zon
