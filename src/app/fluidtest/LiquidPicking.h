#pragma once
// The liquid's CPU copy of its last user-data pick: one wall-material byte per cell of the
// liquid's field. The liquid renderer hands over each read-back picture; until the first one,
// and for points outside a picture of no cells, every point reads 0. Main thread only.

#include "engine/lib/common/StrongHandledObject.h"
#include "engine/lib/maths/Vector.h"

#include <cstdint>
#include <vector>

namespace fluidtest
{

class TrivialFluidManager : public common::StrongHandledObject<TrivialFluidManager, true, false>
{
public:
    // The user byte (0..255) at world point p: cell floor( ( p - origin ) x scale ), clamped to
    // the picture on each axis; 0 while there is no picture.
    int32_t pickUserData( math::v2 p ) const;

    // Takes a read-back picture of width x height bytes, row by row; origin is the world point
    // of cell (0, 0) and scale the cells per world unit. A picture whose size does not match its
    // bytes is dropped, leaving none.
    void setUserDataPick( std::vector<uint8_t> cells, int width, int height, math::v2 origin,
                          math::v2 scale );

private:
    std::vector<uint8_t> m_cells; // width x height bytes, cell (i, j) at i + j x width
    int m_width = 0;
    int m_height = 0;
    math::v2 m_origin{}; // world point of cell (0, 0)
    math::v2 m_scale{};  // cells per world unit
};

} // namespace fluidtest
