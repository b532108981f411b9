#include "liquid/LiquidPairTest.h"

#include "liquid/LiquidPairContact.h"
#include "liquid/TrivialFluidCellCollide.h"

#include <emmintrin.h>

#include <cstddef>

namespace fluidtest
{

int g_HitTestVectorised = 1;

void HitTestCell( LiquidGrid& grid, int x, int y, const TrivialFluidParticle* particles,
                  const TrivialFluidGridInfo* gridInfo, TrivialFluidMergeInfo* accumulators )
{
    const int cell = y * grid.cellsX() + x;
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

// True when a cell of class `cls` in its rows [firstRow, endRow) lists two particles or more.
bool AnyPairToTest( const LiquidGrid& grid, int cls, int firstRow, int endRow )
{
    bool any = false;
    VisitClassRows( grid, cls, firstRow, endRow,
                    [&]( int x, int y ) { any |= grid.cellCount( y * grid.cellsX() + x ) >= 2; } );
    return any;
}

} // namespace

int PairTestRowBlocks( const TrivialFluidGridInfo* gridInfo, int count )
{
    static_assert( offsetof( TrivialFluidGridInfo, maxY ) == offsetof( TrivialFluidGridInfo, minY ) + 4 );
    // maxY - minY of two ranges a load, in 16-bit lanes 1 and 5; an empty range gives -0x7fff.
    const auto rowsOf = [gridInfo]( int i )
    {
        const __m128i ranges = _mm_loadu_si128( reinterpret_cast<const __m128i*>( gridInfo + i ) );
        return _mm_sub_epi16( _mm_srli_epi64( ranges, 32 ), ranges );
    };
    __m128i rows = _mm_set1_epi16( -0x7fff );
    int i = 0;
    for ( ; i + 4 <= count; i += 4 )
    {
        rows = _mm_max_epi16( rows, _mm_max_epi16( rowsOf( i ), rowsOf( i + 2 ) ) );
    }
    int tallest =
        std::max( int16_t( _mm_extract_epi16( rows, 1 ) ), int16_t( _mm_extract_epi16( rows, 5 ) ) );
    for ( ; i < count; ++i )
    {
        tallest = std::max( tallest, gridInfo[i].maxY - gridInfo[i].minY );
    }
    return tallest > 1 ? 1 : PAIR_TEST_ROW_BLOCKS;
}

void HitTestUnit( LiquidGrid& grid, int unit, int rowBlocks, bool vectorised,
                  const TrivialFluidParticle* particles, const TrivialFluidGridInfo* gridInfo,
                  const PairTestSums& sums )
{
    const int cls = unit % PAIR_TEST_CLASSES;
    const int block = unit / PAIR_TEST_CLASSES;
    if ( block >= rowBlocks )
    {
        return;
    }
    const int rows = ( grid.cellsY() + 1 - cls ) / 2;
    const int firstRow = rows * block / rowBlocks;
    const int endRow = rows * ( block + 1 ) / rowBlocks;
    if ( firstRow == endRow )
    {
        return;
    }
    TrivialFluidMergeInfo* const accumulators = sums[size_t( cls )];
    if ( vectorised )
    {
        // Building it clears 16 kB.
        if ( !AnyPairToTest( grid, cls, firstRow, endRow ) )
        {
            return;
        }
        TrivialFluidCellCollide collide( particles, gridInfo );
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
    const int begin = job == 0 ? 0 : liveCount / 2;
    const int end = job == 0 ? liveCount / 2 : liveCount;
    for ( int i = begin; i < end; ++i )
    {
        MergeHitTest( particles[i], sums, i );
    }
}

} // namespace fluidtest
