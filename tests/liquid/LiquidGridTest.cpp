// The liquid's grid: the cell rule for a world size, the cell range of a particle at borders,
// corners and outside the world, and the 256-entry cell cap.

#include "LiquidScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using namespace liquidtest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST( LiquidGrid, CellsForSizeRoundsTheSinglePrecisionProductUp )
{
    // The product is with 1 / 56 in single precision, which lies slightly above the true value.
    // For 560 the excess rounds away and gives 10, but 1680 lands just above 30 and 5600 just
    // above 100, so they round up to 31 and 101. Sizes that are negative or not finite give 0,
    // while a huge finite one stops at 0x7fff.
    const struct
    {
        float size;
        int cells;
    } cases[] = { { 100.0f, 2 }, { 560.0f, 10 }, { 1680.0f, 31 },  { 5600.0f, 101 },
                  { 56.0f, 1 },  { 0.5f, 1 },    { 0.0f, 0 },      { -56.0f, 0 },
                  { kNaN, 0 },   { kInf, 0 },    { 1e30f, 0x7fff } };
    for ( const auto& c : cases )
    {
        EXPECT_EQ( LiquidGrid::CellsForSize( c.size ), c.cells ) << c.size;
    }
}

TEST( LiquidGrid, CellRangeCoversTheDiscClampedToTheGrid )
{
    LiquidGrid grid;
    // The offset is subtracted first: (128, -22) is (28, 28) in the grid, the middle of cell (0,
    // 0).
    grid.init( 4, 3, 56.0f, { 100.0f, -50.0f } );
    const struct
    {
        math::v2 p;
        float r;
        // In the order minX, minY, maxX, maxY, with both ends included. A disc that only touches a
        // border enters the next cell: 153 + 3 - 100 = 56 already counts as column 1.
        TrivialFluidGridInfo range;
    } cases[] = {
        { { 128.0f, -22.0f }, 5.0f, { 0, 0, 0, 0 } },            // inside cell (0, 0)
        { { 154.0f, -22.0f }, 4.0f, { 0, 0, 1, 0 } },            // across the border x = 56
        { { 156.0f, 6.0f }, 3.0f, { 0, 0, 1, 1 } },              // on the corner (56, 56): four cells
        { { 153.0f, 3.0f }, 3.0f, { 0, 0, 1, 1 } },              // touching the corner exactly
        { { 90.0f, -60.0f }, 3.0f, { 0, 0, 0, 0 } },             // before the offset: clamped to 0
        { { 1000.0f, 1000.0f }, 3.0f, { 3, 2, 3, 2 } },          // past the far corner
        { { 200.0f, 40.0f }, 1000.0f, { 0, 0, 3, 2 } },          // a disc larger than the world
        { { 1e30f, -1e30f }, 3.0f, { 3, 0, 3, 0 } },             // huge but finite
        { { kNaN, 0.0f }, 3.0f, TrivialFluidGridInfo::Empty() }, // positions that are not numbers
        { { 0.0f, kInf }, 3.0f, TrivialFluidGridInfo::Empty() },
        { { 128.0f, -22.0f }, kNaN, TrivialFluidGridInfo::Empty() },
    };
    for ( const auto& c : cases )
    {
        const TrivialFluidGridInfo got = grid.cellRange( c.p, c.r );
        EXPECT_EQ( got.minX, c.range.minX ) << c.p.x << ", " << c.p.y;
        EXPECT_EQ( got.minY, c.range.minY ) << c.p.x << ", " << c.p.y;
        EXPECT_EQ( got.maxX, c.range.maxX ) << c.p.x << ", " << c.p.y;
        EXPECT_EQ( got.maxY, c.range.maxY ) << c.p.x << ", " << c.p.y;
    }
}

TEST( LiquidGrid, UnusableCellSizeGivesAGridOfNoCells )
{
    for ( const float size : { 0.0f, -56.0f, kNaN, kInf } )
    {
        LiquidGrid grid;
        grid.init( 4, 4, size, { 0.0f, 0.0f } );
        EXPECT_EQ( grid.cellTotal(), 0 );
        // A range must still be safe to ask for without cells. The answer is the empty one, its
        // minimum 0x7fff above its maximum 0, so a loop from minimum to maximum does not run.
        const TrivialFluidGridInfo range = grid.cellRange( { 10.0f, 10.0f }, 3.0f );
        EXPECT_EQ( range.minX, 0x7fff );
        EXPECT_EQ( range.maxX, 0 );
    }
}

TEST( LiquidGrid, ParticlesEnterEveryCellOfTheirRangeInIndexOrder )
{
    MaterialTableGuard table;
    // Set before build(), because the cells a particle enters depend on its radius.
    SetRadius( 1, 3.0f );
    LiquidScene scene( 3, 3 );
    scene.add( 1, { 56.0f, 56.0f } ); // four cells
    scene.add( 1, { 10.0f, 10.0f } ); // cell 0
    scene.add( 1, { kNaN, 10.0f } );  // never entered
    scene.add( 1, { 60.0f, 30.0f } ); // cell 1
    scene.build();

    // Cells run row by row, x + 3 * y. Particle 0 on the corner enters cells 0, 1, 3 and 4;
    // particle 1 adds to cell 0 and particle 3 to cell 1.
    const int expected[9] = { 2, 2, 0, 1, 1, 0, 0, 0, 0 };
    for ( int cell = 0; cell < 9; ++cell )
    {
        EXPECT_EQ( scene.grid.cellCount( cell ), expected[cell] ) << cell;
    }
    EXPECT_EQ( scene.grid.cellList( 0 )[0], 0 );
    EXPECT_EQ( scene.grid.cellList( 0 )[1], 1 );
    EXPECT_EQ( scene.grid.cellList( 1 )[0], 0 );
    // The particle without a valid position still uses up index 2, so the one after it is listed
    // as 3.
    EXPECT_EQ( scene.grid.cellList( 1 )[1], 3 );
}

TEST( LiquidGrid, ACellStoresTheFirst256AndCountsAllThenPadsWithIndexZero )
{
    MaterialTableGuard table;
    SetRadius( 1, 1.0f );
    // 300 overflows the list, 253 leaves three places to pad, and 256 fills it with no padding.
    for ( const int count : { 300, 253, 256 } )
    {
        LiquidScene scene( 2, 2 );
        for ( int i = 0; i < count; ++i )
        {
            // x stays within 10 to 39 and y within 10 to 19, so with radius 1 every disc lies
            // inside cell 0.
            scene.add( 1, { 10.0f + float( i % 30 ), 10.0f + float( i / 30 ) } );
        }
        scene.build();
        const uint16_t* list = scene.grid.cellList( 0 );
        const int stored = std::min( count, 256 );
        // The count is not capped, so whoever walks the list has to limit it to 256 first.
        EXPECT_EQ( scene.grid.cellCount( 0 ), count );
        for ( int k = 0; k < stored; ++k )
        {
            ASSERT_EQ( list[k], k );
        }
        // Rounds up to a multiple of eight: 253 gives 256, so places 253 to 255 are checked. The
        // padding value 0 is also the index of a real particle, so only the count tells the two
        // apart.
        for ( int k = stored; k < ( ( stored + 7 ) & ~7 ); ++k )
        {
            EXPECT_EQ( list[k], 0 ) << count << " at " << k;
        }
    }
}

TEST( LiquidGrid, ListsMatchEveryCellsCoveringRangesInIndexOrderOverStaleEntries )
{
    // Ranges of one, two, four and more cells and empty ones, among crowds that overflow some
    // cells; the second build has fewer particles, so its padding lies over the first's entries.
    LiquidGrid grid;
    grid.init( 5, 4, 56.0f, { 0.0f, 0.0f } );
    // The last range has minX 2 above maxX 1 and must cover nothing, just like Empty().
    const TrivialFluidGridInfo kinds[] = {
        { 1, 1, 1, 1 },
        { 2, 1, 3, 1 },
        { 0, 2, 0, 3 },
        { 3, 2, 4, 3 },
        { 0, 0, 2, 1 },
        { 0, 0, 4, 3 },
        TrivialFluidGridInfo::Empty(),
        { 2, 2, 1, 2 },
    };
    for ( const int particles : { 2000, 1237 } )
    {
        std::vector<TrivialFluidGridInfo> ranges;
        // 7 and 8 share no factor, so eight particles in a row take all eight kinds; i / 13 shifts
        // the sequence now and then, so it does not simply repeat.
        for ( int i = 0; i < particles; ++i )
            ranges.push_back( kinds[( i * 7 + i / 13 ) % 8] );
        // The grid is not initialised again between the two builds, so calcGrid itself has to
        // reset the counts.
        grid.calcGrid( ranges.data(), particles );
        for ( int cell = 0; cell < grid.cellTotal(); ++cell )
        {
            // The expected list comes from a plain search over all particles, and ascending i
            // gives the index order.
            std::vector<uint16_t> want;
            for ( int i = 0; i < particles; ++i )
            {
                const TrivialFluidGridInfo& r = ranges[size_t( i )];
                // Undoes the row by row numbering of five columns: cell 7 is x = 2, y = 1.
                const int x = cell % 5;
                const int y = cell / 5;
                if ( r.minX <= x && x <= r.maxX && r.minY <= y && y <= r.maxY )
                    want.push_back( uint16_t( i ) );
            }
            // Compared before the list is cut, since the count includes the particles that were
            // not stored.
            ASSERT_EQ( grid.cellCount( cell ), int( want.size() ) ) << cell;
            // Cut first, then pad: 300 entries become 256 and stay so, while 10 become 16 with six
            // zeros at the end.
            want.resize( std::min( want.size(), size_t( 256 ) ) );
            want.resize( ( want.size() + 7 ) & ~size_t( 7 ), 0 );
            const uint16_t* list = grid.cellList( cell );
            ASSERT_EQ( std::vector<uint16_t>( list, list + want.size() ), want ) << cell;
        }
    }
}

} // namespace
