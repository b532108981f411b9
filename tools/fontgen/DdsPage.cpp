#include "DdsPage.h"

namespace fontgen
{

namespace
{

constexpr std::uint32_t kMagic = 0x20534444; // "DDS "
constexpr std::uint32_t kHeaderBytes = 124;
// Caps, height, width, pitch and pixel format are given; the reader also takes bit 0 as the
// alpha mask being valid.
constexpr std::uint32_t kHeaderFlags = 0x100F;
constexpr std::uint32_t kPixelFormatBytes = 32;
constexpr std::uint32_t kPixelRgbWithAlpha = 0x41;
constexpr std::uint32_t kCapsTexture = 0x1000;

void PutU32( std::vector<std::uint8_t>& bytes, std::uint32_t value )
{
    for ( int shift = 0; shift < 32; shift += 8 )
        bytes.push_back( std::uint8_t( value >> shift ) );
}

} // namespace

std::vector<std::uint8_t> WriteDdsPage( const Page_s& page )
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve( 128 + page.values.size() * 4 );
    PutU32( bytes, kMagic );
    PutU32( bytes, kHeaderBytes );
    PutU32( bytes, kHeaderFlags );
    PutU32( bytes, std::uint32_t( page.height ) );
    PutU32( bytes, std::uint32_t( page.width ) );
    PutU32( bytes, std::uint32_t( page.width ) * 4 ); // pitch
    for ( int i = 0; i < 13; ++i )
        PutU32( bytes, 0 ); // depth, level count, eleven reserved words
    PutU32( bytes, kPixelFormatBytes );
    PutU32( bytes, kPixelRgbWithAlpha );
    PutU32( bytes, 0 ); // no four-character code
    PutU32( bytes, 32 );
    for ( std::uint32_t mask : { 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u } )
        PutU32( bytes, mask );
    PutU32( bytes, kCapsTexture );
    for ( int i = 0; i < 4; ++i )
        PutU32( bytes, 0 ); // caps 2 to 4, reserved
    for ( std::uint8_t value : page.values )
    {
        bytes.insert( bytes.end(), { 0xFF, 0xFF, 0xFF } ); // blue, green, red
        bytes.push_back( value );
    }
    return bytes;
}

} // namespace fontgen
