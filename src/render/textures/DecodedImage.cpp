/*
 * Turns encoded image bytes into a four-channel pixel array with the bottom row first. load passes
 * null on after a failed read, so loadFromMemory empties the image on that path too. There the
 * bytes are checked, decoded by stb_image and copied into m_pixels.
 */
#include "render/textures/DecodedImage.h"

#include "core/framework/FileBuffer.h"
#include "render/textures/ImageFileChecks.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>

namespace textures::textures_internal
{

int DecodedImage::load( const std::string& path )
{
    common::FileBuffer file;
    file.binary();
    const bool read = file.load( path ) == 0;
    return loadFromMemory( read ? file.data() : nullptr, read ? file.size() : 0 );
}

int DecodedImage::loadFromMemory( const unsigned char* bytes, std::size_t size )
{
    m_width = 0;
    m_height = 0;
    m_pixels.release();
    // stb_image takes the length as an int, hence the upper limit before the cast below.
    if ( bytes == nullptr || size == 0 || size > std::size_t( INT_MAX ) || !PngChunksFit( bytes, size ) ||
         !JpegScansAreSound( bytes, size ) )
        return -1;
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* decoded = stbi_load_from_memory( bytes, int( size ), &width, &height, &channels, 4 );
    if ( decoded == nullptr )
        return -1;
    const std::size_t rowBytes = std::size_t( width ) * 4;
    m_pixels.allocate( rowBytes * std::size_t( height ) );
    if ( m_pixels.count() == rowBytes * std::size_t( height ) )
    {
        // stb_image delivers the top row first: with height 3, its row 0 lands in row 2.
        for ( int y = 0; y < height; ++y )
            std::memcpy( m_pixels.data() + std::size_t( height - 1 - y ) * rowBytes,
                         decoded + std::size_t( y ) * rowBytes, rowBytes );
        // Set only after a full copy, so a positive width marks success in the return below.
        m_width = width;
        m_height = height;
    }
    stbi_image_free( decoded );
    return m_width > 0 ? 0 : -1;
}

} // namespace textures::textures_internal
