// Float images: arithmetic, conversion to and from raster images, the Gaussian blur and
// convolution, and normal and gradient maps of height fields.

#include "ImageFiles.h"

#include "render/textures/Image.h"
#include "render/textures/RasterImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using math::v4;
using processing::Image;
using textures::RasterImage;

// Compares the four components one by one with EXPECT_NEAR, which records a failure and goes on,
// so a wrong pixel shows every component that is off. The label tells apart calls that would
// otherwise report the same line.
void ExpectNear( v4 a, v4 b, float tolerance, const char* what )
{
    EXPECT_NEAR( a.x, b.x, tolerance ) << what;
    EXPECT_NEAR( a.y, b.y, tolerance ) << what;
    EXPECT_NEAR( a.z, b.z, tolerance ) << what;
    EXPECT_NEAR( a.w, b.w, tolerance ) << what;
}

TEST( FloatImage, PixelArithmetic )
{
    Image<float> values( 3, 1 );
    values.at( 0, 0 ) = -0.5f;
    values.at( 1, 0 ) = 0.25f;
    values.at( 2, 0 ) = 3.0f;
    EXPECT_EQ( values.min(), -0.5f );
    EXPECT_EQ( values.max(), 3.0f );
    values.clamp( 0.0f, 1.0f );
    EXPECT_EQ( values.at( 0, 0 ), 0.0f );
    EXPECT_EQ( values.at( 1, 0 ), 0.25f );
    EXPECT_EQ( values.at( 2, 0 ), 1.0f );
    EXPECT_EQ( Image<float>().max(), 0.0f ); // empty

    Image<v4> colours( 1, 1 );
    colours.at( 0, 0 ) = { 1, 2, 3, 4 };
    // Worked through, 1^2 = 1, 2^1 = 2, 3^0 = 1 and 4^0.5 = 2. The pixel is changed in place, so
    // the next step starts from { 1, 2, 1, 2 }.
    colours.pow( v4{ 2, 1, 0, 0.5f } ); // one power per component
    ExpectNear( colours.at( 0, 0 ), { 1, 2, 1, 2 }, 1e-6f, "pow" );
    // Expected result per component is 1 - exp( -value * exposure ). The exposure of 0 in x must
    // give exactly black, while y and w hold 2 and z holds 1 from the power step.
    colours.expose( v4{ 0, 1, 1, 1 } );
    ExpectNear( colours.at( 0, 0 ),
                { 0, 1 - std::exp( -2.0f ), 1 - std::exp( -1.0f ), 1 - std::exp( -2.0f ) }, 1e-6f, "expose" );
    Image<float> grey;
    // The pixel is set again because the power and exposure steps overwrote it.
    colours.at( 0, 0 ) = { 1, 2, 3, 4 };
    // Weights that are powers of ten make the sum show which component met which weight: 1 * 1 + 2
    // * 10 + 3 * 100 + 4 * 1000 = 4321.
    colours.luminance( grey, v4{ 1, 10, 100, 1000 } );
    EXPECT_EQ( grey.at( 0, 0 ), 4321.0f );

    Image<math::v2> vectors( 1, 1 );
    vectors.at( 0, 0 ) = { -1, 2 };
    // A quarter turn of (-1, 2) is (2, 1) or (-2, -1), depending on the direction. Taking the
    // absolute value afterwards makes both (2, 1), so the direction of the turn is not fixed here.
    vectors.perp();
    vectors.abs();
    EXPECT_EQ( vectors.at( 0, 0 ).x, 2.0f );
    EXPECT_EQ( vectors.at( 0, 0 ).y, 1.0f );

    Image<float> noise( 64, 1 );
    noise.noise();
    EXPECT_GE( noise.min(), 0.0f );
    EXPECT_LE( noise.max(), 1.0f );
    // The strict comparison rules out a constant fill, which would pass the two range checks
    // above.
    EXPECT_LT( noise.min(), noise.max() );
}

TEST( FloatImage, RasterConversionRoundTrip )
{
    RasterImage raster;
    ASSERT_TRUE( raster.make( 16, 16, textures::ABGR32 ) );
    // The 1024 bytes run through 0 to 255 four times, so every byte value has to survive the trip
    // to float and back unchanged.
    for ( std::size_t i = 0; i < raster.pixelByteCount(); ++i )
        raster.pixels()[i] = static_cast<unsigned char>( i );
    Image<v4> image;
    ASSERT_TRUE( image.convertFrom( raster, processing::CONVERT_ALL ) );
    RasterImage back;
    image.convertTo( back );
    EXPECT_EQ( back.format(), textures::ABGR32 );
    EXPECT_EQ( std::vector<unsigned char>( back.pixels(), back.pixels() + back.pixelByteCount() ),
               std::vector<unsigned char>( raster.pixels(), raster.pixels() + raster.pixelByteCount() ) );

    // Byte 1 is 51, and 51 / 255 = 0.2, the value expected in all four components after the
    // one-channel conversion. The other bytes differ from it, so picking the wrong channel is
    // noticed.
    const unsigned char pixel[] = { 255, 51, 0, 102 };
    std::copy( pixel, pixel + 4, raster.pixels() );
    ASSERT_TRUE( image.convertFrom( raster, processing::CONVERT_CHANNEL1 ) ); // byte 1 everywhere
    ExpectNear( image.at( 0, 0 ), { 0.2f, 0.2f, 0.2f, 0.2f }, 1e-6f, "one channel" );
    ASSERT_TRUE( image.convertFrom( raster, processing::CONVERT_LUMINANCE ) );
    // The weights already contain the division by 255: 0.001172157 * 255 is about 0.299 for red
    // and 0.0023003924 * 255 about 0.587 for green. Blue adds nothing because its byte is 0.
    const float luminance = 255 * 0.001172157f + 51 * 0.0023003924f;
    ExpectNear( image.at( 0, 0 ), { luminance, luminance, luminance, luminance }, 1e-6f, "luminance" );

    image.allocate( 1, 1 );
    image.at( 0, 0 ) = { 1.5f, -0.2f, 0.5f, 1.0f };
    image.convertTo( raster );
    // Values outside 0 to 1 are clamped, so 1.5 gives 255 and -0.2 gives 0. The scaled value is
    // cut off rather than rounded: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ( std::vector<unsigned char>( raster.pixels(), raster.pixels() + 4 ),
               ( std::vector<unsigned char>{ 255, 0, 127, 255 } ) );

    ASSERT_TRUE( raster.make( 2, 2, textures::ABGR16 ) );
    EXPECT_FALSE( image.convertFrom( raster, processing::CONVERT_ALL ) ); // needs 4 bytes per pixel
    // The refused raster is 2 wide, so a width of 1 shows that the image kept its earlier size
    // when the conversion failed.
    EXPECT_EQ( image.width(), 1 );
}

using FloatImageFiles = DataFolderTest;

TEST_F( FloatImageFiles, ConvertToPaletteImagesAndSave )
{
    Image<float> values( 3, 1 );
    values.at( 0, 0 ) = 0.5f;
    values.at( 1, 0 ) = -1.0f;
    values.at( 2, 0 ) = 2.0f;
    RasterImage raster;
    // At 8 bits the pixel is the palette index, clamped and cut off in the same way: 0.5 gives
    // 127, -1 gives 0 and 2 gives 255.
    values.convertTo( raster, 8 );
    EXPECT_EQ( raster.format(), textures::ABGR32_8IDX );
    EXPECT_EQ( std::vector<unsigned char>( raster.pixels(), raster.pixels() + 3 ),
               ( std::vector<unsigned char>{ 127, 0, 255 } ) );
    // Palette entries take four bytes, so this is the last byte of entry 200. It must equal the
    // index.
    EXPECT_EQ( raster.palette()[4 * 200 + 3], 200 );
    // At 4 bits the scale is 15: 0.5 * 15 = 7.5 becomes 7, -1 becomes 0 and 2 becomes 15. The
    // first pixel of a pair goes in the low nibble, and the third pixel starts a second byte.
    values.convertTo( raster, 4 );
    EXPECT_EQ( raster.format(), textures::ABGR32_4IDX );
    EXPECT_EQ( std::vector<unsigned char>( raster.pixels(), raster.pixels() + 2 ),
               ( std::vector<unsigned char>{ 0x07, 0x0f } ) ); // 7 and 0 packed, then 15
    // Palette steps are 16 per index at this depth, so the brightest entry is 15 * 16 = 240 and
    // not 255.
    EXPECT_EQ( raster.palette()[4 * 15], 240 );

    ASSERT_TRUE( values.save8( "/apphome/grey.bmp", 8 ) );
    RasterImage loaded;
    ASSERT_EQ( loaded.load( "/apphome/grey.bmp" ), 0 );
    EXPECT_EQ( loaded.format(), textures::ABGR32_8IDX );
    EXPECT_EQ( loaded.pixels()[0], 127 );
    EXPECT_FALSE( values.save8( "/apphome/grey.bmp", 16 ) );
    Image<v4> colours( 1, 1 );
    colours.at( 0, 0 ) = { 1.0f, 0.0f, 0.5f, 1.0f };
    ASSERT_TRUE( colours.save8( "/apphome/colour.tga" ) );
    ASSERT_EQ( loaded.load( "/apphome/colour.tga" ), 0 );
    EXPECT_EQ( std::vector<unsigned char>( loaded.pixels(), loaded.pixels() + 4 ),
               ( std::vector<unsigned char>{ 255, 0, 127, 255 } ) );
    EXPECT_FALSE( Image<float>().save8( "/apphome/empty.bmp", 8 ) );
}

// The blur must match the direct convolution with the full filter, inside the image and where the
// filter reaches past its edges.
TEST( FloatImage, GaussianBlurMatchesTheFullFilter )
{
    // An odd side gives the image a true centre pixel, at column and row 10.
    const int side = 21;
    for ( const float sigma : { 0.1f, 0.5f } )
    {
        Image<v4> impulse( side, side );
        for ( int y = 0; y < side; ++y )
            for ( int x = 0; x < side; ++x )
                impulse.at( x, y ) = v4{ float( ( x * 7 + y * 3 ) % 5 == 0 ), 0, 0, 0 };
        // The pattern fills x alone; this adds a single lit pixel in y, z and w. Those components
        // therefore show the bare filter shape, while x tests overlapping contributions and the
        // borders.
        impulse.at( side / 2, side / 2 ) = { 1, 1, 1, 1 };

        Image<v4> direct = impulse;
        Image<float> filter;
        // Radius in pixels at which the Gaussian has dropped to 1 % of its peak, with sigma given
        // as a fraction of the side. Sigma 0.1 gives 6.37, cut to 6; sigma 0.5 gives 31.87, cut to
        // 31, so that filter is 63 wide and overhangs the 21-pixel image everywhere.
        const int r = int( std::sqrt( -2.0f * sigma * sigma * std::log( 0.01f ) ) * side );
        processing::MakeGaussianFilter( filter, r, sigma, float( side ) );
        ASSERT_EQ( filter.width(), 2 * r + 1 );
        direct.convolve( filter, true );

        Image<v4> blurred = impulse;
        blurred.gaussianBlur( sigma );
        for ( int y = 0; y < side; ++y )
            for ( int x = 0; x < side; ++x )
                ExpectNear( blurred.at( x, y ), direct.at( x, y ), 2e-5f, sigma < 0.2f ? "small" : "wide" );
    }

    Image<v4> impulse( 21, 21 );
    for ( int i = 0; i < 21 * 21; ++i )
        impulse.data()[i] = {};
    // The filter of radius 6 around (10, 10) covers columns and rows 4 to 16. Nothing is lost at a
    // border, and the corner pixel must stay exactly 0.
    impulse.at( 10, 10 ) = { 1, 1, 1, 1 };
    impulse.gaussianBlur( 0.1f ); // radius 6: the whole filter fits, so the total is kept
    float total = 0.0f;
    for ( int i = 0; i < 21 * 21; ++i )
        total += impulse.data()[i].y;
    EXPECT_NEAR( total, 1.0f, 1e-5f );
    EXPECT_GT( impulse.at( 10, 10 ).x, impulse.at( 11, 10 ).x );
    EXPECT_FLOAT_EQ( impulse.at( 11, 10 ).x, impulse.at( 10, 9 ).x ); // symmetric
    EXPECT_EQ( impulse.at( 0, 0 ).x, 0.0f );

    Image<v4> copy = impulse;
    // A sigma of 0 must leave the image as it was, although the Gaussian's exponent divides by
    // sigma squared.
    copy.gaussianBlur( 0.0f );
    EXPECT_EQ( copy.at( 10, 10 ).x, impulse.at( 10, 10 ).x );
}

TEST( FloatImage, ConvolveClampsToTheEdges )
{
    Image<v4> row( 3, 1 );
    row.at( 0, 0 ) = { 1, 0, 0, 0 };
    row.at( 1, 0 ) = { 2, 0, 0, 0 };
    row.at( 2, 0 ) = { 3, 0, 0, 0 };
    Image<float> kernel( 3, 1 );
    kernel.at( 0, 0 ) = 0.0f;
    kernel.at( 1, 0 ) = 0.0f;
    // The kernel is applied without mirroring: its right entry weighs the right neighbour. The
    // first pixel becomes 2 * 2 = 4; a mirrored kernel would read the repeated left edge and give
    // 2.
    kernel.at( 2, 0 ) = 2.0f; // the right neighbour, twice
    Image<v4> raw = row;
    raw.convolve( kernel, false );
    EXPECT_EQ( raw.at( 0, 0 ).x, 4.0f );
    EXPECT_EQ( raw.at( 2, 0 ).x, 6.0f ); // the edge pixel repeats
    // With true the result is divided by the kernel's sum, here 2, so the first pixel is 4 / 2 =
    // 2.
    row.convolve( kernel, true );
    EXPECT_EQ( row.at( 0, 0 ).x, 2.0f );

    Image<float> filter;
    processing::MakeGaussianFilter( filter, 1, 0.5f, 1.0f );
    EXPECT_NEAR( filter.at( 1, 1 ), 2.0f / float( M_PI ), 1e-6f ); // 1 / (2 sigma^2) / pi
    // One pixel off the centre is a distance of 1 because the last argument, the side length, is
    // 1. The factor is exp( -1 / ( 2 * 0.25 ) ) = exp( -2 ).
    EXPECT_NEAR( filter.at( 2, 1 ), std::exp( -2.0f ) * 2.0f / float( M_PI ), 1e-6f );
}

TEST( FloatImage, NormalAndGradientMaps )
{
    const int width = 5;
    const int height = 4;
    Image<float> ramp( width, height );
    Image<float> flat( width, height );
    for ( int y = 0; y < height; ++y )
        for ( int x = 0; x < width; ++x )
        {
            ramp.at( x, y ) = float( x ) / float( width - 1 );
            flat.at( x, y ) = 1.0f;
        }

    Image<v4> normals;
    // Neighbours two columns apart differ by 2 / 4 = 0.5, and the scale of 4 makes that 2, taken
    // as left minus right. With z fixed at 2, the vector (-2, 0, 2) normalises to (-half, 0,
    // half).
    processing::CalcNormalMap( normals, ramp, float( width - 1 ) ); // dx = -2 inside
    const float half = std::sqrt( 0.5f );
    ExpectNear( normals.at( 2, 1 ), { -half, 0, half, 0 }, 1e-6f, "ramp" );
    processing::CalcNormalMap( normals, flat, 1.0f );
    ExpectNear( normals.at( 2, 1 ), { 0, 0, 1, 0 }, 1e-6f, "flat inside" );
    const float edge = 1.0f / std::sqrt( 5.0f ); // outside counts as 0: dx = -1 at the left edge
    ExpectNear( normals.at( 0, 1 ), { -edge, 0, 2 * edge, 0 }, 1e-6f, "flat edge" );

    Image<math::v3> gradients;
    // No scale is passed, yet the expected vector is that of a slope of 1: the ramp's whole rise
    // over the image's width. Row 0 is read so that the upper or lower border is involved as well
    // as the side ones.
    processing::CalcGradients2D( gradients, ramp );
    for ( const int x : { 0, 2, width - 1 } ) // mirrored neighbours keep the slope at the border
    {
        const math::v3 g = gradients.at( x, 0 );
        EXPECT_NEAR( g.x, -half, 1e-6f ) << x;
        EXPECT_NEAR( g.y, 0.0f, 1e-6f ) << x;
        EXPECT_NEAR( g.z, half, 1e-6f ) << x;
    }
    // A single row has no second row to subtract, so a division by the number of row steps would
    // be 0 / 0. The result must be a plain 0 in z and not NaN in x.
    Image<float> line( 3, 1 );
    line.at( 0, 0 ) = line.at( 1, 0 ) = line.at( 2, 0 ) = 0.0f;
    processing::CalcGradients2D( gradients, line ); // one row: no vertical difference
    EXPECT_EQ( gradients.at( 1, 0 ).z, 0.0f );
    EXPECT_FALSE( std::isnan( gradients.at( 1, 0 ).x ) );
}

} // namespace
