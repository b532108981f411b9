// The pair test's units: together they test every cell once, into its class's accumulators, and
// give the same bits in any order and with the rows cut into blocks or not; ranges of more than
// two rows keep each class in one unit.

#include "LiquidScene.h"
#include "LiquidSceneExpect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

namespace
{

using namespace liquidtest;

// Every cell tested by itself, rows outer, into the accumulators of its class.
void RunCellByCell( LiquidScene& scene )
{
    for ( int y = 0; y < scene.grid.cellsY(); ++y )
    {
        for ( int x = 0; x < scene.grid.cellsX(); ++x )
        {
            // The class is the parity of the row: rows 0 and 2 add into classSums[0], rows 1 and 3
            // into classSums[1].
            HitTestCell( scene.grid, x, y, scene.particles.data(), scene.gridInfo.data(),
                         scene.classSums[size_t( y & 1 )].data() );
        }
    }
}

TEST( LiquidPairTestUnits, AnyOrderOfTheUnitsGivesTheBitsOfTheCellByCellTest )
{
    MaterialTableGuard table;
    const struct
    {
        const char* name;
        int cellsX;
        int cellsY;
        float tallBias; // radius bias of every 100th particle; 0: none
    } cases[] = {
        { "one cell", 1, 1, 0.0f },
        { "fewer rows than blocks", 6, 5, 0.0f },
        { "more rows than blocks", 3, 41, 0.0f },
        { "ranges of three rows", 6, 5, 60.0f },
        { "ranges over the whole grid", 4, 6, 1000.0f },
    };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        const auto fill = [&c]( LiquidScene& scene )
        {
            FillRandomScene( scene, 3u, 2000 );
            // The bias check sits in the loop condition, so a case without a bias skips the loop.
            // Otherwise 20 of the 2000 particles (0, 100 and so on up to 1900) get the tall bias.
            for ( size_t i = 0; c.tallBias != 0.0f && i < scene.particles.size(); i += 100 )
            {
                scene.particles[i].radiusBias = c.tallBias;
            }
            // FillRandomScene has already built the scene with the old biases. The cell ranges
            // depend on the contact radius, so they are computed again here.
            scene.build();
        };
        LiquidScene reference( c.cellsX, c.cellsY );
        fill( reference );
        RunCellByCell( reference );
        ASSERT_EQ( reference.rowBlocks(), c.tallBias != 0.0f ? 1 : PAIR_TEST_ROW_BLOCKS );

        // Lives outside both loops, so a pass permutes the order that the pass before it left.
        // Ascending order is run by the first pass without vectorising; the vectorised passes
        // start from the shuffled order.
        std::vector<int> order( PAIR_TEST_UNITS );
        std::iota( order.begin(), order.end(), 0 );
        std::mt19937 rng( 9 );
        for ( const bool vectorised : { false, true } )
        {
            for ( const int pass : { 0, 1, 2 } )
            {
                SCOPED_TRACE( testing::Message() << "vectorised " << vectorised << ", pass " << pass );
                LiquidScene scene( c.cellsX, c.cellsY );
                // The same seed and grid size give the reference's particles and material values
                // again. The scene is new in each pass because the units add to their
                // accumulators, and old sums would be counted twice.
                fill( scene );
                if ( pass == 1 )
                {
                    std::reverse( order.begin(), order.end() );
                }
                else if ( pass == 2 )
                {
                    std::shuffle( order.begin(), order.end(), rng );
                }
                for ( const int unit : order )
                {
                    scene.runUnit( unit, vectorised, scene.rowBlocks() );
                }
                ExpectSameResults( reference, scene );
            }
        }
    }
}

TEST( LiquidPairTestUnits, RowBlocksByTheTallestRange )
{
    const TrivialFluidGridInfo none = TrivialFluidGridInfo::Empty();
    const struct
    {
        const char* name;
        // A range is first column, first row, last column, last row, ends included: { 0, 3, 4, 4 }
        // is columns 0 to 4 of rows 3 and 4. One range with columns and more than two rows is
        // enough to give a single block.
        std::vector<TrivialFluidGridInfo> ranges;
        int count;
        int blocks;
    } cases[] = {
        { "no particles", {}, 0, PAIR_TEST_ROW_BLOCKS },
        { "three rows", { { 0, 0, 0, 2 } }, 1, 1 },
        { "one row and empty ranges",
          { { 0, 3, 0, 3 }, none, { 1, 1, 1, 1 }, none, { 0, 3, 0, 3 } },
          5,
          PAIR_TEST_ROW_BLOCKS },
        { "two rows, five columns", { { 0, 3, 4, 4 } }, 1, PAIR_TEST_ROW_BLOCKS },
        { "three rows last of four", { none, none, none, { 2, 3, 2, 5 } }, 4, 1 },
        { "three rows past the count", { { 0, 0, 0, 0 }, { 2, 3, 2, 5 } }, 1, PAIR_TEST_ROW_BLOCKS },
        { "three rows, no columns", { { 3, 0, 2, 2 } }, 1, PAIR_TEST_ROW_BLOCKS },
        { "the whole grid", { { 0, 0, 7, 7 } }, 1, 1 },
    };
    // One grid for all: each build forgets the ranges of the one before.
    LiquidGrid grid;
    grid.init( 8, 8, LiquidGrid::CELL_SIZE, { 0.0f, 0.0f } );
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        grid.calcGrid( c.ranges.data(), c.count );
        EXPECT_EQ( PairTestRowBlocks( grid ), c.blocks );
    }
    // The last case left the grid at one block, so the full block count comes back only if
    // clearing also forgets the tallest range.
    grid.clearGrid();
    EXPECT_EQ( PairTestRowBlocks( grid ), PAIR_TEST_ROW_BLOCKS );
}

} // namespace
