/*
 * Converts pixel runs between blue-first file order and red-first memory order, one pixel at a
 * time, with both pointers advancing by their own pixel size.
 */
#include "render/textures/BgrPixels.h"

#include "render/textures/RasterImage.h"

namespace textures::textures_internal
{

void DecodeBgr( const unsigned char* file, std::size_t count, int fileBytes, unsigned char* rgba )
{
    // Alpha is decided once for the whole run; file[3] is read only for 4-byte pixels, as it would
    // belong to the next pixel otherwise.
    const bool fileAlpha = fileBytes == 4 && !RasterImage::IsAlphaOverridden();
    const unsigned char alpha = RasterImage::AlphaOverrideValue();
    for ( std::size_t i = 0; i < count; ++i, file += fileBytes, rgba += 4 )
    {
        rgba[0] = file[2];
        rgba[1] = file[1];
        rgba[2] = file[0];
        rgba[3] = fileAlpha ? file[3] : alpha;
    }
}

void EncodeBgr( const unsigned char* rgba, std::size_t count, int fileBytes, unsigned char* file )
{
    for ( std::size_t i = 0; i < count; ++i, rgba += 4, file += fileBytes )
    {
        file[0] = rgba[2];
        file[1] = rgba[1];
        file[2] = rgba[0];
        if ( fileBytes == 4 )
            file[3] = rgba[3];
    }
}

} // namespace textures::textures_internal
