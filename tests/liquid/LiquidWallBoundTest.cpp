// The wall bound: never below the sampled distance anywhere (inside, on cell borders, at the
// grid's edges and far outside it, whichever way the mapping points), and rebuilt on every write.

#include "liquid/LiquidWallBound.h"
#include "terrain/MappedDistanceFieldAllocatable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace fluidtest;
using Field = LiquidWallBound::Field;

// Values are whole numbers from 0 to 255. The caller passes the generator in by reference, so a
// single seed drives all the fields of a test and each one continues the sequence where the last
// stopped.
std::unique_ptr<Field> RandomField( int width, int height, std::mt19937& rng )
{
    auto field = std::make_unique<Field>( width, height, false );
    std::uniform_int_distribution<int> cell( 0, 255 );
    for ( int y = 0; y < height; ++y )
        for ( int x = 0; x < width; ++x )
            field->set_at( x, y, float( cell( rng ) ) );
    return field;
}

// Field points on every half cell from two cells before the grid to two after it, then far ones.
std::vector<math::v2> ProbePoints( const Field& field )
{
    std::vector<float> xs;
    std::vector<float> ys;
    // Both limits and the step are exact in a float, so the loop reaches its end value: a width of
    // 1 gives -2, -1.5 and so on up to 3, eleven values.
    for ( float f = -2.0f; f <= float( field.width() ) + 2.0f; f += 0.5f )
        xs.push_back( f );
    for ( float f = -2.0f; f <= float( field.height() ) + 2.0f; f += 0.5f )
        ys.push_back( f );
    for ( const float far : { -1e30f, 1e30f } )
    {
        xs.push_back( far );
        ys.push_back( far );
    }
    std::vector<math::v2> points;
    // Dividing by w2f turns an offset in cells into one in world units, so the same probes suit
    // any cell size or axis direction.
    for ( const float y : ys )
        for ( const float x : xs )
            points.push_back( { field.pos().x + x / field.w2f().x, field.pos().y + y / field.w2f().y } );
    return points;
}

TEST( LiquidWallBound, NeverBelowTheSampledDistance )
{
    struct Case
    {
        int width, height;
        math::v2 pos;
        math::v2 cellSize; // world units per cell; negative flips the axis
    };
    const Case cases[] = {
        { 1, 1, { 0.0f, 0.0f }, { 1.0f, 1.0f } },     { 3, 5, { -10.0f, 5.0f }, { 3.7f, 0.6f } },
        { 4, 4, { 0.0f, 0.0f }, { 16.0f, 16.0f } },   { 9, 7, { 2.5f, -3.0f }, { 0.3f, 7.0f } },
        { 64, 48, { -32.0f, 0.0f }, { 1.0f, 1.0f } }, { 13, 6, { 10.0f, 10.0f }, { -2.0f, 2.0f } },
        { 17, 17, { 0.0f, 0.0f }, { 1e-3f, 1e-3f } },
    };
    std::mt19937 rng( 7 );
    // Less than half a cell either way, so the moved point leaves the half-cell lattice but stays
    // close to its probe.
    std::uniform_real_distribution<float> jitter( -0.49f, 0.49f );
    for ( const Case& c : cases )
    {
        const std::unique_ptr<Field> field = RandomField( c.width, c.height, rng );
        // The mapping takes the size of the whole field, not of one cell: 13 cells of -2 give -26,
        // so field x grows while world x falls from 10.
        field->setMapping( c.pos, { c.cellSize.x * float( c.width ), c.cellSize.y * float( c.height ) } );
        LiquidWallBound bound;
        bound.refresh( field.get() );
        for ( const math::v2 p : ProbePoints( *field ) )
        {
            for ( const math::v2 q :
                  { p, math::v2{ p.x + jitter( rng ) * c.cellSize.x, p.y + jitter( rng ) * c.cellSize.y } } )
            {
                const float limit = bound.atMost( q );
                // An infinite limit would pass the comparison below whatever the field holds, so
                // it has to be ruled out first.
                ASSERT_TRUE( std::isfinite( limit ) );
                ASSERT_GE( limit, field->pickMappedVal( q ) )
                    << c.width << "x" << c.height << " at " << q.x << ", " << q.y;
            }
        }
    }
}

TEST( LiquidWallBound, FollowsEveryWriteToTheField )
{
    const float distanceOf88 = -10.0f; // (88 - 128) / 4 cells of one unit
    auto field = std::make_unique<Field>( 16, 16, false );
    field->clear( 88.0f );
    field->setMapping( { 0.0f, 0.0f }, { 16.0f, 16.0f } );
    LiquidWallBound bound;
    bound.refresh( field.get() );
    EXPECT_NEAR( bound.atMost( { 8.0f, 8.0f } ), distanceOf88, 1e-3f );

    // 200 means (200 - 128) / 4 = 18 units. The bound has to rise around this cell yet stay at -10
    // near (2, 2), so one high cell must not loosen it everywhere.
    field->set_at( 9, 9, 200.0f );
    bound.refresh( field.get() );
    EXPECT_GE( bound.atMost( { 9.5f, 9.5f } ), field->pickMappedVal( { 9.5f, 9.5f } ) );
    EXPECT_NEAR( bound.atMost( { 2.0f, 2.0f } ), distanceOf88, 1e-3f );

    // The value is written through the pointer after rawData has returned, so the next refresh has
    // to pick up a change that went through no setter.
    unsigned char* cell = nullptr;
    field->rawData( 2, 2, &cell );
    *cell = 255;
    bound.refresh( field.get() );
    EXPECT_GE( bound.atMost( { 2.5f, 2.5f } ), field->pickMappedVal( { 2.5f, 2.5f } ) );

    field->clear( 88.0f );
    // Cells are now two units wide, which doubles the distance to -20. World (110, 10) is cell (5,
    // 5), and one refresh has to take in both the new values and the new mapping.
    field->setMapping( { 100.0f, 0.0f }, { 32.0f, 32.0f } );
    bound.refresh( field.get() );
    EXPECT_NEAR( bound.atMost( { 110.0f, 10.0f } ), 2.0f * distanceOf88, 2e-3f );

    // Same size as the field before, so the dimensions alone cannot tell the bound that it now
    // follows another field.
    auto other = std::make_unique<Field>( 16, 16, false );
    other->clear( 255.0f );
    bound.refresh( other.get() );
    EXPECT_GE( bound.atMost( { 8.0f, 8.0f } ), other->pickMappedVal( { 8.0f, 8.0f } ) );

    const float infinity = std::numeric_limits<float>::infinity();
    bound.refresh( nullptr );
    EXPECT_EQ( bound.atMost( { 8.0f, 8.0f } ), infinity );
    const Field empty( 0, 4, false );
    bound.refresh( &empty );
    EXPECT_EQ( bound.atMost( { 8.0f, 8.0f } ), infinity );

    // More squares on an axis than the 16-bit index takes, or a scale not exactly quartered.
    auto wide = std::make_unique<Field>( 4 * 0x7fff + 1, 1, false );
    // 4 * 32767 + 1 cells make 32768 squares of four, one more than 0x7fff. The zeros stand for
    // -32, so infinity here cannot be mistaken for a real bound.
    wide->clear( 0.0f );
    wide->setMapping( { 0.0f, 0.0f }, { float( wide->width() ), 1.0f } );
    bound.refresh( wide.get() );
    EXPECT_EQ( bound.atMost( { 4.0f * 0x7fff, 0.5f } ), infinity );
    auto fine = std::make_unique<Field>( 4, 4, false );
    fine->clear( 0.0f );
    // One cell is 3.2e37 units, a scale of about 3.1e-38 cells per unit. A quarter of that,
    // 7.8e-39, is below the smallest normal float and loses low bits.
    fine->setMapping( { 0.0f, 0.0f }, { 4.0f * 3.2e37f, 4.0f * 3.2e37f } );
    bound.refresh( fine.get() );
    EXPECT_EQ( bound.atMost( { 1.0e38f, 1.0e38f } ), infinity );
}

} // namespace
