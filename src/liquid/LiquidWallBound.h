#pragma once
// An upper bound of the wall distance over squares of 4 x 4 cells of the 8-bit wall field, so that
// the update can skip the sample of a particle that no wall reaches. A sample reads the cells x0
// and x0 + 1 (clamped) of its lower cell x0 on each axis: the bound of x0's square covers them.

#include "core/maths/Vector.h"

#include <emmintrin.h>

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

    // The values atMost reads, copied: the update holds them for the whole job, so that its writes
    // to the particles need not reload them.
    struct Lookup
    {
        __m128 pos; // field position, world to field scale and last cell in lanes x and y
        __m128 w2f;
        __m128 lastCell;
        int squaresX;
        const float* bounds;

        float atMost( math::v2 p ) const { return atMost( _mm_setr_ps( p.x, p.y, 0.0f, 0.0f ) ); }

        // Both axes at once, of a position in lanes x and y (the others are not read): the update
        // asks it for most particles.
        float atMost( __m128 p ) const
        {
            // Half a cell in the lanes read only: unlike a broadcast constant, the compiler takes
            // it from memory as it is, not from a scalar spread per call.
            const __m128 half = _mm_setr_ps( 0.5f, 0.5f, 0.0f, 0.0f );
            const __m128 f = _mm_sub_ps( _mm_mul_ps( _mm_sub_ps( p, pos ), w2f ), half );
            // The sample's lower cell of f, clamped to 0 .. last: NaN gives 0.
            const __m128i cell = _mm_cvttps_epi32( _mm_min_ps( _mm_max_ps( f, _mm_setzero_ps() ), lastCell ) );
            const __m128i square = _mm_srai_epi32( cell, SQUARE_SHIFT );
            const int x = _mm_cvtsi128_si32( square );
            const int y = _mm_cvtsi128_si32( _mm_shuffle_epi32( square, 1 ) );
            return bounds[std::size_t( x + y * squaresX )];
        }
    };

    // Valid until the next refresh.
    Lookup lookup() const { return { m_pos, m_w2f, m_lastCell, m_squaresX, m_bounds.data() }; }

    // At least field->pickMappedVal( p ) for any p of the field last refreshed; +infinity where
    // nothing is known.
    float atMost( math::v2 p ) const { return lookup().atMost( p ); }

private:
    // Leaves one square of +infinity, which every position then finds.
    void clear();

    uint64_t m_revision = 0; // of the field the bounds were built from; 0 for none
    // Field position, world to field scale and last cell (width - 1, height - 1) in lanes x and y.
    __m128 m_pos = _mm_setzero_ps();
    __m128 m_w2f = _mm_setzero_ps();
    __m128 m_lastCell = _mm_setzero_ps();
    int m_squaresX = 1;
    // World distance, square (i, j) at i + j x squaresX.
    std::vector<float> m_bounds{ std::numeric_limits<float>::infinity() };
};

} // namespace fluidtest
