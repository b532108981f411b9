#include "liquid/LiquidGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace fluidtest
{

namespace
{

// The float nearest 1 / 56 (bit pattern 0x3c924925).
constexpr float CELLS_PER_UNIT = 0.017857144f;

} // namespace

int LiquidGrid::CellsForSize( float size )
{
    if ( !std::isfinite( size ) || size <= 0.0f )
    {
        return 0;
    }
    const float cells = std::ceil( size * CELLS_PER_UNIT );
    return cells < float( 0x7fff ) ? int( cells ) : 0x7fff;
}

void LiquidGrid::init( int cellsX, int cellsY, float cellSize, math::v2 worldOffset )
{
    const bool usable = cellsX > 0 && cellsY > 0 && cellsX <= 0x7fff && cellsY <= 0x7fff &&
                        std::isfinite( cellSize ) && cellSize > 0.0f;
    m_cellsX = usable ? cellsX : 0;
    m_cellsY = usable ? cellsY : 0;
    m_cellSize = usable ? cellSize : 0.0f;
    m_invCellSize = usable ? 1.0f / cellSize : 0.0f;
    m_worldOffset = worldOffset;
    m_lastCell[0] = m_lastCell[2] = float( m_cellsX - 1 );
    m_lastCell[1] = m_lastCell[3] = float( m_cellsY - 1 );
    const size_t cells = size_t( m_cellsX ) * size_t( m_cellsY );
    m_cellCounts.assign( cells, 0 );
    m_cellLists.assign( cells * CELL_LIST_LENGTH, 0 );
    m_pairCounts.assign( cells, 0 );
    m_pairLists = std::make_unique_for_overwrite<LiquidPair[]>( cells * PAIR_CAPACITY );
}

void LiquidGrid::clearGrid()
{
    std::fill( m_cellCounts.begin(), m_cellCounts.end(), 0 );
}

void LiquidGrid::clearPair()
{
    std::fill( m_pairCounts.begin(), m_pairCounts.end(), 0 );
}

void LiquidGrid::calcGrid( const TrivialFluidGridInfo* gridInfo, int liveCount )
{
    clearGrid();
    // Held in locals: the stores into the lists would otherwise make the compiler reload them.
    int32_t* const counts = m_cellCounts.data();
    uint16_t* const lists = m_cellLists.data();
    const int cellsX = m_cellsX;
    // Counts particle i in the cell and stores it while the cell has room.
    const auto enter = [counts, lists]( int cell, int i )
    {
        int32_t& count = counts[cell];
        if ( count < CELL_CAPACITY )
            lists[size_t( cell ) * CELL_LIST_LENGTH + size_t( count )] = uint16_t( i );
        ++count;
    };
    for ( int i = 0; i < liveCount; ++i )
    {
        const TrivialFluidGridInfo range = gridInfo[i];
        const int first = range.minY * cellsX + range.minX;
        if ( range.minX == range.maxX && range.minY == range.maxY )
        {
            // Most particles lie inside one cell.
            enter( first, i );
            continue;
        }
        for ( int y = range.minY, row = first; y <= range.maxY; ++y, row += cellsX )
        {
            for ( int x = range.minX, cell = row; x <= range.maxX; ++x, ++cell )
            {
                assert( x < m_cellsX && y < m_cellsY );
                enter( cell, i );
            }
        }
    }
    for ( int cell = 0; cell < cellTotal(); ++cell )
    {
        const int stored = std::min( m_cellCounts[size_t( cell )], int32_t( CELL_CAPACITY ) );
        uint16_t* list = &m_cellLists[size_t( cell ) * CELL_LIST_LENGTH];
        std::fill( list + stored, list + ( ( stored + 7 ) & ~7 ), uint16_t( 0 ) );
    }
}

} // namespace fluidtest
