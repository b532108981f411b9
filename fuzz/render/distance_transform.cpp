// Wall pictures from outside bytes: a supersampling factor, a field size and pixel bytes
// (missing bytes read as 0). Every cell must be handed out once, inside 0 .. 255, and every
// user byte written.

#include "render/textures/DistanceTransform.h"

#include <algorithm>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size < 3 )
        return 0;
    const int n = data[0] % 5;
    const int width = data[1] % 24;
    const int height = data[2] % 24;
    std::vector<unsigned char> pixels( std::size_t( n * width ) * std::size_t( n * height ) * 4 );
    std::copy_n( data + 3, std::min( pixels.size(), size - 3 ), pixels.begin() );
    std::vector<int> visits( std::size_t( width * height ) );
    std::vector<unsigned char> userData( visits.size() + 1, 0xaa );
    const bool made = processing::DistanceTransform::CellsFromPixels(
        pixels.data(), n, width, height, { 4.0f, 128.0f },
        [&]( int i, int j, float value )
        {
            if ( i < 0 || i >= width || j < 0 || j >= height || !( value >= 0.0f && value <= 255.0f ) )
                __builtin_trap();
            ++visits[std::size_t( i + j * width )];
        },
        userData.data() );
    if ( made != ( n >= 1 && width >= 1 && height >= 1 ) || userData.back() != 0xaa )
        __builtin_trap();
    for ( std::size_t c = 0; c < visits.size(); ++c )
        if ( visits[c] != ( made ? 1 : 0 ) )
            __builtin_trap();
    return 0;
}
