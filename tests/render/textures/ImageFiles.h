#pragma once
// Small TGA and BMP files built byte by byte for the image tests, and the data folder they are
// written to and read from.

#include "core/framework/FileFixture.h"
#include "render/textures/RasterImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace image_files
{

inline void Put16( std::string& bytes, std::uint32_t value )
{
    bytes += char( value & 0xff );
    bytes += char( ( value >> 8 ) & 0xff );
}

inline void Put32( std::string& bytes, std::uint32_t value )
{
    Put16( bytes, value & 0xffff );
    Put16( bytes, value >> 16 );
}

struct TgaHeader_s
{
    int colourMapType = 0;
    int imageType = 2;
    int colourMapLength = 0;
    int colourMapEntrySize = 0;
    int width = 1;
    int height = 1;
    int pixelDepth = 32;
    int descriptor = 0; // bit 5: top-left origin
    int idLength = 0;
};

inline std::string Tga( const TgaHeader_s& h, const std::string& body )
{
    std::string bytes;
    bytes += char( h.idLength );
    bytes += char( h.colourMapType );
    bytes += char( h.imageType );
    Put16( bytes, 0 );
    Put16( bytes, std::uint32_t( h.colourMapLength ) );
    bytes += char( h.colourMapEntrySize );
    Put16( bytes, 0 );
    Put16( bytes, 0 );
    Put16( bytes, std::uint32_t( h.width ) );
    Put16( bytes, std::uint32_t( h.height ) );
    bytes += char( h.pixelDepth );
    bytes += char( h.descriptor );
    return bytes + std::string( std::size_t( h.idLength ), 'i' ) + body;
}

struct BmpHeader_s
{
    std::int32_t width = 1;
    std::int32_t height = 1;
    int bitCount = 24;
    std::uint32_t compression = 0;
    int paletteEntries = 0;
    std::uint32_t extraOffset = 0; // added to the data offset (bit field masks sit there)
};

// "BM" file with the 40-byte information header; body follows the header (palette, then rows).
inline std::string Bmp( const BmpHeader_s& h, const std::string& body )
{
    const std::uint32_t dataOffset = 54 + 4 * std::uint32_t( h.paletteEntries ) + h.extraOffset;
    std::string bytes = "BM";
    Put32( bytes, std::uint32_t( 54 + body.size() ) );
    Put32( bytes, 0 );
    Put32( bytes, dataOffset );
    Put32( bytes, 40 );
    Put32( bytes, std::uint32_t( h.width ) );
    Put32( bytes, std::uint32_t( h.height ) );
    Put16( bytes, 1 );
    Put16( bytes, std::uint32_t( h.bitCount ) );
    Put32( bytes, h.compression );
    for ( int i = 0; i < 5; ++i )
        Put32( bytes, 0 );
    return bytes + body;
}

// A damaged file and what its reader and the image loader return for it.
struct DamagedFile_s
{
    const char* what;
    std::string bytes;
    int readerResult;
    int imageResult;
};

// An image of the format with patterned pixel and palette bytes, as a file would load back: a
// 24-bit image has alpha 255 and the nibble after the last pixel of a 4-bit image is 0.
inline textures::RasterImage Patterned( int width, int height, textures::Format format )
{
    textures::RasterImage image;
    EXPECT_TRUE( image.make( width, height, format ) );
    for ( std::size_t i = 0; i < image.pixelByteCount(); ++i )
        image.pixels()[i] = static_cast<unsigned char>( i * 29 + 3 );
    for ( std::size_t i = 0; i < image.paletteByteCount(); ++i )
        image.palette()[i] = static_cast<unsigned char>( i * 7 + 1 );
    if ( format == textures::BGR24 )
        image.setChannel( 3, 255 );
    if ( format == textures::ABGR32_4IDX && width * height % 2 != 0 )
        image.pixels()[image.pixelByteCount() - 1] &= 0x0f;
    return image;
}

inline std::vector<unsigned char> PixelBytes( const textures::RasterImage& image )
{
    return std::vector<unsigned char>( image.pixels(), image.pixels() + image.pixelByteCount() );
}

// Saves the image by the path's extension and expects it to load back the same.
inline void ExpectRoundTrip( const textures::RasterImage& image, const std::string& path )
{
    ASSERT_TRUE( image.save( path ) ) << path << " " << image.format();
    textures::RasterImage loaded;
    ASSERT_EQ( loaded.load( path ), 0 ) << path << " " << image.format();
    EXPECT_EQ( loaded.format(), image.format() );
    EXPECT_EQ( loaded.width(), image.width() );
    EXPECT_EQ( loaded.height(), image.height() );
    EXPECT_EQ( PixelBytes( loaded ), PixelBytes( image ) ) << path << " " << image.format();
}

} // namespace image_files
