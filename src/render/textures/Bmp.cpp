/*
 * Reads and writes Windows bitmaps. Loading parses the header fields, checks them against the byte
 * count and only then sets pointers into the bytes, so nothing is copied or converted. Saving
 * works out all sizes first, builds the whole file in one zeroed buffer and writes it in a single
 * call. Both directions share RowStride for the padded row length.
 */
#include "render/textures/Bmp.h"

#include "render/textures/FileStart.h"
#include "render/textures/Format.h"
#include "render/textures/LittleEndian.h"

#include <cstring>

namespace textures
{

namespace textures_internal
{

namespace
{

constexpr std::uint32_t kPlain = 0;
constexpr std::uint32_t kBitFields = 3;

// Bit fields that describe what the plain 16- and 32-bit layouts hold already.
bool StandardMasks( const unsigned char* masks, int bits )
{
    // The masks are three consecutive 32-bit words in the order red, green, blue; 0x7c00, 0x03e0
    // and 0x001f are five bits each.
    const std::uint32_t red = Read32( masks );
    const std::uint32_t green = Read32( masks + 4 );
    const std::uint32_t blue = Read32( masks + 8 );
    if ( bits == 16 )
        return red == 0x7c00 && green == 0x03e0 && blue == 0x001f;
    return bits == 32 && red == 0x00ff0000 && green == 0x0000ff00 && blue == 0x000000ff;
}

} // namespace

int Bmp::load( const std::string& path )
{
    m_file.binary();
    if ( m_file.load( path ) != 0 )
        return -1;
    // The pointers set here lead into m_file, so they last only as long as its bytes do.
    return loadFromMemory( m_file.data(), m_file.size() );
}

int Bmp::loadFromMemory( const unsigned char* bytes, std::size_t size )
{
    // Cleared before any test, so a failed load leaves no pointers into earlier bytes.
    m_palette = nullptr;
    m_pixels = nullptr;
    if ( bytes == nullptr || size < std::size_t( kHeaderSize ) )
        return -1;
    // The size test above covers all fixed offsets that parseHeader and check read; the bit masks
    // beyond the header have their own test.
    parseHeader( bytes, true );
    const int result = check( bytes, size );
    if ( result != 0 )
        return result;
    m_palette = bytes + kPaletteOffset;
    m_pixels = bytes + m_header.dataOffset;
    return 0;
}

bool Bmp::loadInfo( const std::string& path )
{
    unsigned char bytes[kInfoBytes];
    if ( !ReadFileStart( path, bytes, sizeof( bytes ) ) )
        return false;
    // The compression field starts at byte 30, just past what was read, so it is taken as plain.
    // The fields are stored unchecked, and the palette and pixel pointers stay as they were.
    parseHeader( bytes, false );
    return true;
}

int Bmp::num_palette_entries() const
{
    // A 256-entry palette puts the rows at 1078, and (1078 - 54) / 4 gives 256. The test keeps the
    // unsigned subtraction from wrapping for smaller offsets.
    return m_header.dataOffset >= std::uint32_t( kPaletteOffset )
               ? int( ( m_header.dataOffset - kPaletteOffset ) / 4 )
               : 0;
}

std::uint64_t Bmp::RowStride( std::int32_t width, int bits )
{
    if ( width <= 0 || bits <= 0 )
        return 0;
    const std::uint64_t rowBits = std::uint64_t( width ) * std::uint64_t( bits );
    // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4
    // words, so 16 bytes for 15 bytes of pixels.
    return ( rowBits + 31 ) / 32 * 4;
}

int Bmp::Get4idxPixel( const unsigned char* data, std::size_t rowStride, int x, int y )
{
    const unsigned char byte = data[std::size_t( y ) * rowStride + std::size_t( x ) / 2];
    return ( x & 1 ) == 0 ? byte >> 4 : byte & 0x0f;
}

void Bmp::parseHeader( const unsigned char* bytes, bool withCompression )
{
    m_header.dataOffset = Read32( bytes + 10 );
    m_header.width = std::int32_t( Read32( bytes + 18 ) );
    m_header.height = std::int32_t( Read32( bytes + 22 ) );
    m_header.bitCount = Read16( bytes + 28 );
    m_header.compression = withCompression ? Read32( bytes + 30 ) : kPlain;
}

int Bmp::check( const unsigned char* bytes, std::size_t size ) const
{
    if ( bytes[0] != 'B' || bytes[1] != 'M' )
        return -1;
    if ( m_header.width <= 0 || m_header.height <= 0 || m_header.width > kMaxImageSide ||
         m_header.height > kMaxImageSide )
        return -1;
    // Has to precede the mask test below: with the offset inside the file, masks that end before
    // the offset can be read.
    if ( m_header.dataOffset < std::uint32_t( kHeaderSize ) || m_header.dataOffset > size )
        return -1;
    const int bits = m_header.bitCount;
    if ( m_header.compression == kBitFields )
    {
        // Three masks of 4 bytes follow the header, so the rows cannot start before byte 66.
        const std::uint32_t masksEnd = kHeaderSize + 12;
        if ( m_header.dataOffset < masksEnd || !StandardMasks( bytes + kHeaderSize, bits ) )
            return -2;
    }
    else if ( m_header.compression != kPlain )
        return -2;
    switch ( bits )
    {
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        // The row length is not checked for these bit counts, so success does not mean that the
        // rows are there.
        return 0;
    }
    // A 5 x 2 image of 24 bits with rows at 54 needs 54 + 16 * 2 = 86 bytes. Both sides are
    // positive 32-bit values by now, so the 64-bit sum cannot wrap.
    const std::uint64_t needed = std::uint64_t( m_header.dataOffset ) +
                                 RowStride( m_header.width, bits ) * std::uint64_t( m_header.height );
    return needed <= size ? 0 : -1;
}

} // namespace textures_internal

bool SaveBmp( const std::string& path, int width, int height, const unsigned char* pixels,
              const unsigned char* palette, int bits )
{
    if ( bits != 4 && bits != 8 && bits != 16 && bits != 24 )
        return false;
    const int paletteEntries = bits == 4 ? 16 : bits == 8 ? 256 : 0;
    if ( width <= 0 || height <= 0 || pixels == nullptr || ( paletteEntries > 0 && palette == nullptr ) )
        return false;
    const std::uint64_t rowStride = textures_internal::Bmp::RowStride( width, bits );
    const std::uint64_t dataOffset =
        textures_internal::Bmp::kHeaderSize + 4 * std::uint64_t( paletteEntries );
    const std::uint64_t imageSize = rowStride * std::uint64_t( height );
    const std::uint64_t total = dataOffset + imageSize;
    // The header stores the file size in 32 bits.
    if ( total > 0xffffffffu )
        return false;

    common::FileBuffer file;
    file.binary();
    common::FileBuffer::Bytes& bytes = file.bytes();
    bytes.allocate( std::size_t( total ) );
    // A count other than the one asked for means that the buffer was not allocated.
    if ( bytes.count() != total )
        return false;
    unsigned char* out = bytes.data();
    // The zeros are needed later: they are the row padding and the fourth byte of each palette
    // entry, and the 4-bit case ORs its nibbles into them.
    std::memset( out, 0, std::size_t( total ) );

    unsigned char* field = out;
    *field++ = 'B';
    *field++ = 'M';
    field = textures_internal::Write32( field, std::uint32_t( total ) );
    field = textures_internal::Write32( field, 0 ); // two reserved words
    field = textures_internal::Write32( field, std::uint32_t( dataOffset ) );
    // Size of the information header, which starts with this field.
    field = textures_internal::Write32( field, 40 );
    field = textures_internal::Write32( field, std::uint32_t( width ) );
    field = textures_internal::Write32( field, std::uint32_t( height ) );
    field = textures_internal::Write16( field, 1 );
    field = textures_internal::Write16( field, std::uint32_t( bits ) );
    field = textures_internal::Write32( field, 0 ); // no compression
    field = textures_internal::Write32( field, std::uint32_t( imageSize ) );
    field = textures_internal::Write32( field, 0 ); // resolution
    field = textures_internal::Write32( field, 0 );
    field = textures_internal::Write32( field, std::uint32_t( paletteEntries ) );
    field = textures_internal::Write32( field, 0 ); // important colours
    for ( int i = 0; i < paletteEntries; ++i, field += 4 )
    {
        // Swaps red and blue; the source entry's alpha is dropped.
        field[0] = palette[4 * i + 2];
        field[1] = palette[4 * i + 1];
        field[2] = palette[4 * i];
    }

    const std::size_t w = std::size_t( width );
    for ( std::size_t y = 0; y < std::size_t( height ); ++y )
    {
        unsigned char* row = out + dataOffset + y * rowStride;
        // Source pixels are counted without row padding, unlike the output rows.
        const std::size_t first = y * w; // index of the row's first source pixel
        for ( std::size_t x = 0; x < w; ++x )
        {
            const std::size_t k = first + x;
            switch ( bits )
            {
            case 4:
            {
                // Source and file use opposite nibble orders, and a source row may start in the
                // middle of a byte. With width 3, row 1 starts at k = 3: the high nibble of
                // pixels[1] goes to the high nibble of row[0].
                const int nibble = ( k & 1 ) == 0 ? pixels[k / 2] & 0x0f : pixels[k / 2] >> 4;
                row[x / 2] |= ( x & 1 ) == 0 ? nibble << 4 : nibble;
                break;
            }
            case 8:
                row[x] = pixels[k];
                break;
            case 16:
                row[2 * x] = pixels[2 * k];
                row[2 * x + 1] = pixels[2 * k + 1];
                break;
            // Only 24 bits get here, as other counts were refused at the top; the source has 4
            // bytes per pixel and the file 3.
            default:
                row[3 * x] = pixels[4 * k + 2];
                row[3 * x + 1] = pixels[4 * k + 1];
                row[3 * x + 2] = pixels[4 * k];
                break;
            }
        }
    }
    return file.save( path ) == 0;
}

} // namespace textures
