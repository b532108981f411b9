#pragma once
// A distance field that owns its cells: width x height cells of type Cell (unsigned char or
// float) in one 16-byte aligned block from the common heap, row by row.

#include "core/support/ValArray.h"
#include "terrain/DistanceField.h"

#include <cstdint>
#include <type_traits>

namespace fluidtest
{

template <class Cell> class DistanceFieldStorage : public virtual DistanceField
{
    static_assert( std::is_same_v<Cell, unsigned char> || std::is_same_v<Cell, float> );

public:
    DistanceFieldStorage( int width, int height, bool wantUserData );

    float get_at( int x, int y ) const override
    {
        return ConvertCellTypeStorageToCompute( m_cells[std::size_t( x + y * m_pitch )] );
    }
    void set_at( int x, int y, float value ) override
    {
        m_cells[std::size_t( x + y * m_pitch )] = ConvertCellTypeComputeToStorage( value );
        noteChange();
    }
    ~DistanceFieldStorage() override;
    using DistanceField::rawData;
    void rawData( int x, int y, Cell** cell ) override;
    void clear( float value ) override;

    math::v2 fieldSize() const { return { float( m_width ), float( m_height ) }; }
    // Counts as a write.
    Cell& at( int x, int y )
    {
        noteChange();
        return m_cells[std::size_t( x + y * m_pitch )];
    }
    const Cell& at( int x, int y ) const { return m_cells[std::size_t( x + y * m_pitch )]; }
    int pitch() const { return m_pitch; }
    // The first cell; null when the field has none.
    const Cell* cells() const { return m_cells.data(); }

    // A storage value to a cell. 8-bit: truncated toward zero and clamped to 0..255, NaN gives 0.
    static Cell ConvertCellTypeComputeToStorage( float value )
    {
        if constexpr ( std::is_same_v<Cell, unsigned char> )
        {
            if ( !( value > 0.0f ) )
                return 0;
            if ( value >= 255.0f )
                return 255;
            return Cell( value );
        }
        else
        {
            return value;
        }
    }
    static float ConvertCellTypeStorageToCompute( Cell cell ) { return float( cell ); }

protected:
    common::ValArray<Cell, 16> m_cells; // width x height cells, cell (i, j) at i + j x pitch
    int32_t m_pitch;                    // cells per stored row, equal to width
};

extern template class DistanceFieldStorage<unsigned char>;
extern template class DistanceFieldStorage<float>;

} // namespace fluidtest
