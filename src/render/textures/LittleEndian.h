#pragma once
// Little-endian fields of image file headers, read from and written to byte buffers the
// caller has checked to be long enough.

#include <cstdint>

namespace textures::textures_internal
{

inline std::uint16_t Read16( const unsigned char* bytes )
{
    return std::uint16_t( bytes[0] | ( bytes[1] << 8 ) );
}

inline std::uint32_t Read32( const unsigned char* bytes )
{
    return std::uint32_t( bytes[0] ) | ( std::uint32_t( bytes[1] ) << 8 ) |
           ( std::uint32_t( bytes[2] ) << 16 ) | ( std::uint32_t( bytes[3] ) << 24 );
}

// Both return the position after the field.
inline unsigned char* Write16( unsigned char* bytes, std::uint32_t value )
{
    bytes[0] = std::uint8_t( value );
    bytes[1] = std::uint8_t( value >> 8 );
    return bytes + 2;
}

inline unsigned char* Write32( unsigned char* bytes, std::uint32_t value )
{
    for ( int shift = 0; shift < 32; shift += 8 )
        *bytes++ = std::uint8_t( value >> shift );
    return bytes;
}

} // namespace textures::textures_internal
