#include "liquid/TrivialFluidCellCollide.h"

#include "liquid/LiquidPairContact.h"
#include "liquid/LiquidPairContactLanes.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace fluidtest
{

namespace
{

// Bins are a little wider than the largest reach, so that the rounding of the bin arithmetic never
// puts two touching particles more than one bin apart.
constexpr float BIN_MARGIN = 1.0f + 1.0f / 1024.0f;

} // namespace

__m128i TrivialFluidCellCollide::Axis::binsOf( __m128 v ) const
{
    // A position that is not a number touches nothing, so any bin serves it.
    const __m128 s = _mm_mul_ps( _mm_sub_ps( v, _mm_set1_ps( lo ) ), _mm_set1_ps( scale ) );
    const __m128i bin = _mm_cvttps_epi32( _mm_min_ps( _mm_set1_ps( lastBin ), s ) );
    return _mm_and_si128( _mm_castps_si128( _mm_cmpgt_ps( s, _mm_setzero_ps() ) ), bin );
}

TrivialFluidCellCollide::TrivialFluidCellCollide( const TrivialFluidParticle* particles,
                                                  const TrivialFluidGridInfo* gridInfo )
    : m_particles( particles ), m_gridInfo( gridInfo )
{
}

void TrivialFluidCellCollide::Collide( LiquidGrid& grid, int x, int y, TrivialFluidMergeInfo* accumulators )
{
    const int cell = y * grid.cellsX() + x;
    m_list = grid.cellList( cell );
    m_count = std::clamp( grid.cellCount( cell ), 0, CAPACITY );
    m_cell = x | ( y << 16 );
    if ( m_count < 2 || !Gather( accumulators ) )
    {
        return;
    }
    // Any two touching particles are at most reach apart on each axis.
    const float width = 2.0f * m_maxRadius * BIN_MARGIN;
    const auto axis = [width]( float lo, float hi )
    {
        const float fit = std::floor( ( hi - lo ) / width );
        const int bins = fit >= float( MAX_BINS ) ? MAX_BINS : fit >= 2.0f ? int( fit ) : 1;
        return Axis{ lo, bins > 1 ? float( bins ) / ( hi - lo ) : 0.0f, bins, float( bins - 1 ) };
    };
    // A listed particle's disc reaches the cell, so its centre lies within the largest radius of
    // it; one outside, which only clamping put in this cell, is clamped into a border bin, as are
    // all it can touch.
    const float loX = grid.worldOffset().x + float( x ) * grid.cellSize() - m_maxRadius;
    const float loY = grid.worldOffset().y + float( y ) * grid.cellSize() - m_maxRadius;
    const float side = grid.cellSize() + 2.0f * m_maxRadius;
    const Axis ax = axis( loX, loX + side );
    const Axis ay = axis( loY, loY + side );
    Bin( ax, ay );
    if ( m_radiiPositive )
    {
        FindPairs<true>( ax.bins, ay.bins );
    }
    else
    {
        FindPairs<false>( ax.bins, ay.bins );
    }
    Resolve( grid.pairList( cell ), grid.pairCount( cell ) );
}

bool TrivialFluidCellCollide::Gather( TrivialFluidMergeInfo* accumulators )
{
    float maxRadius = -std::numeric_limits<float>::infinity();
    float minRadius = std::numeric_limits<float>::infinity();
    bool oneMaterial = true;
    for ( int k = 0; k < m_count; ++k )
    {
        const TrivialFluidParticle& p = m_particles[m_list[k]];
        const TrivialFluidGridInfo& range = m_gridInfo[m_list[k]];
        m_contact[k] = ContactOf( p );
        m_accumulator[k] = &accumulators[m_list[k]];
        const float radius = m_contact[k].radius;
        oneMaterial = oneMaterial && m_contact[k].type == m_contact[0].type;
        m_corner[k] = int32_t( uint16_t( range.minX ) ) | int32_t( uint32_t( uint16_t( range.minY ) ) << 16 );
        // The comparison skips what is not a number.
        maxRadius = radius > maxRadius ? radius : maxRadius;
        minRadius = radius < minRadius ? radius : minRadius;
    }
    m_maxRadius = maxRadius;
    m_radiiPositive = minRadius > 0.0f;
    m_oneMaterial = oneMaterial;
    // A pair touches only when the sum of its radii is positive.
    return maxRadius > 0.0f;
}

void TrivialFluidCellCollide::Bin( Axis ax, Axis ay )
{
    // Each row of bins starts with an empty one, and one more ends the last row.
    const int stride = ax.bins + 1;
    const int bins = ay.bins * stride + 1;
    std::fill( m_binStart, m_binStart + bins + 1, uint16_t( 0 ) );
    // Four entries at a time; the last four may take up to three entries past the tested ones,
    // whose bins are not counted.
    for ( int k = 0; k < m_count; k += 4 )
    {
        __m128 x = _mm_loadu_ps( &m_contact[k].pos.x );
        __m128 y = _mm_loadu_ps( &m_contact[k + 1].pos.x );
        __m128 radius = _mm_loadu_ps( &m_contact[k + 2].pos.x );
        __m128 temperature = _mm_loadu_ps( &m_contact[k + 3].pos.x );
        _MM_TRANSPOSE4_PS( x, y, radius, temperature );
        // Bins are below 256, so the 16-bit product is the whole product.
        const __m128i bin = _mm_add_epi32( _mm_mullo_epi16( ay.binsOf( y ), _mm_set1_epi32( stride ) ),
                                           _mm_add_epi32( ax.binsOf( x ), _mm_set1_epi32( 1 ) ) );
        const __m128i bytes = _mm_packus_epi16( _mm_packs_epi32( bin, bin ), bin );
        const int32_t four = _mm_cvtsi128_si32( bytes );
        std::memcpy( m_bin + k, &four, sizeof( four ) );
    }
    for ( int k = 0; k < m_count; ++k )
    {
        ++m_binStart[m_bin[k] + 1];
    }
    for ( int b = 0; b < bins; ++b )
    {
        m_binStart[b + 1] = uint16_t( m_binStart[b + 1] + m_binStart[b] );
        m_binNext[b] = m_binStart[b];
    }
    for ( int k = 0; k < m_count; ++k )
    {
        const int s = m_binNext[m_bin[k]]++;
        m_sortedX[s] = m_contact[k].pos.x;
        m_sortedY[s] = m_contact[k].pos.y;
        m_sortedRadius[s] = m_contact[k].radius;
        m_sortedCorner[s] = m_corner[k];
        m_sortedPosition[s] = uint8_t( k );
    }
    // The last load of a range may read up to three entries past the entries: these touch
    // nothing, since a sum of radii with a radius that is not a number is not a number.
    for ( int s = m_count; s < m_count + 3; ++s )
    {
        m_sortedX[s] = 0.0f;
        m_sortedY[s] = 0.0f;
        m_sortedRadius[s] = std::numeric_limits<float>::quiet_NaN();
        m_sortedCorner[s] = 0;
    }
}

template <bool RADII_POSITIVE> void TrivialFluidCellCollide::FindPairs( int binsX, int binsY )
{
    // Above the last row of bins, a row of empty bins.
    static constexpr uint16_t NO_BINS[MAX_BINS + 3] = {};
    const int stride = binsX + 1;
    for ( int by = 0; by < binsY; ++by )
    {
        const uint16_t* row = m_binStart + by * stride;
        const uint16_t* above = by + 1 < binsY ? row + stride : NO_BINS;
        for ( int bx = 1; bx <= binsX; ++bx )
        {
            const int first = row[bx];
            const int last = row[bx + 1];
            if ( first == last )
            {
                continue;
            }
            // The rest of this bin and the one to its right are contiguous, and so are the three
            // bins above; past either end of a row lies an empty bin.
            const int sameRowEnd = row[bx + 2];
            const int aboveBegin = above[bx - 1];
            const int aboveEnd = above[bx + 2];
            for ( int s = first; s < last; ++s )
            {
                const Probe probe = ProbeOf( s );
                // Every listed entry's lowest cell is this one or lies below it, so a probe whose
                // lowest cell is this one leaves this cell the owner of all its pairs.
                if ( m_sortedCorner[s] == m_cell )
                {
                    TestRange<RADII_POSITIVE, true>( probe, s + 1, sameRowEnd );
                    TestRange<RADII_POSITIVE, true>( probe, aboveBegin, aboveEnd );
                }
                else
                {
                    TestRange<RADII_POSITIVE, false>( probe, s + 1, sameRowEnd );
                    TestRange<RADII_POSITIVE, false>( probe, aboveBegin, aboveEnd );
                }
            }
        }
    }
}

TrivialFluidCellCollide::Probe TrivialFluidCellCollide::ProbeOf( int s )
{
    const int position = m_sortedPosition[s];
    uint64_t* const row = m_hits + HIT_WORDS * position;
    uint64_t* const column = m_hits + ( position >> 6 );
    return { _mm_set1_ps( m_sortedX[s] ),
             _mm_set1_ps( m_sortedY[s] ),
             _mm_set1_ps( m_sortedRadius[s] ),
             _mm_set1_epi32( m_sortedCorner[s] ),
             row,
             column,
             uint64_t( 1 ) << ( position & 63 ) };
}

template <bool RADII_POSITIVE, bool OWNED>
[[gnu::always_inline]] inline void TrivialFluidCellCollide::TestRange( const Probe& probe, int first,
                                                                       int last )
{
    const __m128 zero = _mm_setzero_ps();
    for ( int t = first; t < last; t += 4 )
    {
        // The same float expressions as Touches and OwnsPair, which are symmetric in the two.
        const __m128 dx = _mm_sub_ps( _mm_loadu_ps( m_sortedX + t ), probe.x );
        const __m128 dy = _mm_sub_ps( _mm_loadu_ps( m_sortedY + t ), probe.y );
        const __m128 q = _mm_add_ps( _mm_mul_ps( dx, dx ), _mm_mul_ps( dy, dy ) );
        const __m128 reach = _mm_add_ps( probe.radius, _mm_loadu_ps( m_sortedRadius + t ) );
        // With every radius positive or not a number, a sum that is a number is positive.
        const __m128 within = _mm_cmple_ps( q, _mm_mul_ps( reach, reach ) );
        const __m128 touch = RADII_POSITIVE ? within : _mm_and_ps( within, _mm_cmpgt_ps( reach, zero ) );
        __m128 marked = touch;
        if constexpr ( !OWNED )
        {
            const __m128i corner = _mm_max_epi16(
                probe.corner, _mm_loadu_si128( reinterpret_cast<const __m128i*>( m_sortedCorner + t ) ) );
            marked =
                _mm_and_ps( touch, _mm_castsi128_ps( _mm_cmpeq_epi32( corner, _mm_set1_epi32( m_cell ) ) ) );
        }
        // Lanes past the range hold entries of later bins (or entries that touch nothing), never
        // the probe itself: a pair they find is one of the cell's, and marking it again changes
        // nothing.
        const uint8_t* positions = m_sortedPosition + t;
        for ( unsigned bits = unsigned( _mm_movemask_ps( marked ) ); bits != 0; bits &= bits - 1 )
        {
            const size_t other = positions[std::countr_zero( bits )];
            probe.row[other >> 6] |= uint64_t( 1 ) << ( other & 63 );
            probe.column[other * HIT_WORDS] |= probe.bit;
        }
    }
}

void TrivialFluidCellCollide::Resolve( LiquidPair* pairs, int32_t& pairCount )
{
    if ( m_count <= 64 )
    {
        ResolveWords<1>( pairs, pairCount );
    }
    else if ( m_count <= 128 )
    {
        ResolveWords<2>( pairs, pairCount );
    }
    else
    {
        ResolveWords<HIT_WORDS>( pairs, pairCount );
    }
}

template <int WORDS> void TrivialFluidCellCollide::ResolveWords( LiquidPair* pairs, int32_t& pairCount )
{
    int32_t count = pairCount;
    ListPair* next = m_pairs;
    ListPair* const full = m_pairs + PAIR_BUFFER;
    const int rows = m_count;
    // Each pair is marked in both its rows and taken in the row of its lower position: row j takes
    // the positions above j, bit k of word w standing for position 64 w + k. The rows of word
    // `diagonalWord` mask that word by `above`, which moves one bit a row, skip the words before it
    // and take the words after it whole.
    const auto resolveRows = [&]<int diagonalWord>( std::integral_constant<int, diagonalWord> )
        __attribute__( ( always_inline ) )
    {
        uint64_t above = ~uint64_t( 1 );
        const int end = std::min( rows, 64 * ( diagonalWord + 1 ) );
        uint64_t* row = m_hits + HIT_WORDS * 64 * diagonalWord;
        for ( int j = 64 * diagonalWord; j < end; ++j, above <<= 1, row += HIT_WORDS )
        {
            const auto take = [&]( int word, uint64_t bits ) __attribute__( ( always_inline ) )
            {
                for ( ; bits != 0; bits &= bits - 1 )
                {
                    *next++ = { uint16_t( 4 * j ), uint16_t( 4 * ( word * 64 + std::countr_zero( bits ) ) ) };
                }
            };
            take( diagonalWord, row[diagonalWord] & above );
            for ( int word = diagonalWord + 1; word < WORDS; ++word )
            {
                take( word, row[word] );
            }
            // No position reaches past the first WORDS words.
            std::fill( row, row + WORDS, uint64_t( 0 ) );
            if ( next >= full )
            {
                ApplyPairs( int( next - m_pairs ), pairs, count );
                next = m_pairs;
            }
        }
    };
    const auto resolveAll = [&]<int... word>( std::integer_sequence<int, word...> )
        __attribute__( ( always_inline ) )
    {
        ( resolveRows( std::integral_constant<int, word>{} ), ... );
    };
    resolveAll( std::make_integer_sequence<int, WORDS>{} );
    if ( next != m_pairs )
    {
        ApplyPairs( int( next - m_pairs ), pairs, count );
    }
    pairCount = count;
}

void TrivialFluidCellCollide::ApplyPairs( int n, LiquidPair* pairs, int32_t& count )
{
    // The lanes past the last pair take the first; they are not applied.
    std::fill( m_pairs + n, m_pairs + n + 3, m_pairs[0] );
    const ContactLaneCell cell{ m_contact, m_accumulator, m_list, m_particles };
    // Whole groups of four with no test for lanes past the last pair, then the rest.
    const auto applyAll = [&]<bool REPORTS>( auto materialsOf )
    {
        int first = 0;
        for ( ; first + 4 <= n; first += 4 )
        {
            const ListPair* lanes = m_pairs + first;
            ApplyContactLanes<REPORTS>( cell, lanes, 4, materialsOf( lanes ), pairs, count );
        }
        if ( first < n )
        {
            const ListPair* lanes = m_pairs + first;
            ApplyContactLanes<REPORTS>( cell, lanes, n - first, materialsOf( lanes ), pairs, count );
        }
    };
    if ( m_oneMaterial )
    {
        const ContactLaneMaterials one =
            ContactLaneMaterials::Of( *m_contact[0].material, m_contact[0].type );
        const auto same = [&one]( const ListPair* ) -> const auto&
        {
            return one;
        };
        if ( one.reports[0] )
        {
            applyAll.operator()<true>( same );
        }
        else
        {
            applyAll.operator()<false>( same );
        }
    }
    else
    {
        applyAll.operator()<true>( [this]( const ListPair* lanes )
                                   { return ContactLaneMaterials::Gather( m_contact, lanes ); } );
    }
}

} // namespace fluidtest
