// RasterImage::loadRegion and saveRegion on small uncompressed TGA and BMP files built here.

#include "ImageFiles.h"

#include "render/textures/RasterImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

using textures::RasterImage;
using RasterImageRegionTest = DataFolderTest;

// The sides differ so that swapped axes show up. Five pixels of 24 bits make 15 bytes, which
// forces a padding byte in the BMP rows.
constexpr int kWidth = 5;
constexpr int kHeight = 4;

// Red, green, blue, alpha of the file's pixel at column x of picture row y (row 0 at the bottom).
std::vector<unsigned char> Colour( int x, int y )
{
    // Red alone identifies a pixel, since y stays below 10: column 3 of row 2 is { 32, 102, 197,
    // 73 }. A pixel read from the wrong place therefore cannot match by chance.
    return { static_cast<unsigned char>( 10 * x + y ), static_cast<unsigned char>( 100 + y ),
             static_cast<unsigned char>( 200 - x ), static_cast<unsigned char>( 50 + x + 10 * y ) };
}

// Picture row y as the file stores it: blue, green, red (and alpha), padded to padTo bytes.
std::string StoredRow( int y, int bits, int padTo )
{
    std::string row;
    for ( int x = 0; x < kWidth; ++x )
    {
        const std::vector<unsigned char> c = Colour( x, y );
        row += { char( c[2] ), char( c[1] ), char( c[0] ) };
        if ( bits == 32 )
            row += char( c[3] );
    }
    // Rounds the length up to a multiple of padTo: 15 bytes with padTo 4 become 18 / 4 * 4 = 16,
    // while 20 stay 20. A padTo of 1 changes nothing, as TGA rows have no padding.
    row.resize( ( row.size() + padTo - 1 ) / padTo * padTo, '\0' );
    return row;
}

std::string TgaFile( int bits, bool topDown )
{
    image_files::TgaHeader_s header;
    header.width = kWidth;
    header.height = kHeight;
    header.pixelDepth = bits;
    // Bit 5 of the descriptor tells the reader that the first stored row is the top one.
    header.descriptor = topDown ? 0x20 : 0;
    std::string body;
    // Picture rows count from the bottom, so a top-down file stores row 3 first. Both variants
    // hold the same picture and must give the same pixels when read.
    for ( int i = 0; i < kHeight; ++i )
        body += StoredRow( topDown ? kHeight - 1 - i : i, bits, 1 );
    return image_files::Tga( header, body );
}

std::string BmpFile( int bits )
{
    image_files::BmpHeader_s header;
    header.width = kWidth;
    header.height = kHeight;
    header.bitCount = bits;
    std::string body;
    // The height in the header is positive, which in a BMP means that the bottom row comes first,
    // matching the order of picture rows.
    for ( int y = 0; y < kHeight; ++y )
        body += StoredRow( y, bits, 4 );
    return image_files::Bmp( header, body );
}

// Googletest builds a new fixture object for each test, so the constructor writes the five files
// afresh and regions saved by one test do not carry over into another.
class RegionFiles : public RasterImageRegionTest
{
protected:
    RegionFiles()
    {
        // The depth in these names matters: the load test looks for "32" in the name to decide
        // whether alpha is expected. Files go into data-win32 but are asked for by their bare
        // names.
        Write( "data-win32/bottom32.tga", TgaFile( 32, false ) );
        Write( "data-win32/top32.tga", TgaFile( 32, true ) );
        Write( "data-win32/bottom24.tga", TgaFile( 24, false ) );
        Write( "data-win32/padded24.bmp", BmpFile( 24 ) );
        Write( "data-win32/plain32.bmp", BmpFile( 32 ) );
    }

    // The pixel at column x of row y of a 4-byte image.
    static std::vector<unsigned char> At( const RasterImage& image, int x, int y )
    {
        // Images loaded from 24-bit files also take four bytes per pixel in memory, so this works
        // for them too. The caller must keep x and y inside the image.
        const unsigned char* p = image.pixels() + ( std::size_t( y ) * image.width() + x ) * 4;
        return { p[0], p[1], p[2], p[3] };
    }
};

TEST_F( RegionFiles, LoadRegionReadsTheRectangleThePlacementNames )
{
    struct Case
    {
        const char* file;
        int x, y, width, height;
        bool flipY, flipX, percent;
        int left, bottom, expectedWidth, expectedHeight; // of the file's pixels read
    };
    // A flip moves the rectangle to the opposite side without mirroring its pixels: x 0 and width
    // 2 with flipX start at column 5 - 0 - 2 = 3. Percentages are resolved against the file's size
    // first, so 20, 25, 40, 50 become 1, 1, 2, 2, and both flips then give left 5 - 1 - 2 = 2 and
    // bottom 4 - 1 - 2 = 1.
    const Case cases[] = {
        { "bottom32.tga", 1, 1, 3, 2, false, false, false, 1, 1, 3, 2 },
        { "top32.tga", 1, 1, 3, 2, false, false, false, 1, 1, 3, 2 },
        { "bottom24.tga", 0, 0, 1, 1, true, false, false, 0, 3, 1, 1 },
        { "padded24.bmp", 1, 1, 3, 2, false, false, false, 1, 1, 3, 2 },
        { "plain32.bmp", 0, 0, 2, 4, false, true, false, 3, 0, 2, 4 },
        { "bottom32.tga", 40, 50, 60, 50, false, false, true, 2, 2, 3, 2 },
        { "padded24.bmp", 20, 25, 40, 50, true, true, true, 2, 1, 2, 2 },
        { "top32.tga", 0, 0, 5, 4, true, true, false, 0, 0, 5, 4 },
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( std::string( c.file ) + " " + std::to_string( c.x ) + "," + std::to_string( c.y ) );
        RasterImage image;
        ASSERT_EQ( image.loadRegion( c.file, c.x, c.y, c.width, c.height, c.flipY, c.flipX, c.percent ), 0 );
        const bool withAlpha = std::string( c.file ).find( "32" ) != std::string::npos;
        EXPECT_EQ( image.format(), withAlpha ? textures::ABGR32 : textures::BGR24 );
        // The size checks are fatal because the loops below index the pixels by the image's own
        // size and a mismatch would make their results meaningless.
        ASSERT_EQ( image.width(), c.expectedWidth );
        ASSERT_EQ( image.height(), c.expectedHeight );
        for ( int y = 0; y < image.height(); ++y )
            for ( int x = 0; x < image.width(); ++x )
            {
                std::vector<unsigned char> expected = Colour( c.left + x, c.bottom + y );
                if ( !withAlpha )
                    expected[3] = 255;
                EXPECT_EQ( At( image, x, y ), expected ) << x << "," << y;
            }
    }
}

TEST_F( RegionFiles, SaveRegionWritesTheImageLessItsBorderInPlace )
{
    struct Case
    {
        const char* file;
        int x, y, border;
        bool flipY, flipX, percent;
        int left, bottom, side; // of the square written
    };
    // The position places the whole 3 x 3 image, and the border is then left out on each side: at
    // 1, 0 with border 1, one pixel is written at 2, 1. With flipX, 40 % of 5 is column 2, which
    // turns into 5 - 2 - 3 = 0.
    const Case cases[] = {
        { "bottom32.tga", 1, 0, 1, false, false, false, 2, 1, 1 },
        { "top32.tga", 0, 0, 0, true, false, false, 0, 1, 3 },
        { "padded24.bmp", 40, 25, 0, false, true, true, 0, 1, 3 },
        { "plain32.bmp", 2, 1, 0, false, false, false, 2, 1, 3 },
        { "bottom24.tga", 0, 0, 1, false, false, false, 1, 1, 1 },
    };
    // Four different bytes, so that exchanged channels are noticed when the file is loaded again.
    const std::vector<unsigned char> paint = { 11, 22, 33, 44 };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( c.file );
        // The file is loaded before the region is saved, because pixels outside the square are
        // compared with this copy.
        RasterImage before;
        ASSERT_EQ( before.load( c.file ), 0 );
        RasterImage square;
        ASSERT_TRUE( square.make( 3, 3, textures::ABGR32 ) );
        for ( int i = 0; i < 9; ++i )
            std::copy( paint.begin(), paint.end(), square.pixels() + 4 * i );
        ASSERT_EQ( square.saveRegion( c.file, c.x, c.y, c.border, c.flipY, c.flipX, c.percent ), 0 );

        RasterImage after;
        ASSERT_EQ( after.load( c.file ), 0 );
        ASSERT_EQ( after.width(), kWidth );
        ASSERT_EQ( after.height(), kHeight );
        for ( int y = 0; y < kHeight; ++y )
            for ( int x = 0; x < kWidth; ++x )
            {
                const bool written =
                    x >= c.left && x < c.left + c.side && y >= c.bottom && y < c.bottom + c.side;
                std::vector<unsigned char> expected = written ? paint : At( before, x, y );
                // A 24-bit file has no room for the painted alpha of 44, so it loads back as 255.
                if ( written && after.format() == textures::BGR24 )
                    expected[3] = 255;
                EXPECT_EQ( At( after, x, y ), expected ) << x << "," << y;
            }
    }
}

TEST_F( RegionFiles, FilesAndRegionsThatCannotBeTakenAreRefused )
{
    image_files::TgaHeader_s compressed;
    compressed.imageType = 10;
    Write( "data-win32/compressed.tga", image_files::Tga( compressed, "\x81\x01\x02\x03\x04" ) );
    image_files::TgaHeader_s shallow;
    shallow.pixelDepth = 16;
    Write( "data-win32/shallow.tga", image_files::Tga( shallow, "\x01\x02" ) );
    image_files::BmpHeader_s indexed;
    indexed.bitCount = 8;
    indexed.paletteEntries = 256;
    // The body is a palette of 256 entries of four bytes, then the single 1-byte row padded to 4.
    Write( "data-win32/indexed.bmp", image_files::Bmp( indexed, std::string( 1024 + 4, '\0' ) ) );

    struct Case
    {
        const char* file;
        int x, y, width, height;
        int result;
    };
    // Regions must lie wholly inside the file and are not trimmed: 4 + 2 passes the width of 5,
    // and 3 + 2 the height of 4. INT_MAX checks that the bounds test survives a sum of x and width
    // that does not fit in an int. An unsupported extension gives -100 even though no such file
    // was written, and -1 covers both the missing and the compressed file.
    const Case cases[] = {
        { "bottom32.tga", 4, 0, 2, 1, -8 },       { "bottom32.tga", -1, 0, 1, 1, -8 },
        { "padded24.bmp", 0, 0, 0, 1, -8 },       { "padded24.bmp", 0, 3, 1, 2, -8 },
        { "compressed.tga", 0, 0, 1, 1, -1 },     { "shallow.tga", 0, 0, 1, 1, -6 },
        { "indexed.bmp", 0, 0, 1, 1, -7 },        { "missing.tga", 0, 0, 1, 1, -1 },
        { "picture.png", 0, 0, 1, 1, -100 },      { "", 0, 0, 1, 1, -3 },
        { "bottom32.tga", INT_MAX, 0, 1, 1, -8 },
    };
    RasterImage pixel;
    ASSERT_TRUE( pixel.make( 1, 1, textures::ABGR32 ) );
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( std::string( c.file ) + " " + std::to_string( c.x ) + "," + std::to_string( c.y ) );
        RasterImage image;
        EXPECT_EQ( image.loadRegion( c.file, c.x, c.y, c.width, c.height, false, false, false ), c.result );
        EXPECT_TRUE( image.empty() );
        // The image to save is 1 x 1, so a case can be repeated for saveRegion when its region has
        // that size too. Both directions must then refuse with the same code.
        if ( c.width == 1 && c.height == 1 )
        {
            EXPECT_EQ( pixel.saveRegion( c.file, c.x, c.y, 0, false, false, false ), c.result );
        }
    }
    // A border that leaves nothing, and an empty image.
    EXPECT_EQ( pixel.saveRegion( "bottom32.tga", 0, 0, 1, false, false, false ), -8 );
    EXPECT_EQ( RasterImage().saveRegion( "bottom32.tga", 0, 0, 0, false, false, false ), -8 );
}

} // namespace
