#include "liquid/LiquidPairTest.h"

#include "liquid/LiquidPairContact.h"
#include "liquid/TrivialFluidCellCollide.h"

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

void HitTestJob( LiquidGrid& grid, int job, bool vectorised, const TrivialFluidParticle* particles,
                 const TrivialFluidGridInfo* gridInfo, TrivialFluidMergeInfo* accumulators )
{
    TrivialFluidCellCollide collide( particles, gridInfo );
    for ( int y = 0; y < grid.cellsY(); ++y )
    {
        for ( int x = ( job + y + 1 ) % 2; x < grid.cellsX(); x += 2 )
        {
            if ( vectorised )
            {
                collide.Collide( grid, x, y, accumulators );
            }
            else
            {
                HitTestCell( grid, x, y, particles, gridInfo, accumulators );
            }
        }
    }
}

void MergeHitTestJob( int job, int liveCount, TrivialFluidParticle* particles, TrivialFluidMergeInfo* job0,
                      TrivialFluidMergeInfo* job1 )
{
    const int begin = job == 0 ? 0 : liveCount / 2;
    const int end = job == 0 ? liveCount / 2 : liveCount;
    for ( int i = begin; i < end; ++i )
    {
        MergeHitTest( particles[i], job0[i], job1[i] );
    }
}

} // namespace fluidtest
