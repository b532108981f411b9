/*
 * Allocates, fills and exposes the cell block of a distance field for the two cell types
 * instantiated at the end. clear and rawData both report a change through noteChange, the latter
 * by way of at.
 */
#include "terrain/DistanceFieldStorage.h"

#include <algorithm>

namespace fluidtest
{

template <class Cell>
DistanceFieldStorage<Cell>::DistanceFieldStorage( int width, int height, bool wantUserData )
    : DistanceField( width, height, wantUserData )
{
    setPrecisionFactor<Cell>();
    const std::size_t count = std::size_t( m_width ) * std::size_t( m_height );
    m_cells.allocate( count );
    // Must run before the pitch is set, so that m_pitch copies whatever width a failed allocation
    // leaves.
    if ( m_cells.count() != count )
        becomeEmpty();
    m_pitch = m_width;
}

template <class Cell> DistanceFieldStorage<Cell>::~DistanceFieldStorage() = default;

template <class Cell> void DistanceFieldStorage<Cell>::rawData( int x, int y, Cell** cell )
{
    *cell = &at( x, y );
}

template <class Cell> void DistanceFieldStorage<Cell>::clear( float value )
{
    // Converted once for the whole block: clearing to -100 stores 0 in 8-bit cells and -100 in
    // float cells.
    std::fill_n( m_cells.data(), m_cells.count(), ConvertCellTypeComputeToStorage( value ) );
    clearUserData();
    noteChange();
}

template class DistanceFieldStorage<unsigned char>;
template class DistanceFieldStorage<float>;

} // namespace fluidtest
