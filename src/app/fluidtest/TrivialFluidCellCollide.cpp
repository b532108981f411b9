/*
 * Finds the touching particle pairs of one grid cell with SSE, testing four candidates at a time,
 * and hands them to ApplyContact. SwizzleFloat has to run first, because CollideFloat reads only
 * the lane arrays it fills. CollideFloat( j ) then leaves its result as bits in m_hits, and
 * Resolve( j ) must turn them into contacts before the next CollideFloat overwrites them.
 */
#include "app/fluidtest/TrivialFluidCellCollide.h"

#include "app/fluidtest/LiquidPairContact.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>

namespace fluidtest
{

TrivialFluidCellCollide::TrivialFluidCellCollide( int cellX, int cellY, const uint16_t* cellList, int count,
                                                  const TrivialFluidParticle* particles,
                                                  const TrivialFluidGridInfo* gridInfo )
    : m_cellX( cellX ), m_cellY( cellY ), m_list( cellList ),
      m_count( std::clamp( count, 0, LiquidGrid::CELL_CAPACITY ) ), m_particles( particles ),
      m_gridInfo( gridInfo )
{
}

void TrivialFluidCellCollide::SetPairOutput( LiquidPair* pairs, int32_t* pairCount )
{
    m_out = { pairs, pairCount };
}

void TrivialFluidCellCollide::SwizzleFloat()
{
    // Rounded up to whole groups, so 5 particles fill 8 lanes. The padding entries of the list are
    // dereferenced too and must hold valid particle indices.
    const int lanes = ( m_count + 3 ) & ~3;
    for ( int k = 0; k < lanes; ++k )
    {
        const TrivialFluidParticle& p = m_particles[m_list[k]];
        const TrivialFluidGridInfo& range = m_gridInfo[m_list[k]];
        m_x[k] = p.pos.x;
        m_y[k] = p.pos.y;
        m_radius[k] = ContactRadius( p );
        m_corner[k] = int32_t( uint16_t( range.minX ) ) | int32_t( uint32_t( uint16_t( range.minY ) ) << 16 );
    }
}

bool TrivialFluidCellCollide::CollideFloat( int j )
{
    const int first = j + 1;
    const int firstGroup = first >> 2;
    const int groups = ( m_count + 3 ) >> 2;
    // Words below this one keep old bits; Resolve( j ) starts at the same word, ( j + 1 ) >> 4,
    // and never reads them.
    std::fill( m_hits + ( firstGroup >> 2 ), m_hits + MASKS, uint16_t( 0 ) );

    const __m128 vx = _mm_set1_ps( m_x[j] );
    const __m128 vy = _mm_set1_ps( m_y[j] );
    const __m128 vr = _mm_set1_ps( m_radius[j] );
    const __m128i vc = _mm_set1_epi32( m_corner[j] );
    const __m128i cell = _mm_set1_epi32( m_cellX | ( m_cellY << 16 ) );
    const __m128 zero = _mm_setzero_ps();
    int any = 0;
    for ( int g = firstGroup; g < groups; ++g )
    {
        const __m128 dx = _mm_sub_ps( _mm_load_ps( m_x + 4 * g ), vx );
        const __m128 dy = _mm_sub_ps( _mm_load_ps( m_y + 4 * g ), vy );
        const __m128 q = _mm_add_ps( _mm_mul_ps( dx, dx ), _mm_mul_ps( dy, dy ) );
        const __m128 reach = _mm_add_ps( vr, _mm_load_ps( m_radius + 4 * g ) );
        // Without the reach test, two zero radii at one point would pass as 0 <= 0.
        const __m128 touch =
            _mm_and_ps( _mm_cmple_ps( q, _mm_mul_ps( reach, reach ) ), _mm_cmpgt_ps( reach, zero ) );
        // A pair may share several cells; only the cell at the larger lowest corner on each axis
        // takes it. Corners (3, 2) and (5, 1) give cell (5, 2).
        const __m128i corner =
            _mm_max_epi16( vc, _mm_load_si128( reinterpret_cast<const __m128i*>( m_corner + 4 * g ) ) );
        const __m128 owned = _mm_castsi128_ps( _mm_cmpeq_epi32( corner, cell ) );
        int bits = _mm_movemask_ps( _mm_and_ps( touch, owned ) );
        if ( g == firstGroup )
        {
            // Drops j and earlier positions from the first group: j = 5 gives mask 0xc, leaving
            // positions 6 and 7.
            bits &= ( 0xf << ( first & 3 ) ) & 0xf;
        }
        m_hits[g >> 2] = uint16_t( m_hits[g >> 2] | ( bits << ( ( g & 3 ) * 4 ) ) );
        any |= bits;
    }
    return any != 0;
}

void TrivialFluidCellCollide::Resolve( int j, TrivialFluidMergeInfo* accumulators )
{
    const uint16_t v = m_list[j];
    for ( int mask = ( j + 1 ) >> 4; mask < MASKS; ++mask )
    {
        for ( unsigned bits = m_hits[mask]; bits != 0; bits &= bits - 1 )
        {
            const int k = mask * 16 + std::countr_zero( bits );
            // Padding lanes can hit as well; bits come in rising order, so the first one past the
            // count ends the whole search.
            if ( k >= m_count )
            {
                return;
            }
            ApplyContact( m_particles, v, m_list[k], accumulators, m_out );
        }
    }
}

} // namespace fluidtest
