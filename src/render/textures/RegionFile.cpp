/*
 * Holds a whole TGA or BMP file in memory and reduces both layouts to the offset of the bottom
 * picture row and a signed step between rows. load() lets the format's reader check the bytes,
 * then derives these two values from its header and pixel pointer. pixel() turns them into
 * addresses inside the same buffer that save() writes out, so edits made through it reach the
 * file. It checks no bounds, so a successful load() and coordinates inside the sides must come
 * first.
 */
#include "render/textures/RegionFile.h"

#include "render/textures/Bmp.h"
#include "render/textures/Extension.h"
#include "render/textures/Tga.h"

namespace textures::textures_internal
{

namespace
{
constexpr int kTrueColourType = 2;

bool TrueColourBits( int bits )
{
    return bits == 24 || bits == 32;
}
} // namespace

int RegionFile::load( const std::string& path )
{
    // A load that fails leaves both sides at 0, not those of an earlier file.
    m_width = 0;
    m_height = 0;
    if ( path.empty() )
        return -3;
    const std::string extension = LowerExtension( path );
    if ( extension != ".tga" && extension != ".bmp" )
        return -100;
    m_file.binary();
    if ( m_file.load( path ) != 0 )
        return -1;
    const unsigned char* bytes = m_file.data();
    const std::size_t size = m_file.size();
    const unsigned char* pixels = nullptr;
    std::ptrdiff_t stride = 0;
    bool topDown = false;
    if ( extension == ".tga" )
    {
        // The reader can go out of scope after this block because its pixel pointer refers to the
        // bytes held by m_file.
        Tga tga;
        if ( tga.loadFromMemory( bytes, size ) < 0 )
            return -1;
        const TgaHeader_s& header = tga.header();
        if ( header.imageType != kTrueColourType || header.colourMapType != 0 ||
             !TrueColourBits( header.pixelDepth ) )
            return -6;
        m_width = header.width;
        m_height = header.height;
        m_pixelBytes = tga.pixelBytes();
        pixels = tga.pixels();
        stride = std::ptrdiff_t( m_width ) * m_pixelBytes;
        topDown = tga.topLeftOrigin();
    }
    else
    {
        Bmp bmp;
        if ( bmp.loadFromMemory( bytes, size ) != 0 )
            return -1;
        const BmpHeader_s& header = bmp.header();
        if ( !TrueColourBits( header.bitCount ) )
            return -7;
        m_width = header.width;
        m_height = header.height;
        m_pixelBytes = header.bitCount / 8;
        pixels = bmp.pixels();
        // BMP rows are padded to a multiple of 4 bytes, so the step can exceed width times pixel
        // size, unlike the packed TGA rows above.
        stride = std::ptrdiff_t( Bmp::RowStride( header.width, header.bitCount ) );
    }
    const std::size_t firstStored = std::size_t( pixels - bytes );
    // For a top-down file the bottom row is stored last. A 24-bit TGA of 4 x 3 with pixels at
    // offset 18 has stride 12, so row 0 is at 18 + 24 = 42, the step is -12 and row 2 is back at
    // 18.
    m_bottomRow = topDown ? firstStored + std::size_t( stride ) * std::size_t( m_height - 1 ) : firstStored;
    m_rowStep = topDown ? -stride : stride;
    return 0;
}

bool RegionFile::save( const std::string& path )
{
    return m_file.save( path ) == 0;
}

unsigned char* RegionFile::pixel( int x, int y )
{
    return m_file.bytes().data() + std::ptrdiff_t( m_bottomRow ) + m_rowStep * y +
           std::ptrdiff_t( x ) * m_pixelBytes;
}

} // namespace textures::textures_internal
