// PNG and JPEG files from outside bytes, decoded by stb_image as RasterImage::load and the JPEG
// pairs of Z.NewTexture read them. A decoded image has sides from 1 to kMaxImageSide and pixels of
// four bytes for all of them; a refused file leaves the image empty. The dictionary
// fuzz/corpus/decoded_image.dict holds the PNG chunk names and JPEG markers.

#include "render/textures/DecodedImage.h"
#include "render/textures/Format.h"

#include <cstddef>
#include <cstdint>

using textures::kMaxImageSide;
using textures::textures_internal::DecodedImage;

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 20 )
        return 0;
    DecodedImage image;
    if ( image.loadFromMemory( data, size ) != 0 )
    {
        if ( image.width() != 0 || image.height() != 0 )
            __builtin_trap();
        return 0;
    }
    if ( image.width() < 1 || image.height() < 1 || image.width() > kMaxImageSide ||
         image.height() > kMaxImageSide || image.pixels() == nullptr )
        __builtin_trap();
    // Every byte the sides claim is read, so AddressSanitizer reports a read out of bounds when
    // the pixels are fewer; the sum is returned so that the optimiser keeps the reads. A byte
    // left unwritten goes unnoticed: neither sanitizer here tracks initialisation.
    const size_t bytes = size_t( image.width() ) * size_t( image.height() ) * 4;
    unsigned sum = 0;
    for ( size_t i = 0; i < bytes; ++i )
        sum += image.pixels()[i];
    return sum == 0xFFFFFFFFu ? -1 : 0;
}
