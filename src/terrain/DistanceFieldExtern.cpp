/*
 * Reads and fills cells in the caller's block by row pitch, converting between cell type and float
 * through DistanceFieldStorage.
 */
#include "terrain/DistanceFieldExtern.h"

#include <algorithm>

namespace fluidtest
{

template <class Cell>
DistanceFieldExtern<Cell>::DistanceFieldExtern( int width, int height, bool wantUserData )
    : DistanceField( width, height, wantUserData )
{
    // The base starts with the float mapping; 8-bit cells need offset 128 and scales 4 and 0.25
    // instead.
    setPrecisionFactor<Cell>();
}

template <class Cell> DistanceFieldExtern<Cell>::~DistanceFieldExtern() = default;

template <class Cell> void DistanceFieldExtern<Cell>::rawData( int x, int y, Cell** cell )
{
    *cell = &m_data[x + y * m_pitch];
}

template <class Cell> void DistanceFieldExtern<Cell>::clear( float value )
{
    if ( m_data != nullptr )
    {
        const Cell cell = DistanceFieldStorage<Cell>::ConvertCellTypeComputeToStorage( value );
        // Goes row by row, because a pitch above the width leaves cells between the rows that are
        // not the field's.
        for ( int j = 0; j < m_height; ++j )
            std::fill_n( m_data + std::ptrdiff_t( j ) * m_pitch, m_width, cell );
    }
    clearUserData();
}

template <class Cell> void DistanceFieldExtern<Cell>::setData( Cell* data, int pitch )
{
    m_data = data;
    m_pitch = pitch;
}

template class DistanceFieldExtern<unsigned char>;
template class DistanceFieldExtern<float>;

} // namespace fluidtest
