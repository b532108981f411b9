#pragma once
// Small TGA and BMP files built byte by byte for the image tests, and the data folder they are
// written to and read from.

#include "engine/lib/framework/FileFixture.h"

#include <cstdint>
#include <string>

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

} // namespace image_files
