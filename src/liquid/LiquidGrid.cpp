#include "liquid/LiquidGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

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
    m_tallRange = false;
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
    const ptrdiff_t cellsX = m_cellsX;
    // GCC builds each product by the constant list length from shifts and adds; a stride it
    // cannot see takes one multiply.
    size_t listLength = CELL_LIST_LENGTH;
    asm( "" : "+r"( listLength ) );
    const size_t rowLength = size_t( cellsX ) * listLength;
    // Counts particle i in a cell and stores it while the cell has room. A particle's cells may
    // be entered in any order: each list only grows in particle order.
    const auto enter = []( int32_t& count, uint16_t* list, int i )
    {
        const uint32_t entered = uint32_t( count );
        if ( entered < uint32_t( CELL_CAPACITY ) )
            list[entered] = uint16_t( i );
        count = int32_t( entered + 1 );
    };
    bool tallRange = false;
    for ( int i = 0; i < liveCount; ++i )
    {
        const TrivialFluidGridInfo& range = gridInfo[i];
        uint32_t low;
        uint32_t high;
        std::memcpy( &low, &range.minX, sizeof( low ) );
        std::memcpy( &high, &range.maxX, sizeof( high ) );
        if ( low == high ) [[likely]]
        {
            // Most particles lie inside one cell.
            // Cell indices are never negative: the corner's words read unsigned.
            const size_t cell = size_t( low >> 16 ) * size_t( cellsX ) + ( low & 0xffffu );
            enter( counts[cell], lists + cell * listLength, i );
            continue;
        }
        const ptrdiff_t first = range.minY * cellsX + range.minX;
        const int columns = range.maxX - range.minX;
        const int rows = range.maxY - range.minY;
        if ( uint32_t( columns | rows ) <= 1u )
        {
            // Nearly all others in two or four; an empty range has a negative side.
            int32_t* const count = counts + first;
            uint16_t* const list = lists + size_t( first ) * listLength;
            enter( count[0], list, i );
            if ( columns != 0 )
                enter( count[1], list + CELL_LIST_LENGTH, i );
            if ( rows != 0 )
            {
                enter( count[cellsX], list + rowLength, i );
                if ( columns != 0 )
                    enter( count[cellsX + 1], list + rowLength + CELL_LIST_LENGTH, i );
            }
            continue;
        }
        tallRange |= rows > 1 && columns >= 0;
        for ( int y = range.minY, row = first; y <= range.maxY; ++y, row += cellsX )
        {
            for ( int x = range.minX, cell = row; x <= range.maxX; ++x, ++cell )
            {
                assert( x < m_cellsX && y < m_cellsY );
                enter( counts[cell], lists + size_t( cell ) * CELL_LIST_LENGTH, i );
            }
        }
    }
    m_tallRange = tallRange;
    // Pads each list to a multiple of 8 entries by one eight-entry store over its last group,
    // keeping the group's entries before the padding.
    const __m128i keptLanes[8] = {
        _mm_setzero_si128(),
        _mm_setr_epi16( -1, 0, 0, 0, 0, 0, 0, 0 ),
        _mm_setr_epi16( -1, -1, 0, 0, 0, 0, 0, 0 ),
        _mm_setr_epi16( -1, -1, -1, 0, 0, 0, 0, 0 ),
        _mm_setr_epi16( -1, -1, -1, -1, 0, 0, 0, 0 ),
        _mm_setr_epi16( -1, -1, -1, -1, -1, 0, 0, 0 ),
        _mm_setr_epi16( -1, -1, -1, -1, -1, -1, 0, 0 ),
        _mm_setr_epi16( -1, -1, -1, -1, -1, -1, -1, 0 ),
    };
    const int cells = cellTotal();
    for ( int cell = 0; cell < cells; ++cell )
    {
        const int stored = std::min( counts[cell], int32_t( CELL_CAPACITY ) );
        if ( ( stored & 7 ) == 0 )
            continue;
        __m128i* group =
            reinterpret_cast<__m128i*>( lists + size_t( cell ) * CELL_LIST_LENGTH + ( stored & ~7 ) );
        _mm_storeu_si128( group, _mm_and_si128( _mm_loadu_si128( group ), keptLanes[stored & 7] ) );
    }
}

} // namespace fluidtest
