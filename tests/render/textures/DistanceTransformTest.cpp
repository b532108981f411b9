// The 7 x 7 dead-reckoning distance transform against an exact brute-force transform, and the
// conversion of read-back pictures into encoded cells and user bytes.

#include "render/textures/DistanceTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{

using processing::Image;
namespace dt = processing::DistanceTransform;

// A 7 x 7 window reaches 3 pixels from its centre. Interior pixel (x, y) therefore lies at (x + 3,
// y + 3) in the images.
constexpr int kBorder = 3;

// A picture of width x height interior pixels, 1 where inside(x, y), with a border-fixed margin.
Image<float> MakeInput( int width, int height, const std::function<bool( int, int )>& inside )
{
    Image<float> image( width + 2 * kBorder, height + 2 * kBorder );
    for ( int y = 0; y < height; ++y )
        for ( int x = 0; x < width; ++x )
            image.at( x + kBorder, y + kBorder ) = inside( x, y ) ? 1.0f : 0.0f;
    // The margin has to be set before the image is used, since ExactDistance looks for boundary
    // pixels there too.
    dt::_7x7::BorderFix( image );
    return image;
}

// Signed distance to the nearest pixel that differs from one of its four neighbours.
float ExactDistance( const Image<float>& in, int x, int y )
{
    // Without any boundary pixel this stays infinite, so the function suits only pictures that
    // have one.
    float best = std::numeric_limits<float>::infinity();
    // Leaves out the outermost pixels, whose neighbours would lie outside the image.
    for ( int by = 1; by < in.height() - 1; ++by )
        for ( int bx = 1; bx < in.width() - 1; ++bx )
        {
            const float v = in.at( bx, by );
            if ( v == in.at( bx - 1, by ) && v == in.at( bx + 1, by ) && v == in.at( bx, by - 1 ) &&
                 v == in.at( bx, by + 1 ) )
                continue;
            // Pixels on both sides of an edge pass the test above, so the distance is 0 on either
            // side and not half a pixel.
            best = std::min( best, std::hypot( float( bx - x ), float( by - y ) ) );
        }
    // Negating a zero distance gives -0, which keeps the sign of an outside pixel even on the
    // boundary.
    return in.at( x, y ) != 0.0f ? best : -best;
}

// On these pictures the propagated boundary points are the nearest ones.
TEST( DistanceTransform, DeadReckoningMatchesExactDistances )
{
    struct Case
    {
        const char* name;
        std::function<bool( int, int )> inside;
    };
    const Case cases[] = {
        { "half-plane", []( int x, int ) { return x < 13; } },
        { "slanted half-plane", []( int x, int y ) { return 2 * x + y < 40; } },
        { "disc", []( int x, int y ) { return ( x - 15 ) * ( x - 15 ) + ( y - 12 ) * ( y - 12 ) <= 49; } },
        { "two rectangles", []( int x, int y ) { return ( x < 6 && y < 6 ) || ( x > 20 && y > 15 ); } },
        { "scattered dots", []( int x, int y ) { return ( x * 7919 + y * 104729 ) % 97 == 0; } },
        { "three far dots", []( int x, int y )
          { return ( x == 2 && y == 3 ) || ( x == 27 && y == 5 ) || ( x == 11 && y == 22 ); } },
        { "thin diagonal", []( int x, int y ) { return 3 * x == 4 * y + 1; } },
    };
    for ( const Case& c : cases )
    {
        const Image<float> in = MakeInput( 30, 24, c.inside );
        Image<float> out;
        dt::_7x7::DeadReckoning( out, in );
        ASSERT_EQ( out.width(), in.width() ) << c.name;
        ASSERT_EQ( out.height(), in.height() ) << c.name;
        for ( int y = kBorder; y < in.height() - kBorder; ++y )
            for ( int x = kBorder; x < in.width() - kBorder; ++x )
            {
                const float exact = ExactDistance( in, x, y );
                EXPECT_NEAR( out.at( x, y ), exact, 1e-5f ) << c.name << " at " << x << ", " << y;
                // EXPECT_NEAR treats +0 and -0 as equal, so the sign is checked on its own.
                EXPECT_EQ( std::signbit( out.at( x, y ) ), in.at( x, y ) == 0.0f ) << c.name;
            }
    }
}

TEST( DistanceTransform, OnePixelLineIsBoundaryOnBothSides )
{
    const Image<float> in = MakeInput( 15, 9, []( int x, int ) { return x == 7; } );
    Image<float> out;
    dt::_7x7::DeadReckoning( out, in );
    for ( int y = kBorder; y < in.height() - kBorder; ++y )
    {
        EXPECT_EQ( out.at( 7 + kBorder, y ), 0.0f );
        EXPECT_FALSE( std::signbit( out.at( 7 + kBorder, y ) ) ) << "the line reads +0";
        EXPECT_EQ( out.at( 6 + kBorder, y ), 0.0f );
        EXPECT_TRUE( std::signbit( out.at( 6 + kBorder, y ) ) ) << "free boundary pixels read -0";
        // Columns 6, 7 and 8 are boundary. Column 2 is 4 away from column 6, and column 12 is 4
        // away from column 8.
        EXPECT_FLOAT_EQ( out.at( 2 + kBorder, y ), -4.0f );
        EXPECT_FLOAT_EQ( out.at( 12 + kBorder, y ), -4.0f );
    }
}

TEST( DistanceTransform, PicturesWithoutBoundary )
{
    Image<float> out;
    dt::_7x7::DeadReckoning( out, MakeInput( 8, 8, []( int, int ) { return false; } ) );
    // With no boundary to measure from, an empty picture reads -1000000 throughout, while a full
    // one reads 0 and no large positive number.
    EXPECT_EQ( out.min(), -1000000.0f );
    EXPECT_EQ( out.max(), -1000000.0f );
    dt::_7x7::DeadReckoning( out, MakeInput( 8, 8, []( int, int ) { return true; } ) );
    EXPECT_EQ( out.min(), 0.0f );
    EXPECT_EQ( out.max(), 0.0f );
    // A width of 6 is used up by two margins of 3. The output still holds the previous result and
    // must come back empty.
    dt::_7x7::DeadReckoning( out, Image<float>( 6, 20 ) );
    EXPECT_TRUE( out.empty() ) << "too small for the border";
}

// Read-back pictures of 4 bytes per pixel, rows bottom first.
struct Picture
{
    int width;
    int height;
    std::vector<unsigned char> bytes;

    // The vector starts zeroed, so a new picture has nothing drawn in it.
    Picture( int w, int h ) : width( w ), height( h ), bytes( std::size_t( w ) * std::size_t( h ) * 4 ) {}
    unsigned char* at( int x, int y ) { return &bytes[4 * ( std::size_t( x ) + std::size_t( y ) * width )]; }
    // Sets the first byte of each pixel only; the other three keep their values.
    void fill( const std::function<bool( int, int )>& inside )
    {
        for ( int y = 0; y < height; ++y )
            for ( int x = 0; x < width; ++x )
                at( x, y )[0] = inside( x, y ) ? 255 : 0;
    }
};

// One value per cell, row by row: cell (i, j) is at i + j * width.
struct Cells
{
    int width;
    std::vector<float> values;
    float operator()( int i, int j ) const { return values[std::size_t( i + j * width )]; }
};

// Turns blocks of n x n pixels into one cell each, so the picture's sides should be multiples of
// n. If given, userData needs room for one byte per cell.
Cells Generate( const Picture& picture, int n, dt::CellEncoding encoding, unsigned char* userData = nullptr )
{
    const int width = picture.width / n;
    const int height = picture.height / n;
    // Encoded values lie in 0 .. 255, so a cell still at -1 was not delivered.
    Cells cells{ width, std::vector<float>( std::size_t( width * height ), -1.0f ) };
    EXPECT_TRUE( dt::CellsFromPixels(
        picture.bytes.data(), n, width, height, encoding,
        [&]( int i, int j, float v ) { cells.values[std::size_t( i + j * width )] = v; }, userData ) );
    return cells;
}

// A cell's value is its distance in cells times the first number plus the second. With 4 and 128
// the byte range covers -32 to 31.75 cells, as (255 - 128) / 4 = 31.75.
constexpr dt::CellEncoding kByteEncoding{ 4.0f, 128.0f };
// A factor of 1 lets the tests read the distance directly as the value minus 128.
constexpr dt::CellEncoding kPlainEncoding{ 1.0f, 128.0f };

TEST( DistanceTransformCells, LeftHalfGrowsOneCellPerCell )
{
    Picture picture( 32, 32 );
    picture.fill( []( int x, int ) { return x < 16; } );
    const Cells cells = Generate( picture, 4, kPlainEncoding );
    for ( int j = 0; j < 8; ++j )
        for ( int i = 0; i < 8; ++i )
        {
            // Pixel columns 15 and 16 are the boundary; a block's mean distance over 4 pixels per cell.
            const float expected = i < 4 ? ( 13.5f - 4.0f * i ) / 4.0f : ( 14.5f - 4.0f * i ) / 4.0f;
            // Cell 0 covers columns 0 to 3 at distances 15, 14, 13 and 12, a mean of 13.5 pixels
            // or 3.375 cells, so it reads 131.375. Cell 4 covers distances 0 to -3, a mean of -1.5
            // pixels, and reads 127.625.
            EXPECT_NEAR( cells( i, j ), 128.0f + expected, 1e-4f ) << i << ", " << j;
        }
}

TEST( DistanceTransformCells, OneSampleCellsArePixelDistances )
{
    Picture picture( 20, 14 );
    picture.fill( []( int x, int y ) { return ( x - 9 ) * ( x - 9 ) + ( y - 6 ) * ( y - 6 ) <= 16; } );
    // With one pixel per cell there is nothing to average and the division is by 1, so the results
    // can be compared exactly with the transform itself.
    const Cells cells = Generate( picture, 1, kPlainEncoding );
    const Image<float> in = MakeInput( 20, 14, [&]( int x, int y ) { return picture.at( x, y )[0] != 0; } );
    Image<float> out;
    dt::_7x7::DeadReckoning( out, in );
    for ( int y = 0; y < 14; ++y )
        for ( int x = 0; x < 20; ++x )
            EXPECT_EQ( cells( x, y ), 128.0f + out.at( x + kBorder, y + kBorder ) ) << x << ", " << y;
}

TEST( DistanceTransformCells, ByteEncodingClampsAndEmptyPictures )
{
    Picture wide( 200, 8 );
    wide.fill( []( int x, int ) { return x < 100; } );
    // Columns 99 and 100 are the boundary. Column 0 gives 128 + 4 x 99 = 524 and is cut to 255;
    // column 199 gives 128 - 4 x 99 = -268 and is cut to 0. Column 92 lies 7 inside and reads 156.
    const Cells cells = Generate( wide, 1, kByteEncoding );
    EXPECT_EQ( cells( 0, 0 ), 255.0f ) << "beyond +31.75 cells";
    EXPECT_EQ( cells( 199, 0 ), 0.0f ) << "below -32 cells";
    EXPECT_EQ( cells( 99, 0 ), 128.0f );
    EXPECT_EQ( cells( 92, 0 ), 128.0f + 4.0f * 7.0f );

    Picture empty( 16, 8 );
    // The transform's -1000000 ends far below the range and is cut to 0, whereas the full
    // picture's distance of 0 gives the offset 128.
    for ( float v : Generate( empty, 4, kByteEncoding ).values )
        EXPECT_EQ( v, 0.0f ) << "no wall";
    Picture full( 16, 8 );
    full.fill( []( int, int ) { return true; } );
    for ( float v : Generate( full, 4, kByteEncoding ).values )
        EXPECT_EQ( v, 128.0f ) << "all wall";

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN must become 0, although it compares false with both limits. The value 17.25 passes
    // unchanged, which shows that clamping does not round.
    const std::pair<float, float> clamps[] = { { nan, 0.0f },      { -inf, 0.0f },     { -0.5f, 0.0f },
                                               { 17.25f, 17.25f }, { 255.0f, 255.0f }, { 300.0f, 255.0f },
                                               { inf, 255.0f } };
    for ( auto [in, expected] : clamps )
        EXPECT_EQ( dt::ClampCellValue( in ), expected ) << in;
}

TEST( DistanceTransformCells, AnyByteMarksWallAndGreenCentreGivesUserByte )
{
    // Two cells of 4 x 4 pixels. The first block is drawn in green alone, so a test of the first
    // byte only would miss it.
    Picture picture( 8, 4 );
    for ( int y = 0; y < 4; ++y )
        for ( int x = 0; x < 4; ++x )
            picture.at( x, y )[1] = 204;
    // The centre of a block is its pixel (n / 2, n / 2), here (2, 2), and (4 + 2, 2) for the
    // second. A 7 amid 204s shows that the user byte comes from that one pixel and is no average.
    picture.at( 2, 2 )[1] = 7;   // centre of cell 0
    picture.at( 6, 2 )[1] = 204; // centre of cell 1, the only pixel of its block drawn
    picture.at( 7, 3 )[3] = 1;   // alpha alone is drawn too
    // Starting at 99, a value absent from the picture, reveals a user byte that was not written.
    unsigned char userData[2] = { 99, 99 };
    const Cells cells = Generate( picture, 4, kPlainEncoding, userData );
    EXPECT_EQ( userData[0], 7 );
    EXPECT_EQ( userData[1], 204 );
    EXPECT_GT( cells( 0, 0 ), 128.0f ) << "a green-only block is wall";
}

TEST( DistanceTransformCells, RefusesEmptySizes )
{
    const unsigned char pixel[4] = {};
    // A refused call must not deliver any cell. The valid 1 x 1 call at the end proves that the
    // counter works and that null user data is accepted.
    int calls = 0;
    auto count = [&]( int, int, float ) { ++calls; };
    EXPECT_FALSE( dt::CellsFromPixels( pixel, 0, 1, 1, kByteEncoding, count, nullptr ) );
    EXPECT_FALSE( dt::CellsFromPixels( pixel, 1, 0, 1, kByteEncoding, count, nullptr ) );
    EXPECT_FALSE( dt::CellsFromPixels( pixel, 1, 1, -1, kByteEncoding, count, nullptr ) );
    EXPECT_EQ( calls, 0 );
    EXPECT_TRUE( dt::CellsFromPixels( pixel, 1, 1, 1, kByteEncoding, count, nullptr ) );
    EXPECT_EQ( calls, 1 );
}

} // namespace
