#pragma once
// A mapped field that owns its cells. The liquid's combined wall field is the 8-bit one: its
// update jobs sample it per particle through the direct pickMappedVal and pickMappedDir below,
// which read the cells without a virtual call and return exactly what the base versions return.

#include "terrain/DistanceFieldSampling.h"
#include "terrain/DistanceFieldStorage.h"
#include "terrain/MappedDistanceField.h"

namespace fluidtest
{

template <class Cell>
class MappedDistanceFieldAllocatable : public DistanceFieldStorage<Cell>, public MappedDistanceField
{
public:
    MappedDistanceFieldAllocatable( int width, int height, bool wantUserData );
    ~MappedDistanceFieldAllocatable() override;

    float pickMappedVal( math::v2 p ) const
    {
        return sampling::BilinearValue( shape(), CellReader{ this->m_cells.data(), this->m_pitch },
                                        toField( p ) ) *
               m_f2w.x;
    }
    math::v2 pickMappedDir( math::v2 p, float r ) const
    {
        return sampling::Renormalised(
            sampling::FourSampleGradient( shape(), CellReader{ this->m_cells.data(), this->m_pitch },
                                          toField( p ), r )
                .dir );
    }

private:
    // Reads the owned cells as get_at does, without the virtual call.
    struct CellReader
    {
        const Cell* cells;
        int pitch;
        float operator()( int x, int y ) const
        {
            return DistanceFieldStorage<Cell>::ConvertCellTypeStorageToCompute( cells[x + y * pitch] );
        }
    };
};

extern template class MappedDistanceFieldAllocatable<unsigned char>;
extern template class MappedDistanceFieldAllocatable<float>;

} // namespace fluidtest
