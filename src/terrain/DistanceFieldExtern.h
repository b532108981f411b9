#pragma once
// A distance field over cells owned by the caller: cell (i, j) is data[i + j x pitch]. Holds no
// cells until setData; the caller keeps the cells alive and inside its rows.

#include "terrain/DistanceFieldStorage.h"

#include <cstdint>

namespace fluidtest
{

template <class Cell> class DistanceFieldExtern : public virtual DistanceField
{
public:
    DistanceFieldExtern( int width, int height, bool wantUserData );
    ~DistanceFieldExtern() override;

    float get_at( int x, int y ) const override
    {
        return DistanceFieldStorage<Cell>::ConvertCellTypeStorageToCompute( m_data[x + y * m_pitch] );
    }
    void set_at( int x, int y, float value ) override
    {
        m_data[x + y * m_pitch] = DistanceFieldStorage<Cell>::ConvertCellTypeComputeToStorage( value );
    }
    using DistanceField::rawData;
    void rawData( int x, int y, Cell** cell ) override;
    // Does nothing to the cells before setData.
    void clear( float value ) override;

    void setData( Cell* data, int pitch );

private:
    Cell* m_data = nullptr; // first cell, not owned; null until setData
    int32_t m_pitch = 0;    // cells per row of the caller's block
};

extern template class DistanceFieldExtern<unsigned char>;
extern template class DistanceFieldExtern<float>;

} // namespace fluidtest
