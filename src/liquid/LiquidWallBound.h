#pragma once
// An upper bound of the wall distance over squares of 4 x 4 cells of the 8-bit wall field, so that
// the update can skip the sample of a particle that no wall reaches. A sample reads the cells x0
// and x0 + 1 (clamped) of its lower cell x0 on each axis: the bound of x0's square covers them.
// A field of more than 32767 squares on an axis, or of a scale whose quarter is not exact, gets
// no bound, and every particle samples it.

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
    static constexpr float SQUARE_SCALE = 1.0f / float( 1 << SQUARE_SHIFT );

    // Rebuilds the bounds when field is another field or has changed since the last build. Null
    // leaves no bound. Allocates only when the number of squares grows.
    void refresh( const Field* field );

    // The values atMost reads, copied: the update holds them for the whole job, so that its writes
    // to the particles need not reload them.
    struct Lookup
    {
        __m128 pos; // field position, world to square scale and last square in lanes x and y
        __m128 w2s;
        __m128 lastSquare;
        __m128i strides; // 16-bit words 1 and squaresX, then 0
        const float* bounds;

        float atMost( math::v2 p ) const { return atMost( _mm_setr_ps( p.x, p.y, 0.0f, 0.0f ) ); }

        // Both axes at once, of a position in lanes x and y (the others are not read): the update
        // asks it for most particles.
        float atMost( __m128 p ) const
        {
            // The field position less half a cell, a quarter of it in squares, in the lanes read
            // only: unlike a broadcast constant, the compiler takes it from memory as it is.
            const __m128 halfCell = _mm_setr_ps( 0.125f, 0.125f, 0.0f, 0.0f );
            // The scale by a quarter is exact, so the square found is that of the sample's lower
            // cell, cell >> 2, clamped to 0 .. last: NaN gives 0.
            const __m128 s = _mm_sub_ps( _mm_mul_ps( _mm_sub_ps( p, pos ), w2s ), halfCell );
            const __m128i square = _mm_cvttps_epi32( _mm_min_ps( _mm_max_ps( s, _mm_setzero_ps() ), lastSquare ) );
            // x + y * squaresX by one multiply-add of 16-bit words: both fit, and so does the sum.
            const __m128i words = _mm_packs_epi32( square, square );
            return bounds[uint32_t( _mm_cvtsi128_si32( _mm_madd_epi16( words, strides ) ) )];
        }
    };

    // Valid until the next refresh.
    Lookup lookup() const { return { m_pos, m_w2s, m_lastSquare, m_strides, m_bounds.data() }; }

    // At least field->pickMappedVal( p ) for any p of the field last refreshed; +infinity where
    // nothing is known.
    float atMost( math::v2 p ) const { return lookup().atMost( p ); }

private:
    // Leaves one square of +infinity, which every position then finds.
    void clear();

    static constexpr int MAX_SQUARES = 0x7fff; // on each axis, for the 16-bit index multiply

    uint64_t m_revision = 0; // of the field the bounds were built from; 0 for none
    // Field position, world to square scale and last square in lanes x and y.
    __m128 m_pos = _mm_setzero_ps();
    __m128 m_w2s = _mm_setzero_ps();
    __m128 m_lastSquare = _mm_setzero_ps();
    __m128i m_strides = _mm_setr_epi16( 1, 1, 0, 0, 0, 0, 0, 0 );
    // World distance, square (i, j) at i + j x squaresX.
    std::vector<float> m_bounds{ std::numeric_limits<float>::infinity() };
};

} // namespace fluidtest
