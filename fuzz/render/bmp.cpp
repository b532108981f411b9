// BMP files from outside bytes. An image made from a file must have read only rows inside the
// input, have the header's sides and the bytes of its format, and survive conversion to 32 bits
// and a flip. Files the reader refuses hand out no data.

#include "render/textures/Bmp.h"
#include "render/textures/RasterImage.h"

#include <cstdint>

using namespace textures;

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 22 )
        return 0;
    textures_internal::Bmp bmp;
    if ( bmp.loadFromMemory( data, size ) != 0 )
    {
        if ( bmp.pixels() != nullptr || bmp.palette() != nullptr )
            __builtin_trap();
        return 0;
    }
    const textures_internal::BmpHeader_s& header = bmp.header();
    RasterImage image;
    if ( image.make_from_bmp( bmp ) != 0 )
    {
        if ( !image.empty() )
            __builtin_trap();
        return 0;
    }
    // The bit counts the image takes have their rows checked by the reader.
    const uint64_t rowBytes = textures_internal::Bmp::RowStride( header.width, header.bitCount );
    if ( bmp.pixels() < data || uint64_t( bmp.pixels() - data ) + rowBytes * uint64_t( header.height ) > size )
        __builtin_trap();
    if ( image.width() != header.width || image.height() != header.height ||
         image.pixelByteCount() != PixelBytes( image.width(), image.height(), image.format() ) )
        __builtin_trap();
    image.convert32();
    image.flipVertical();
    if ( image.format() != ABGR32 || image.pixelByteCount() != PixelBytes( image.width(), image.height(), ABGR32 ) )
        __builtin_trap();
    return 0;
}
