// The stones picture of a wall layer, computed over plain byte buffers.

#include "terrain/Stones.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{

struct Picture
{
    int width;
    int height;
    std::vector<uint8_t> bytes;

    Picture( int w, int h ) : width( w ), height( h ), bytes( std::size_t( w ) * std::size_t( h ) * 4, 0 ) {}

    uint8_t* at( int x, int y )
    {
        return &bytes[( std::size_t( y ) * std::size_t( width ) + std::size_t( x ) ) * 4];
    }
    void wall( int x, int y, uint8_t red = 200, uint8_t green = 7 )
    {
        at( x, y )[0] = red;
        at( x, y )[1] = green;
    }
    Picture stones() const
    {
        Picture out( width, height );
        fluidtest::ComputeStones( bytes.data(), width, height, out.bytes.data() );
        return out;
    }
};

// Red and green of the texel: the offset to the stone's centre, plus 128.
std::pair<int, int> Offset( Picture& picture, int x, int y )
{
    return { picture.at( x, y )[0], picture.at( x, y )[1] };
}

TEST( StonesTest, BlobTexelsPointAtTheirCentreAndKeepTheLayerBytes )
{
    Picture layer( 32, 32 );
    for ( int y = 19; y <= 21; ++y )
        for ( int x = 9; x <= 11; ++x )
            layer.wall( x, y, uint8_t( 100 + x ), uint8_t( y ) );
    Picture stones = layer.stones();
    EXPECT_EQ( Offset( stones, 9, 19 ), std::make_pair( 129, 129 ) );
    EXPECT_EQ( Offset( stones, 10, 20 ), std::make_pair( 128, 128 ) );
    EXPECT_EQ( Offset( stones, 11, 21 ), std::make_pair( 127, 127 ) );
    EXPECT_EQ( Offset( stones, 11, 19 ), std::make_pair( 127, 129 ) );
    EXPECT_EQ( stones.at( 11, 19 )[2], 111 );
    EXPECT_EQ( stones.at( 11, 19 )[3], 19 );
    int walls = 0;
    for ( int y = 0; y < 32; ++y )
        for ( int x = 0; x < 32; ++x )
        {
            const uint8_t* texel = stones.at( x, y );
            const bool inBlob = x >= 9 && x <= 11 && y >= 19 && y <= 21;
            walls += inBlob ? 1 : 0;
            if ( !inBlob )
            {
                EXPECT_EQ( texel[0] | texel[1] | texel[2] | texel[3], 0 ) << x << "," << y;
            }
        }
    EXPECT_EQ( walls, 9 );
}

TEST( StonesTest, TexelsWithoutRedAreNotStonesWhateverTheirOtherBytes )
{
    Picture layer( 4, 4 );
    layer.at( 1, 1 )[1] = 255;
    layer.at( 1, 1 )[3] = 255;
    layer.wall( 2, 2 );
    Picture stones = layer.stones();
    EXPECT_EQ( stones.at( 1, 1 )[0] | stones.at( 1, 1 )[1] | stones.at( 1, 1 )[3], 0 );
    // A lone texel is its own centre.
    EXPECT_EQ( Offset( stones, 2, 2 ), std::make_pair( 128, 128 ) );
}

TEST( StonesTest, StonesContinueAcrossTheEdges )
{
    // Columns 14, 15 and 0, 1 of row 3 form one stone of unwrapped x 14 .. 17: centre 15.
    Picture layer( 16, 8 );
    for ( int x : { 14, 15, 0, 1 } )
        layer.wall( x, 3 );
    // A second stone that touches the top and bottom rows: unwrapped y from -1 to 0 when found
    // from row 0, centre -1 / 2 = 0 (truncated).
    layer.wall( 8, 0 );
    layer.wall( 8, 7 );
    Picture stones = layer.stones();
    // Found at (0, 3): unwrapped -2 .. 1, centre (-2 + 1) / 2 = 0.
    EXPECT_EQ( Offset( stones, 14, 3 ), std::make_pair( 130, 128 ) );
    EXPECT_EQ( Offset( stones, 15, 3 ), std::make_pair( 129, 128 ) );
    EXPECT_EQ( Offset( stones, 0, 3 ), std::make_pair( 128, 128 ) );
    EXPECT_EQ( Offset( stones, 1, 3 ), std::make_pair( 127, 128 ) );
    EXPECT_EQ( Offset( stones, 8, 0 ), std::make_pair( 128, 128 ) );
    EXPECT_EQ( Offset( stones, 8, 7 ), std::make_pair( 128, 129 ) );
}

TEST( StonesTest, AClosedBandKeepsTheUnwrappedCoordinatesOfItsFill )
{
    // Filled from x 0 both ways, a one-row band spans unwrapped -5 .. 4 (narrower than the
    // picture), so its centre is 0 and the texels right of the middle count from -5.
    Picture layer( 10, 6 );
    for ( int x = 0; x < 10; ++x )
        layer.wall( x, 2 );
    Picture stones = layer.stones();
    for ( int x = 0; x < 10; ++x )
        EXPECT_EQ( Offset( stones, x, 2 ), std::make_pair( x < 5 ? 128 - x : 138 - x, 128 ) ) << x;
}

TEST( StonesTest, OffsetsAreClampedToAByte )
{
    // A 300-texel line of one stone: offsets reach 149 away from the centre.
    Picture layer( 400, 1 );
    for ( int x = 0; x < 300; ++x )
        layer.wall( x, 0 );
    Picture stones = layer.stones();
    EXPECT_EQ( stones.at( 0, 0 )[0], 255 );
    EXPECT_EQ( stones.at( 299, 0 )[0], 0 );
    EXPECT_EQ( stones.at( 149, 0 )[0], 128 );
}

TEST( StonesTest, HelicalBandsAndNoiseStayInsideThePicture )
{
    // A staircase along the diagonal of an 8 x 20 torus closes after winding five times round x
    // and twice round y: filled both ways from (0, 0), its unwrapped x reaches -20 (below
    // -2 x 8) and both spans exceed the sides, so the centre is ((8 - 1) / 2, (20 - 1) / 2).
    Picture helix( 8, 20 );
    for ( int i = 0; i < 40; ++i )
    {
        helix.wall( i % 8, i % 20 );
        helix.wall( ( i + 1 ) % 8, i % 20 );
    }
    Picture stones = helix.stones();
    EXPECT_EQ( Offset( stones, 0, 0 ), std::make_pair( 128 + 3, 128 + 9 ) );
    for ( int i = 0; i < 40; ++i )
        EXPECT_EQ( stones.at( i % 8, i % 20 )[2], 200 );

    std::mt19937 random( 7 );
    for ( const auto& [w, h] : { std::pair{ 1, 1 }, { 1, 9 }, { 9, 1 }, { 13, 17 }, { 64, 3 } } )
    {
        Picture noise( w, h );
        for ( uint8_t& byte : noise.bytes )
            byte = random() % 3 == 0 ? 0 : uint8_t( random() );
        const Picture out = noise.stones();
        for ( std::size_t i = 0; i < out.bytes.size(); i += 4 )
            EXPECT_EQ( out.bytes[i + 2], noise.bytes[i] );
    }
}

} // namespace
