/*
 * Reads TGA headers, checks that the declared data fits in the bytes at hand, and writes new TGA
 * files from pixels in memory. Loading from a path ends in the same steps as loading from memory:
 * the header is parsed, then checked, and the colour map and pixel pointers are set only when the
 * check gives 0. loadInfo() stops after parsing, so the header it leaves is unchecked and no
 * pointers are set. SaveTga uses none of the reader's state and builds the whole file in one
 * buffer before writing it.
 */
#include "render/textures/Tga.h"

#include "render/textures/FileStart.h"
#include "render/textures/Format.h"
#include "render/textures/LittleEndian.h"

#include <cstring>

namespace textures
{

namespace textures_internal
{

int Tga::load( const std::string& path )
{
    m_file.binary();
    if ( m_file.load( path ) != 0 )
        return -1;
    return loadFromMemory( m_file.data(), m_file.size() );
}

int Tga::loadFromMemory( const unsigned char* bytes, std::size_t size )
{
    // Reset first so that refused bytes leave no pointers into an earlier buffer. The header is
    // still overwritten by a refused file that is long enough to have one.
    m_colourMap = nullptr;
    m_pixels = nullptr;
    if ( bytes == nullptr || size < std::size_t( kHeaderSize ) )
        return -1;
    parseHeader( bytes );
    const int result = check( size );
    if ( result != 0 )
        return result;
    const unsigned char* id = bytes + kHeaderSize;
    // The map follows the image id directly: an id of 5 bytes puts it at offset 23.
    m_colourMap = m_header.colourMapType != 0 ? id + m_header.idLength : nullptr;
    m_pixels = bytes + dataOffset();
    return 0;
}

bool Tga::loadInfo( const std::string& path )
{
    unsigned char bytes[kHeaderSize];
    if ( !ReadFileStart( path, bytes, sizeof( bytes ) ) )
        return false;
    parseHeader( bytes );
    return true;
}

// With an id of 5 bytes and 256 map entries of 24 bits, the pixels start at 18 + 5 + 768 = 791.
std::size_t Tga::dataOffset() const
{
    std::size_t offset = std::size_t( kHeaderSize ) + m_header.idLength;
    if ( m_header.colourMapType != 0 )
        offset += std::size_t( m_header.colourMapLength ) * colourMapEntryBytes();
    return offset;
}

// Fields are picked out by offset because the file's header is packed, with 16-bit values at odd
// offsets such as 3, while the struct may contain padding.
void Tga::parseHeader( const unsigned char* bytes )
{
    m_header.idLength = bytes[0];
    m_header.colourMapType = bytes[1];
    m_header.imageType = bytes[2];
    m_header.colourMapFirst = Read16( bytes + 3 );
    m_header.colourMapLength = Read16( bytes + 5 );
    m_header.colourMapEntrySize = bytes[7];
    m_header.xOrigin = Read16( bytes + 8 );
    m_header.yOrigin = Read16( bytes + 10 );
    m_header.width = Read16( bytes + 12 );
    m_header.height = Read16( bytes + 14 );
    m_header.pixelDepth = bytes[16];
    m_header.alphaBits = bytes[17] & 0x0f;
    // A descriptor byte of 0x28 gives 8 alpha bits and origin 2, which topLeftOrigin() reports as
    // true.
    m_header.origin = ( bytes[17] >> 4 ) & 0x03;
}

int Tga::check( std::size_t size ) const
{
    const bool hasColourMap = m_header.colourMapType != 0;
    const int entrySize = m_header.colourMapEntrySize;
    if ( hasColourMap && entrySize != 8 && entrySize != 15 && entrySize != 16 && entrySize != 24 &&
         entrySize != 32 )
        return -2;
    const int depth = m_header.pixelDepth;
    if ( depth != 8 && depth != 16 && depth != 24 && depth != 32 )
        return -2;
    // Types without a case go on to the size checks, so a result of 0 does not prove that the type
    // is 1, 2 or 3; RegionFile::load tests the type itself.
    switch ( m_header.imageType )
    {
    case 1:
        if ( m_header.colourMapType != 1 )
            return -3;
        break;
    case 2:
        if ( hasColourMap )
            return -4;
        break;
    case 3:
        if ( hasColourMap )
            return -5;
        break;
    case 9:
        // Run-length types return before the size check, which assumes width x height whole pixels
        // in the file.
        return m_header.colourMapType == 1 ? -9 : -6;
    case 10:
        return hasColourMap ? -7 : -10;
    case 11:
        return hasColourMap ? -8 : -11;
    default:
        break;
    }
    if ( m_header.width == 0 || m_header.height == 0 || m_header.width > kMaxImageSide ||
         m_header.height > kMaxImageSide )
        return -1;
    // Computed in 64 bits so that the product cannot wrap. A 2 x 2 image of 24 bits without id or
    // map needs 18 + 12 = 30 bytes; longer files pass, since a footer may follow the pixels.
    const std::uint64_t needed =
        std::uint64_t( dataOffset() ) + std::uint64_t( m_header.width ) * m_header.height * pixelBytes();
    return needed <= size ? 0 : -1;
}

} // namespace textures_internal

bool SaveTga( const std::string& path, int width, int height, const unsigned char* pixels, int bits,
              bool alphaOnly )
{
    if ( bits != 16 && bits != 24 && bits != 32 )
        return false;
    // The header stores each side in 16 bits, so 65535 is the largest that can be written.
    if ( width <= 0 || height <= 0 || width > 0xffff || height > 0xffff || pixels == nullptr )
        return false;
    static const char kFooterText[] = "TRUEVISION-XFILE.";
    const std::size_t footerSize = 8 + sizeof( kFooterText ); // two offsets, the text and its zero byte
    const std::size_t pixelCount = std::size_t( width ) * std::size_t( height );
    const std::size_t bytesPerPixel = std::size_t( bits / 8 );

    common::FileBuffer file;
    file.binary();
    common::FileBuffer::Bytes& bytes = file.bytes();
    // A 2 x 2 image at 24 bits takes 18 + 12 + 26 = 56 bytes. The writes below are not
    // bounds-checked and rely on this total being exact.
    const std::size_t total = textures_internal::Tga::kHeaderSize + pixelCount * bytesPerPixel + footerSize;
    bytes.allocate( total );
    if ( bytes.count() != total )
        return false;

    unsigned char* out = bytes.data();
    // Fields not set below stay 0: no image id, no colour map, and a bottom-left origin, which
    // suits rows given bottom first.
    std::memset( out, 0, textures_internal::Tga::kHeaderSize );
    out[2] = 2; // uncompressed true-colour
    textures_internal::Write16( out + 12, std::uint32_t( width ) );
    textures_internal::Write16( out + 14, std::uint32_t( height ) );
    out[16] = std::uint8_t( bits );
    out += textures_internal::Tga::kHeaderSize;

    for ( std::size_t i = 0; i < pixelCount; ++i )
    {
        // 16-bit sources advance 2 bytes per pixel and are copied as they are; the other depths
        // advance 4 bytes, even when only three are written.
        if ( bits == 16 )
        {
            *out++ = pixels[2 * i];
            *out++ = pixels[2 * i + 1];
            continue;
        }
        const unsigned char* source = pixels + 4 * i;
        if ( alphaOnly && bits == 32 )
        {
            std::memset( out, source[3], 4 );
            out += 4;
            continue;
        }
        *out++ = source[2];
        *out++ = source[1];
        *out++ = source[0];
        if ( bits == 32 )
            *out++ = source[3];
    }
    out = textures_internal::Write32( out, 0 ); // extension area offset
    out = textures_internal::Write32( out, 0 ); // developer area offset
    // sizeof counts the terminating zero, which is the footer's last byte.
    std::memcpy( out, kFooterText, sizeof( kFooterText ) );
    return file.save( path ) == 0;
}

} // namespace textures
