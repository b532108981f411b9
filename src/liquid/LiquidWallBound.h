#pragma once
// An upper bound of the wall distance over squares of 4 x 4 cells of the 8-bit wall field, so that
// the update can skip the sample of a particle that no wall reaches. A sample reads the cells x0
// and x0 + 1 (clamped) of its lower cell x0 on each axis: the bound of x0's square covers them.

#include "core/maths/Vector.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace fluidtest
{

template <class Cell> class MappedDistanceFieldAllocatable;

class LiquidWallBound
{
public:
    using Field = MappedDistanceFieldAllocatable<unsigned char>;

    static constexpr int SQUARE_SHIFT = 2; // squares of 4 x 4 cells

    // Rebuilds the bounds when field is another field or has changed since the last build. Null
    // leaves no bound. Allocates only when the number of squares grows.
    void refresh( const Field* field );

    // At least field->pickMappedVal( p ) for any p of the field last refreshed; +infinity where
    // nothing is known.
    float atMost( math::v2 p ) const
    {
        if ( m_bounds.empty() )
            return std::numeric_limits<float>::infinity();
        const int x0 = LowerCell( ( p.x - m_pos.x ) * m_w2f.x - 0.5f, m_lastCell.x );
        const int y0 = LowerCell( ( p.y - m_pos.y ) * m_w2f.y - 0.5f, m_lastCell.y );
        return m_bounds[std::size_t( ( x0 >> SQUARE_SHIFT ) + ( y0 >> SQUARE_SHIFT ) * m_squaresX )];
    }

private:
    // The sample's lower cell of field coordinate f - 0.5, clamped to 0 .. last; NaN gives 0.
    static int LowerCell( float f, float last ) { return int( f > 0.0f ? ( f < last ? f : last ) : 0.0f ); }

    uint64_t m_revision = 0; // of the field the bounds were built from; 0 for none
    math::v2 m_pos{ 0.0f, 0.0f };
    math::v2 m_w2f{ 0.0f, 0.0f };
    math::v2 m_lastCell{ 0.0f, 0.0f }; // width - 1, height - 1
    int m_squaresX = 0;
    std::vector<float> m_bounds; // world distance, square (i, j) at i + j x squaresX; empty: none
};

} // namespace fluidtest
