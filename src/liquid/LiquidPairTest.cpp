/*
 * Searches one block of grid rows for touching particle pairs and later folds the gathered sums
 * into the particles. A unit number selects a row class and a block of it; the scalar and the
 * four-lane path walk the same cells in the same order and add to that class's accumulators. The
 * merge reads and clears the sums of both classes, so it must wait until all units have finished.
 */
#include "liquid/LiquidPairTest.h"

#include "liquid/LiquidPairContact.h"
#include "liquid/TrivialFluidCellCollide.h"

#include <cstddef>

namespace fluidtest
{

int g_HitTestVectorised = 1;

void HitTestCell( LiquidGrid& grid, int x, int y, const TrivialFluidParticle* particles,
                  const TrivialFluidGridInfo* gridInfo, TrivialFluidMergeInfo* accumulators )
{
    const int cell = y * grid.cellsX() + x;
    // The cap keeps the loops within CELL_CAPACITY entries even when the cell's counter is higher.
    const int n = std::min( grid.cellCount( cell ), int32_t( LiquidGrid::CELL_CAPACITY ) );
    const uint16_t* list = grid.cellList( cell );
    LiquidPair* pairs = grid.pairList( cell );
    int32_t& count = grid.pairCount( cell );
    for ( int j = 0; j + 1 < n; ++j )
    {
        const uint16_t v = list[j];
        for ( int k = j + 1; k < n; ++k )
        {
            const uint16_t m = list[k];
            if ( OwnsPair( x, y, gridInfo[v], gridInfo[m] ) && Touches( particles[v], particles[m] ) )
            {
                ApplyContact( ContactOf( particles[v] ), v, ContactOf( particles[m] ), m,
                              SameBody( particles[v], particles[m] ), accumulators[v], accumulators[m], pairs,
                              count );
            }
        }
    }
}

namespace
{

// Calls visit( x, y ) for the cells of class `cls` in its rows [firstRow, endRow), rows in order.
template <typename Visit>
void VisitClassRows( const LiquidGrid& grid, int cls, int firstRow, int endRow, Visit visit )
{
    for ( int row = firstRow; row < endRow; ++row )
    {
        const int y = 2 * row + cls;
        for ( int x = 0; x < grid.cellsX(); ++x )
        {
            visit( x, y );
        }
    }
}

} // namespace

void HitTestUnit( LiquidGrid& grid, int unit, int rowBlocks, bool vectorised,
                  const TrivialFluidParticle* particles, const TrivialFluidGridInfo* gridInfo,
                  const PairTestSums& sums )
{
    // Unit 5 is class 1, block 2.
    const int cls = unit % PAIR_TEST_CLASSES;
    const int block = unit / PAIR_TEST_CLASSES;
    // With one row block only units 0 and 1 have work; the others end here.
    if ( block >= rowBlocks )
    {
        return;
    }
    // Seven cell rows give class 0 four rows (0, 2, 4, 6) and class 1 three.
    const int rows = ( grid.cellsY() + 1 - cls ) / 2;
    // Each block ends where the next begins, so no row is skipped or done twice. Four rows in 16
    // blocks leave blocks 0 to 2 empty and give block 3 row 0.
    const int firstRow = rows * block / rowBlocks;
    const int endRow = rows * ( block + 1 ) / rowBlocks;
    if ( firstRow == endRow )
    {
        return;
    }
    TrivialFluidMergeInfo* const accumulators = sums[size_t( cls )];
    if ( vectorised )
    {
        // One a thread, so no unit pays for clearing its 26 kB; it is clear between cells.
        constinit thread_local TrivialFluidCellCollide collide;
        // The object outlives this call, so it needs the current arrays each time.
        collide.Use( particles, gridInfo );
        VisitClassRows( grid, cls, firstRow, endRow,
                        [&]( int x, int y ) { collide.Collide( grid, x, y, accumulators ); } );
    }
    else
    {
        VisitClassRows( grid, cls, firstRow, endRow,
                        [&]( int x, int y )
                        { HitTestCell( grid, x, y, particles, gridInfo, accumulators ); } );
    }
}

void MergeHitTestJob( int job, int liveCount, TrivialFluidParticle* particles, const PairTestSums& sums )
{
    // Five particles split into [0, 2) and [2, 5).
    const int begin = job == 0 ? 0 : liveCount / 2;
    const int end = job == 0 ? liveCount / 2 : liveCount;
    for ( int i = begin; i < end; ++i )
    {
        MergeHitTest( particles[i], sums, i );
    }
}

} // namespace fluidtest
