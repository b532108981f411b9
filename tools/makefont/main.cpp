// Renders the printable ASCII characters of a TrueType font into a bitmap font: a ".fnt"
// glyph file and its glyph page, an uncompressed A8R8G8B8 ".dds" next to it (white, the
// coverage in alpha). Every glyph cell is one line high, so a glyph's quad is its width by
// the font's glyph height.
//
//   makefont <font.ttf> <pixel height> <out.fnt>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Turns a font into a glyph table and a page image in two passes over the same character range.
// The first pass measures each cell and places the cells left to right in rows, which settles the
// page height; the second draws the coverage and divides by that height to get texture
// coordinates. Cells, glyph records and the code lookup all share one index, the code minus 32, so
// their order must stay the same. Both output files are built in memory and then saved.
constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;
constexpr int kPageWidth = 256;
constexpr int kPadding = 1; // empty pixels right of and below each cell
// Real indices run from 0 to 94, so this value cannot clash with one.
constexpr std::uint16_t kNoGlyph = 0xFFFF;

struct Glyph_s
{
    // Fractions of the page size, while the three fields below are in pixels.
    float u, v, du, dv;
    float offset, width, advance;
};

// Gathers the bytes of one file in memory, low byte first whatever the host's byte order; nothing
// reaches the disk before Save.
class Writer_c
{
public:
    void U32( std::uint32_t value )
    {
        for ( int i = 0; i < 4; ++i )
            m_bytes.push_back( char( ( value >> ( 8 * i ) ) & 0xFF ) );
    }
    void U16( std::uint16_t value )
    {
        m_bytes.push_back( char( value & 0xFF ) );
        m_bytes.push_back( char( value >> 8 ) );
    }
    void F32( float value )
    {
        std::uint32_t bits;
        // Copies the bit pattern unchanged, which a pointer cast could not do within the aliasing
        // rules.
        std::memcpy( &bits, &value, 4 );
        U32( bits );
    }
    void Byte( std::uint8_t value ) { m_bytes.push_back( char( value ) ); }
    bool Save( const std::string& path ) const
    {
        std::ofstream out( path, std::ios::binary );
        out.write( m_bytes.data(), std::streamsize( m_bytes.size() ) );
        return bool( out );
    }

private:
    std::vector<char> m_bytes;
};

// Lays out 11 four-byte values (44 bytes), 127 two-byte lookup entries (254) and 95 records of
// seven floats (2660), 2958 bytes in all. The records start at byte 298, which is not a multiple
// of four.
bool WriteFontFile( const std::string& path, float pixelHeight, int glyphHeight,
                    const std::vector<Glyph_s>& glyphs )
{
    Writer_c out;
    for ( int i = 0; i < 4; ++i )
        out.U32( 0 );
    out.F32( pixelHeight );
    out.U32( std::uint32_t( glyphHeight ) );
    for ( int i = 0; i < 3; ++i )
        out.U32( 0 );
    out.U32( kLastCode );
    out.U32( std::uint32_t( glyphs.size() ) );
    // The table is indexed by the code itself, so it also needs entries for 0 to 31; 'A', code 65,
    // maps to glyph 33.
    for ( int code = 0; code <= kLastCode; ++code )
        out.U16( code < kFirstCode ? kNoGlyph : std::uint16_t( code - kFirstCode ) );
    for ( const Glyph_s& glyph : glyphs )
    {
        for ( float value :
              { glyph.u, glyph.v, glyph.du, glyph.dv, glyph.offset, glyph.width, glyph.advance } )
            out.F32( value );
    }
    return out.Save( path );
}

// The header the engine's reader expects for 32-bit pixels with alpha, one level.
bool WritePage( const std::string& path, int width, int height, const std::vector<std::uint8_t>& coverage )
{
    Writer_c out;
    out.U32( 0x20534444 ); // "DDS "
    // The header size in bytes, without the four-byte mark before it; the 31 values from here to
    // the pixels must add up to it.
    out.U32( 124 );
    out.U32( 0x1007 ); // caps, height, width
    out.U32( std::uint32_t( height ) );
    out.U32( std::uint32_t( width ) );
    for ( int i = 0; i < 14; ++i )
        out.U32( 0 ); // pitch, depth, mip count, eleven reserved
    out.U32( 32 );
    out.U32( 0x41 ); // RGB with alpha
    out.U32( 0 );
    out.U32( 32 );
    // Masks for red, green, blue and alpha; alpha is the top byte, so it comes last in each pixel
    // written below.
    out.U32( 0x00FF0000 );
    out.U32( 0x0000FF00 );
    out.U32( 0x000000FF );
    out.U32( 0xFF000000 );
    out.U32( 0x1000 ); // texture
    for ( int i = 0; i < 4; ++i )
        out.U32( 0 );
    // The header carries the dimensions, so coverage must hold exactly width * height values, row
    // by row from the top.
    for ( std::uint8_t alpha : coverage )
    {
        out.Byte( 0xFF );
        out.Byte( 0xFF );
        out.Byte( 0xFF );
        out.Byte( alpha );
    }
    return out.Save( path );
}
} // namespace

int main( int argc, char** argv )
{
    if ( argc != 4 )
    {
        std::fprintf( stderr, "usage: makefont <font.ttf> <pixel height> <out.fnt>\n" );
        return 2;
    }
    std::ifstream in( argv[1], std::ios::binary );
    const std::vector<unsigned char> ttf{ std::istreambuf_iterator<char>( in ),
                                          std::istreambuf_iterator<char>() };
    stbtt_fontinfo font;
    // The empty test must come first, because the offset lookup reads the data; a file that cannot
    // be opened also ends up empty. The font keeps pointing into ttf, which must stay alive and
    // unchanged.
    if ( ttf.empty() || !stbtt_InitFont( &font, ttf.data(), stbtt_GetFontOffsetForIndex( ttf.data(), 0 ) ) )
    {
        std::fprintf( stderr, "makefont: cannot read %s\n", argv[1] );
        return 1;
    }
    const float pixelHeight = float( std::atof( argv[2] ) );
    // Written as a negated range so that NaN is refused too; text that is not a number gives 0 and
    // fails here.
    if ( !( pixelHeight >= 4.0f && pixelHeight <= 128.0f ) )
    {
        std::fprintf( stderr, "makefont: pixel height must be 4 to 128\n" );
        return 2;
    }
    const float scale = stbtt_ScaleForPixelHeight( &font, pixelHeight );
    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics( &font, &ascent, &descent, &lineGap );
    // Rows from the top of a cell to the baseline. Both parts round up: ascent 1950 and descent
    // -450 at 24 pixels scale to 19.5 and 4.5, giving 20 + 5 = 25 rows.
    const int baseline = int( std::ceil( float( ascent ) * scale ) );
    const int glyphHeight = baseline + int( std::ceil( float( -descent ) * scale ) );

    // Cell boxes first, to size the page.
    struct Cell_s
    {
        int x0, y0, x1, y1, left, advance, pageX, pageY;
    };
    std::vector<Cell_s> cells;
    int penX = 0, penY = 0;
    for ( int code = kFirstCode; code <= kLastCode; ++code )
    {
        Cell_s cell{};
        stbtt_GetCodepointBitmapBox( &font, code, scale, scale, &cell.x0, &cell.y0, &cell.x1, &cell.y1 );
        int advance, bearing;
        stbtt_GetCodepointHMetrics( &font, code, &advance, &bearing );
        cell.advance = int( std::lround( float( advance ) * scale ) );
        // Zero, or negative where the ink reaches left of the pen, so the cell always includes the
        // pen position.
        cell.left = std::min( cell.x0, 0 );
        // Covers both ink and advance: x0 -1, x1 9 and advance 8 give left -1 and width 10.
        const int width = std::max( cell.x1, cell.advance ) - cell.left;
        // The padding counts towards the fit: at penX 250, a width of 8 needs 259 columns and
        // starts a new row.
        if ( penX + width + kPadding > kPageWidth )
        {
            penX = 0;
            penY += glyphHeight + kPadding;
        }
        cell.pageX = penX;
        cell.pageY = penY;
        penX += width + kPadding;
        cells.push_back( cell );
    }
    int pageHeight = 1;
    // Gives a power of two that includes the last row: penY 52 with 25-row glyphs needs 78 rows
    // and gets 128.
    while ( pageHeight < penY + glyphHeight + kPadding )
        pageHeight *= 2;

    std::vector<std::uint8_t> coverage( std::size_t( kPageWidth * pageHeight ), 0 );
    std::vector<Glyph_s> glyphs;
    for ( int code = kFirstCode; code <= kLastCode; ++code )
    {
        const Cell_s& cell = cells[std::size_t( code - kFirstCode )];
        const int width = std::max( cell.x1, cell.advance ) - cell.left;
        // Where the ink starts on the page; with x0 2 and left 0 it begins two pixels into the
        // cell.
        const int x = cell.pageX + cell.x0 - cell.left;
        const int bitmapWidth = cell.x1 - cell.x0, bitmapHeight = cell.y1 - cell.y0;
        // A blank character such as the space has no bitmap but still gets a record below, which
        // keeps the indices in step.
        if ( bitmapWidth > 0 && bitmapHeight > 0 )
        {
            std::vector<unsigned char> bitmap( std::size_t( bitmapWidth * bitmapHeight ) );
            stbtt_MakeCodepointBitmap( &font, bitmap.data(), bitmapWidth, bitmapHeight, bitmapWidth, scale,
                                       scale, code );
            for ( int row = 0; row < bitmapHeight; ++row )
            {
                // y0 is negative above the baseline: baseline 20 and y0 -14 put the first row at
                // cell row 6. Uncut rows could land in cells above or below.
                const int cellRow = baseline + cell.y0 + row; // rows outside the line are cut
                if ( cellRow < 0 || cellRow >= glyphHeight )
                    continue;
                for ( int column = 0; column < bitmapWidth; ++column )
                    coverage[std::size_t( ( cell.pageY + cellRow ) * kPageWidth + x + column )] =
                        bitmap[std::size_t( row * bitmapWidth + column )];
            }
        }
        // The stored advance counts from the cell's left edge: left -1 and advance 8 store offset
        // -1 and advance 9, which add up to 8 again.
        glyphs.push_back( { float( cell.pageX ) / kPageWidth, float( cell.pageY ) / float( pageHeight ),
                            float( width ) / kPageWidth, float( glyphHeight ) / float( pageHeight ),
                            float( cell.left ), float( width ), float( cell.advance - cell.left ) } );
    }

    const std::string fntPath = argv[3];
    // Swaps the extension, so "a.fnt" gives "a.dds"; a path without a dot is kept whole and gets
    // ".dds" added.
    const std::string pagePath = fntPath.substr( 0, fntPath.rfind( '.' ) ) + ".dds";
    if ( !WriteFontFile( fntPath, pixelHeight, glyphHeight, glyphs ) ||
         !WritePage( pagePath, kPageWidth, pageHeight, coverage ) )
    {
        std::fprintf( stderr, "makefont: cannot write %s\n", fntPath.c_str() );
        return 1;
    }
    return 0;
}
