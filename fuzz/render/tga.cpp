// TGA files from outside bytes. A file the reader takes must keep its colour map and pixels inside
// the input; the image made from it must have the header's sides and the bytes of its format, and
// survive conversion to 32 bits and a flip.

#include "render/textures/RasterImage.h"
#include "render/textures/Tga.h"

#include <cstdint>

using namespace textures;

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 22 )
        return 0;
    textures_internal::Tga tga;
    if ( tga.loadFromMemory( data, size ) != 0 )
    {
        if ( tga.pixels() != nullptr || tga.colourMap() != nullptr )
            __builtin_trap();
        return 0;
    }
    const textures_internal::TgaHeader_s& header = tga.header();
    const uint64_t pixelBytes = uint64_t( header.width ) * header.height * tga.pixelBytes();
    if ( tga.pixels() < data || uint64_t( tga.pixels() - data ) + pixelBytes > size )
        __builtin_trap();
    RasterImage image;
    if ( image.make_from_tga( tga ) != 0 )
    {
        if ( !image.empty() )
            __builtin_trap();
        return 0;
    }
    if ( image.width() != header.width || image.height() != header.height ||
         image.pixelByteCount() != PixelBytes( image.width(), image.height(), image.format() ) )
        __builtin_trap();
    image.convert32();
    image.flipVertical();
    if ( image.format() != ABGR32 ||
         image.pixelByteCount() != PixelBytes( image.width(), image.height(), ABGR32 ) )
        __builtin_trap();
    return 0;
}
