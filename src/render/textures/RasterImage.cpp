// [SECTION] Alpha override and construction
// [SECTION] Loading
// [SECTION] Conversions
// [SECTION] Channels and blocks
// [SECTION] Saving

#include "render/textures/RasterImage.h"

#include "core/maths/Vector.h"
#include "core/support/FilePath.h"
#include "render/textures/BgrPixels.h"
#include "render/textures/Bmp.h"
#include "render/textures/DecodedImage.h"
#include "render/textures/Extension.h"
#include "render/textures/Image.h"
#include "render/textures/Jpg.h"
#include "render/textures/LittleEndian.h"
#include "render/textures/Png.h"
#include "render/textures/Tga.h"

#include <algorithm>
#include <cstring>

namespace textures
{

namespace
{

// Both variables are shared by the whole process, so a change affects later loads but not images
// already loaded.
bool g_alphaOverridden = false;           // loaders write g_alphaOverrideValue into alpha
unsigned char g_alphaOverrideValue = 255; // also the alpha of every 24-bit source

// 5-bit channel to 8 bits, as 255 / 31.
constexpr float kFiveBitScale = 8.225806f;

// Keeps the alpha a file supplies unless the override is on.
unsigned char FileAlpha( unsigned char alpha )
{
    return g_alphaOverridden ? g_alphaOverrideValue : alpha;
}

// Red, green, blue, alpha of a 16-bit word (alpha 255).
void ExpandWord( std::uint16_t word, unsigned char* out )
{
    // Red is in bits 10 to 14, green in 5 to 9 and blue in 0 to 4. Bit 15 is not used, so a caller
    // that wants it as alpha must read it from the word. Fractions are cut: a channel of 16 scales
    // to 131.6 and gives 131.
    out[0] = static_cast<unsigned char>( int( float( ( word >> 10 ) & 31 ) * kFiveBitScale ) );
    out[1] = static_cast<unsigned char>( int( float( ( word >> 5 ) & 31 ) * kFiveBitScale ) );
    out[2] = static_cast<unsigned char>( int( float( word & 31 ) * kFiveBitScale ) );
    out[3] = 255;
}

// Two pixels share a byte, the even one in the low half: 0xA3 holds 3, then 10. k counts pixels
// through the whole image, as rows are not padded.
int Nibble( const unsigned char* pixels, std::size_t k )
{
    return ( k & 1 ) == 0 ? pixels[k / 2] & 0x0f : pixels[k / 2] >> 4;
}

// Changes one half of the byte and keeps the other, so the buffer must hold defined bytes before
// the first call. Only the low four bits of value are stored.
void SetNibble( unsigned char* pixels, std::size_t k, int value )
{
    unsigned char& byte = pixels[k / 2];
    byte = ( k & 1 ) == 0 ? static_cast<unsigned char>( ( byte & 0xf0 ) | ( value & 0x0f ) )
                          : static_cast<unsigned char>( ( byte & 0x0f ) | ( value << 4 ) );
}

} // namespace

// [SECTION] Alpha override and construction

void RasterImage::OverrideAlpha( int value )
{
    // -2 and -1 only switch the override, and other numbers only set the value. Forcing an alpha
    // of 128 thus takes two calls, one with 128 and one with -2, in either order. Just the low
    // eight bits are kept, so 256 stores 0.
    if ( value == -2 )
        g_alphaOverridden = true;
    else if ( value == -1 )
        g_alphaOverridden = false;
    else
        g_alphaOverrideValue = static_cast<unsigned char>( value );
}

bool RasterImage::IsAlphaOverridden()
{
    return g_alphaOverridden;
}

unsigned char RasterImage::AlphaOverrideValue()
{
    return g_alphaOverrideValue;
}

int closestPow2( int n, bool roundUp )
{
    if ( n < 1 )
        return 1;
    unsigned power = 1;
    // Stops at the largest power of two not above n. For 100 that is 64, and rounding up gives
    // 128; 64 itself is returned unchanged either way.
    while ( power * 2 <= unsigned( n ) )
        power *= 2;
    if ( power == unsigned( n ) || !roundUp )
        return int( power );
    return int( power * 2 );
}

RasterImage::RasterImage( HeapGetter heap ) : m_pixels( heap ), m_palette( heap )
{
}

RasterImage::RasterImage( int width, int height, Format format, HeapGetter heap )
    : m_pixels( heap ), m_palette( heap )
{
    // The two formats with four bytes per pixel start as the test pattern. makeDummy makes ABGR32,
    // and since BGR24 has the same layout, relabelling it afterwards is enough. On failure the
    // format stays blank. Other formats get storage that is not filled here.
    if ( format == ABGR32 || format == BGR24 )
    {
        makeDummy( width, height );
        if ( !empty() )
            m_format = format;
    }
    else
        (void)make( width, height, format );
}

void RasterImage::clear()
{
    m_width = 0;
    m_height = 0;
    m_format = BLANK_FORMAT;
    m_pixels.release();
    m_palette.release();
}

void RasterImage::allocate( std::size_t pixelBytes, std::size_t paletteBytes )
{
    m_pixels.allocate( pixelBytes );
    m_palette.allocate( paletteBytes );
}

bool RasterImage::make( int width, int height, Format format )
{
    // The old image goes before the new size is checked, so a false return leaves a blank image.
    // Callers that must keep their pixels on failure build a second image first.
    clear();
    // Counted in 64 bits so that a size too large for size_t is noticed and not wrapped to a small
    // one. A count of 0 is also a failure.
    const std::uint64_t pixelBytes = PixelBytes( width, height, format );
    const std::size_t paletteBytes = std::size_t( PaletteEntryCount( format ) ) * 4;
    if ( pixelBytes == 0 || pixelBytes > SIZE_MAX )
        return false;
    allocate( std::size_t( pixelBytes ), paletteBytes );
    // A failed allocation shows as a wrong count. If either buffer falls short both are released,
    // and the size and format are set only after this test.
    if ( m_pixels.count() != pixelBytes || m_palette.count() != paletteBytes )
    {
        clear();
        return false;
    }
    m_width = width;
    m_height = height;
    m_format = format;
    return true;
}

void RasterImage::makeDummy( int width, int height )
{
    if ( !make( width, height, ABGR32 ) )
        return;
    // Position over (side - 1), then times 255, so the last row and column reach 255 exactly.
    const auto ramp = []( int position, int side )
    {
        // With a side of 5, position 2 gives 2 / 4 * 255 = 127.5, stored as 127. A side of 1 would
        // divide by zero, so it gives 0.
        return side > 1 ? static_cast<unsigned char>( int( float( position ) / float( side - 1 ) * 255.0f ) )
                        : 0;
    };
    unsigned char* pixel = m_pixels.data();
    for ( int i = 0; i < height; ++i )
    {
        for ( int j = 0; j < width; ++j, pixel += 4 )
        {
            // Pixels with an odd i + j are white and the rest show the ramps, red rising across
            // and green down. Alpha takes the override value even while the override is off.
            const bool white = ( ( i + j ) & 1 ) != 0;
            pixel[0] = white ? 255 : ramp( j, width );
            pixel[1] = white ? 255 : ramp( i, height );
            pixel[2] = 255;
            pixel[3] = g_alphaOverrideValue;
        }
    }
}

void RasterImage::swap( RasterImage& other )
{
    std::swap( m_width, other.m_width );
    std::swap( m_height, other.m_height );
    std::swap( m_format, other.m_format );
    m_pixels.swap( other.m_pixels );
    m_palette.swap( other.m_palette );
}

// [SECTION] Loading

int RasterImage::load( const std::string& path )
{
    // Dropped before the path is looked at, so a failed load leaves a blank image, not the former
    // one. Success is 0; -3 means an empty path, -100 an extension not handled, and other negative
    // values a file that could not be read or converted.
    clear();
    if ( path.empty() )
        return -3;
    const std::string extension = textures_internal::LowerExtension( path );
    if ( extension == ".tga" )
    {
        textures_internal::Tga tga;
        // Only a negative result is a failure here, while the other readers must return exactly 0.
        if ( tga.load( path ) < 0 )
            return -1;
        return make_from_tga( tga );
    }
    if ( extension == ".bmp" )
    {
        textures_internal::Bmp bmp;
        if ( bmp.load( path ) != 0 )
            return -1;
        return make_from_bmp( bmp );
    }
    if ( extension == ".jpg" )
    {
        textures_internal::Jpg jpg;
        // The pixels are asked for only after load has returned 0, so the order of the two
        // conditions matters.
        return jpg.load( path ) == 0 && make_from_decoded( jpg ) ? 0 : -1;
    }
    if ( extension == ".png" )
    {
        textures_internal::Png png;
        return png.load( path ) == 0 && make_from_decoded( png ) ? 0 : -1;
    }
    return -100;
}

int RasterImage::make_from_tga( const textures_internal::Tga& tga )
{
    clear();
    const textures_internal::TgaHeader_s& header = tga.header();
    const int width = header.width;
    const int height = header.height;
    const std::size_t count = std::size_t( width ) * std::size_t( height );
    const unsigned char* source = tga.pixels();
    if ( source == nullptr )
        return -1;
    if ( header.colourMapType != 0 )
    {
        const int entrySize = header.colourMapEntrySize;
        // A colour-mapped file needs 8-bit indices, as they are copied unchanged into an 8-bit
        // indexed image.
        if ( header.pixelDepth != 8 ||
             ( entrySize != 15 && entrySize != 16 && entrySize != 24 && entrySize != 32 ) )
            return -6;
        if ( !make( width, height, ABGR32_8IDX ) )
            return -1;
        // The file may define fewer colours than the palette holds; indices past them then give
        // black with alpha 0 and not leftover bytes.
        std::memset( m_palette.data(), 0, m_palette.count() );
        const int entryBytes = tga.colourMapEntryBytes();
        // A longer map is cut, since an 8-bit index reaches no further than entry 255.
        const int entries = std::min<int>( header.colourMapLength, 256 );
        for ( int i = 0; i < entries; ++i )
        {
            const unsigned char* entry = tga.colourMap() + std::size_t( i ) * entryBytes;
            unsigned char* out = m_palette.data() + 4 * i;
            if ( entryBytes == 2 )
            {
                // ExpandWord sets alpha to 255, so the real alpha is written after it. With 16-bit
                // entries the top bit gives 0 or 255.
                const std::uint16_t word = textures_internal::Read16( entry );
                ExpandWord( word, out );
                // Only 16-bit entries carry an alpha bit.
                out[3] = entrySize == 16 ? FileAlpha( ( word >> 15 ) * 255 ) : FileAlpha( 255 );
                continue;
            }
            // The file stores blue first and the palette red first, so the outer two bytes change
            // places.
            out[0] = entry[2];
            out[1] = entry[1];
            out[2] = entry[0];
            out[3] = entryBytes == 4 ? FileAlpha( entry[3] ) : g_alphaOverrideValue;
        }
        std::memcpy( m_pixels.data(), source, count );
    }
    else
    {
        switch ( header.pixelDepth )
        {
        case 16:
            if ( !make( width, height, ABGR16 ) )
                return -1;
            // The packed words are kept as they are in the file; convert32 expands them later and
            // sets alpha to 255.
            std::memcpy( m_pixels.data(), source, count * 2 );
            break;
        case 24:
        case 32:
        {
            const bool withAlpha = header.pixelDepth == 32;
            if ( !make( width, height, withAlpha ? ABGR32 : BGR24 ) )
                return -1;
            // The output has four bytes per pixel in both cases, even when the source has three.
            textures_internal::DecodeBgr( source, count, withAlpha ? 4 : 3, m_pixels.data() );
            break;
        }
        default:
            return -6;
        }
    }
    // Turned over so that files of either origin end up in the same row order. This has to come
    // last, once the pixels and format are in place.
    if ( tga.topLeftOrigin() )
        flipVertical();
    return 0;
}

int RasterImage::make_from_bmp( const textures_internal::Bmp& bmp )
{
    clear();
    const textures_internal::BmpHeader_s& header = bmp.header();
    const int width = header.width;
    const int height = header.height;
    const int bits = header.bitCount;
    const unsigned char* source = bmp.pixels();
    if ( source == nullptr )
        return -1;
    Format format = BLANK_FORMAT;
    switch ( bits )
    {
    case 4:
        format = ABGR32_4IDX;
        break;
    case 8:
        format = ABGR32_8IDX;
        break;
    case 16:
        format = ABGR16;
        break;
    case 24:
        format = BGR24;
        break;
    case 32:
        format = ABGR32;
        break;
    default:
        return -7;
    }
    if ( !make( width, height, format ) )
        return -1;

    const int paletteEntries = PaletteEntryCount( format );
    if ( paletteEntries > 0 )
    {
        // Entries the file does not supply stay 0, so an index past them still reads defined
        // bytes.
        std::memset( m_palette.data(), 0, m_palette.count() );
        // Bounded by both counts, so neither palette is overrun.
        const int entries = std::min( bmp.num_palette_entries(), paletteEntries );
        for ( int i = 0; i < entries; ++i )
        {
            const unsigned char* entry = bmp.palette() + 4 * i;
            unsigned char* out = m_palette.data() + 4 * i;
            out[0] = entry[2];
            out[1] = entry[1];
            out[2] = entry[0];
            // The fourth byte of the entry is taken as alpha as it stands, unless the override
            // replaces it.
            out[3] = FileAlpha( entry[3] );
        }
    }

    if ( format == ABGR32_4IDX )
        std::memset( m_pixels.data(), 0, m_pixels.count() ); // a last nibble without a pixel stays 0
    // Rows in the file are padded to the stride while rows here follow each other directly, so
    // each row is copied on its own.
    const std::size_t stride = std::size_t( textures_internal::Bmp::RowStride( width, bits ) );
    const std::size_t w = std::size_t( width );
    for ( int y = 0; y < height; ++y )
    {
        const unsigned char* row = source + std::size_t( y ) * stride;
        const std::size_t first = std::size_t( y ) * w;
        switch ( bits )
        {
        case 4:
            // Set pixel by pixel because a row may start in mid-byte here: at width 3, row 1
            // begins with pixel 3, the high half of byte 1.
            for ( int x = 0; x < width; ++x )
                SetNibble( m_pixels.data(), first + std::size_t( x ),
                           textures_internal::Bmp::Get4idxPixel( source, stride, x, y ) );
            break;
        case 8:
            std::memcpy( m_pixels.data() + first, row, w );
            break;
        case 16:
            std::memcpy( m_pixels.data() + 2 * first, row, 2 * w );
            break;
        default:
            // bits / 8 is 3 or 4 source bytes per pixel; the output has four either way, hence the
            // offset of 4 * first.
            textures_internal::DecodeBgr( row, w, bits / 8, m_pixels.data() + 4 * first );
            break;
        }
    }
    return 0;
}

bool RasterImage::make_from_decoded( const textures_internal::DecodedImage& decoded )
{
    if ( !make( decoded.width(), decoded.height(), ABGR32 ) )
        return false;
    // Copies width * height * 4 bytes, so the decoder must have delivered four bytes per pixel
    // whatever the file held.
    std::memcpy( m_pixels.data(), decoded.pixels(), m_pixels.count() );
    // The override is applied after the copy, which would otherwise put the file's alpha back.
    if ( g_alphaOverridden )
        setChannel( 3, g_alphaOverrideValue );
    return true;
}

bool RasterImage::GetInfo( const std::string& path, int& width, int& height, int& dataOffset, int& bits )
{
    // Answers for TGA and BMP through loadInfo, without building an image. The four outputs are
    // set only when the result is true.
    const std::string extension = textures_internal::LowerExtension( path );
    if ( extension == ".tga" )
    {
        textures_internal::Tga tga;
        if ( !tga.loadInfo( path ) )
            return false;
        width = tga.header().width;
        height = tga.header().height;
        dataOffset = int( tga.dataOffset() );
        bits = tga.header().pixelDepth;
        return true;
    }
    if ( extension == ".bmp" )
    {
        textures_internal::Bmp bmp;
        if ( !bmp.loadInfo( path ) )
            return false;
        width = bmp.header().width;
        height = bmp.header().height;
        dataOffset = int( bmp.header().dataOffset );
        bits = bmp.header().bitCount;
        return true;
    }
    return false;
}

// [SECTION] Conversions

void RasterImage::convert32()
{
    switch ( m_format )
    {
    case ABGR32:
        return;
    case BGR24:
        // The pixels already take four bytes each, so a new label is enough. The fourth byte,
        // until now just stored, counts as alpha from here on.
        m_format = ABGR32;
        return;
    case ABGR16:
    case ABGR32_8IDX:
    case ABGR32_4IDX:
        break;
    default:
        // There is nothing to convert, so the test pattern is made instead. The sides are passed
        // by value, so the clear inside make does not lose them.
        makeDummy( m_width, m_height );
        return;
    }
    // Built apart because the source bytes and palette are read until the last pixel. It uses the
    // same heap, as its buffers replace the ones here.
    RasterImage converted( m_pixels.heap() );
    if ( !converted.make( m_width, m_height, ABGR32 ) )
    {
        // The image is given up, not left in its old format, so after this call the format is
        // ABGR32 or blank.
        clear();
        return;
    }
    const std::size_t count = pixelCount();
    unsigned char* out = converted.pixels();
    const unsigned char* in = m_pixels.data();
    for ( std::size_t i = 0; i < count; ++i, out += 4 )
    {
        if ( m_format == ABGR16 )
            ExpandWord( textures_internal::Read16( in + 2 * i ), out );
        else
        {
            // A 4-bit image finds its index by pixel number, two to a byte. The palette entry
            // already has the output layout and is copied whole, alpha included.
            const int index = m_format == ABGR32_8IDX ? in[i] : Nibble( in, i );
            std::memcpy( out, m_palette.data() + 4 * index, 4 );
        }
    }
    swap( converted );
}

void RasterImage::flipVertical()
{
    std::size_t rowBytes = 0;
    switch ( m_format )
    {
    case ABGR32:
    case BGR24:
        rowBytes = std::size_t( m_width ) * 4;
        break;
    case ABGR16:
        rowBytes = std::size_t( m_width ) * 2;
        break;
    case ABGR32_8IDX:
        rowBytes = std::size_t( m_width );
        break;
    case ABGR32_4IDX:
        // With an odd width rows begin in mid-byte and cannot be exchanged as bytes, so the image
        // is left as it is.
        if ( m_width % 2 != 0 )
            return;
        rowBytes = std::size_t( m_width ) / 2;
        break;
    default:
        return;
    }
    unsigned char* bytes = m_pixels.data();
    // The counters meet in the middle: a height of 5 swaps rows 0 and 4, then 1 and 3, and leaves
    // row 2.
    for ( int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom )
        std::swap_ranges( bytes + std::size_t( top ) * rowBytes, bytes + std::size_t( top + 1 ) * rowBytes,
                          bytes + std::size_t( bottom ) * rowBytes );
}

RasterImage RasterImage::convertedCopy() const
{
    RasterImage copy( *this );
    copy.convert32();
    return copy;
}

void RasterImage::blur( float sigma )
{
    if ( sigma == 0.0f || empty() )
        return;
    // convertFrom refuses packed and indexed pixels, so they are expanded first. If that fails the
    // image is blank, and convertFrom then returns false.
    if ( !hasFourBytePixels() )
        convert32();
    processing::Image<math::v4> image;
    if ( !image.convertFrom( *this, processing::ConvertMode( 0 ) ) )
        return;
    image.gaussianBlur( sigma );
    // Remakes this image as ABGR32, so a BGR24 or indexed image does not get its former format
    // back.
    image.convertTo( *this );
}

// [SECTION] Channels and blocks

void RasterImage::setChannel( int channel, unsigned char value )
{
    // Only formats with four bytes per pixel have a byte for each channel; for others call
    // convert32 first, or the call does nothing.
    if ( !hasFourBytePixels() || channel < 0 || channel > 3 )
        return;
    const std::size_t count = pixelCount();
    for ( std::size_t i = 0; i < count; ++i )
        m_pixels[4 * i + std::size_t( channel )] = value;
}

void RasterImage::invertChannel( int channel )
{
    if ( !hasFourBytePixels() || channel < 0 || channel > 3 )
        return;
    const std::size_t count = pixelCount();
    for ( std::size_t i = 0; i < count; ++i )
    {
        unsigned char& byte = m_pixels[4 * i + std::size_t( channel )];
        byte = static_cast<unsigned char>( 255 - byte );
    }
}

void RasterImage::copyChannel( int channel, const unsigned char* source )
{
    if ( !hasFourBytePixels() || channel < 0 || channel > 3 || source == nullptr )
        return;
    const std::size_t count = pixelCount();
    // source points at the wanted channel of the first pixel and is read at every fourth byte, so
    // pixels + 2 copies blue. It must reach as far as the last pixel of this image.
    for ( std::size_t i = 0; i < count; ++i )
        m_pixels[4 * i + std::size_t( channel )] = source[4 * i];
}

void RasterImage::copyChannel( int channel, int sourceChannel, const RasterImage& other )
{
    if ( &other == this && channel == sourceChannel )
        return;
    // Both images need the same size, since one index serves both. other may be this image:
    // copying red to alpha reads and writes different bytes of the same pixel.
    if ( !hasFourBytePixels() || !other.hasFourBytePixels() || other.m_width != m_width ||
         other.m_height != m_height || channel < 0 || channel > 3 || sourceChannel < 0 || sourceChannel > 3 )
        return;
    const std::size_t count = pixelCount();
    for ( std::size_t i = 0; i < count; ++i )
        m_pixels[4 * i + std::size_t( channel )] = other.m_pixels[4 * i + std::size_t( sourceChannel )];
}

void RasterImage::setAlphaChannel( std::uint32_t key, unsigned char keyAlpha, unsigned char otherAlpha )
{
    if ( !hasFourBytePixels() )
        return;
    const std::size_t count = pixelCount();
    unsigned char* pixel = m_pixels.data();
    for ( std::size_t i = 0; i < count; ++i, pixel += 4 )
    {
        // Red is the lowest byte, so pure red matches the key 0x0000ff. The top byte of the key is
        // masked off and has no effect.
        const std::uint32_t colour = pixel[0] | ( pixel[1] << 8 ) | ( pixel[2] << 16 );
        pixel[3] = colour == ( key & 0xffffff ) ? keyAlpha : otherAlpha;
    }
}

void RasterImage::copy( const RasterImage& source, int sourceX, int sourceY, int width, int height, int x,
                        int y )
{
    if ( !hasFourBytePixels() || !source.hasFourBytePixels() )
        return;
    // The part of the block inside both images, as offsets into the block.
    const long long firstColumn = std::max( { 0LL, -(long long)sourceX, -(long long)x } );
    // Offsets can be negative on either side. With sourceX -2, x 0 and width 10 on a source 6 wide
    // and a large target, the block is cut to columns 2 to 7, which read source columns 0 to 5.
    const long long endColumn =
        std::min( { (long long)width, (long long)source.m_width - sourceX, (long long)m_width - x } );
    const long long firstRow = std::max( { 0LL, -(long long)sourceY, -(long long)y } );
    const long long endRow =
        std::min( { (long long)height, (long long)source.m_height - sourceY, (long long)m_height - y } );
    // A negative width would become a huge byte count below. An empty row range needs no test, as
    // the loop then does not run.
    if ( firstColumn >= endColumn )
        return;
    const std::size_t rowBytes = std::size_t( endColumn - firstColumn ) * 4;
    for ( long long row = firstRow; row < endRow; ++row )
    {
        const std::size_t from = std::size_t( ( sourceY + row ) * source.m_width + sourceX + firstColumn );
        const std::size_t to = std::size_t( ( y + row ) * m_width + x + firstColumn );
        // memmove, because source may be this image and the two stretches of a row may overlap.
        std::memmove( m_pixels.data() + 4 * to, source.m_pixels.data() + 4 * from, rowBytes );
    }
}

bool RasterImage::isPow2() const
{
    // n & (n - 1) clears the lowest set bit, so only a power of two leaves 0: 64 & 63 is 0 but 96
    // & 95 is 64. The n > 0 test keeps 0 out, which would pass otherwise.
    auto pow2 = []( int n ) { return n > 0 && ( n & ( n - 1 ) ) == 0; };
    return pow2( m_width ) && pow2( m_height );
}

// [SECTION] Saving

bool RasterImage::save( const std::string& path ) const
{
    // The format follows the extension, and only TGA and BMP are written; a path ending in .png
    // returns false though load reads such files.
    const std::string extension = common::GetFileExtension( path );
    if ( extension == ".tga" || extension == ".TGA" )
        return saveTga( path );
    if ( extension == ".bmp" || extension == ".BMP" )
        return saveBmp( path );
    return false;
}

bool RasterImage::saveTga( const std::string& path ) const
{
    switch ( m_format )
    {
    case ABGR32:
        return SaveTga( path, m_width, m_height, m_pixels.data(), 32, false );
    case BGR24:
        return SaveTga( path, m_width, m_height, m_pixels.data(), 24, false );
    case ABGR16:
        return SaveTga( path, m_width, m_height, m_pixels.data(), 16, false );
    default:
        break;
    }
    // Indexed images are saved in full colour. The expansion is done on a copy, so this image
    // keeps its format and palette.
    const RasterImage converted = convertedCopy();
    return SaveTga( path, converted.m_width, converted.m_height, converted.m_pixels.data(), 32, false );
}

bool RasterImage::saveBmp( const std::string& path ) const
{
    switch ( m_format )
    {
    case ABGR32:
    case BGR24:
        // ABGR32 is also written at 24 bits, so its alpha does not reach the file.
        return SaveBmp( path, m_width, m_height, m_pixels.data(), nullptr, 24 );
    case ABGR16:
        return SaveBmp( path, m_width, m_height, m_pixels.data(), nullptr, 16 );
    case ABGR32_8IDX:
        // Unlike in saveTga, indexed images keep their indices and palette in the file.
        return SaveBmp( path, m_width, m_height, m_pixels.data(), m_palette.data(), 8 );
    case ABGR32_4IDX:
        return SaveBmp( path, m_width, m_height, m_pixels.data(), m_palette.data(), 4 );
    default:
        break;
    }
    const RasterImage converted = convertedCopy();
    return SaveBmp( path, converted.m_width, converted.m_height, converted.m_pixels.data(), nullptr, 24 );
}

bool RasterImage::saveChannel( int channel, const std::string& path ) const
{
    if ( channel < 0 || channel > 3 )
        return false;
    RasterImage copy = convertedCopy();
    const std::size_t count = copy.pixelCount();
    // The chosen byte fills the whole pixel: for channel 1, (10, 20, 30, 40) becomes (20, 20, 20,
    // 20). It is read as an argument before memset overwrites it.
    for ( std::size_t i = 0; i < count; ++i )
        std::memset( copy.m_pixels.data() + 4 * i, copy.m_pixels[4 * i + std::size_t( channel )], 4 );
    return copy.save( path );
}

} // namespace textures
