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
    // A position that is not a number touches nothing, so any bin serves it: the min gives it the
    // last one.
    const __m128 s = _mm_mul_ps( _mm_sub_ps( v, _mm_set1_ps( lo ) ), _mm_set1_ps( scale ) );
    return _mm_cvttps_epi32( _mm_max_ps( _mm_min_ps( s, _mm_set1_ps( lastBin ) ), _mm_setzero_ps() ) );
}

void TrivialFluidCellCollide::Use( const TrivialFluidParticle* particles, const TrivialFluidGridInfo* gridInfo )
{
    m_particles = particles;
    m_gridInfo = gridInfo;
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
    switch ( m_radii )
    {
    case Radii::Any:
        FindPairs<Radii::Any>( ax.bins + 1 );
        break;
    case Radii::Positive:
        FindPairs<Radii::Positive>( ax.bins + 1 );
        break;
    case Radii::Equal:
        FindPairs<Radii::Equal>( ax.bins + 1 );
        break;
    }
    Resolve( grid.pairList( cell ), grid.pairCount( cell ) );
}

bool TrivialFluidCellCollide::Gather( TrivialFluidMergeInfo* accumulators )
{
    // One material when every bit is set in all types or in none.
    int32_t anyType = 0;
    int32_t allTypes = -1;
    for ( int k = 0; k < m_count; ++k )
    {
        const uint16_t index = m_list[k];
        const TrivialFluidParticle& p = m_particles[index];
        // ContactOf, field by field.
        const MaterialRecord& material = g_tfp_database[p.type];
        ContactParticle& contact = m_contact[k];
        contact.pos = p.pos;
        contact.radius = material.radius() + p.radiusBias;
        contact.temperature = p.temperature;
        contact.type = p.type;
        contact.material = &material;
        m_radius[k] = contact.radius;
        m_accumulator[k] = &accumulators[index];
        anyType |= p.type;
        allTypes &= p.type;
    }
    m_oneMaterial = anyType == allTypes;
    // The radii four at a time, the last four filled up with the first radius. The comparisons skip
    // what is not a number; the sum is not a number when a radius is not.
    std::fill( m_radius + m_count, m_radius + m_count + 3, m_radius[0] );
    __m128 maxRadius = _mm_set1_ps( -std::numeric_limits<float>::infinity() );
    __m128 minRadius = _mm_set1_ps( std::numeric_limits<float>::infinity() );
    __m128 radiusSum = _mm_setzero_ps();
    for ( int k = 0; k < m_count; k += 4 )
    {
        const __m128 radius = _mm_load_ps( m_radius + k );
        maxRadius = _mm_max_ps( radius, maxRadius );
        minRadius = _mm_min_ps( radius, minRadius );
        radiusSum = _mm_add_ps( radiusSum, radius );
    }
    const auto fold = []( __m128 v, auto op )
    {
        v = op( v, _mm_movehl_ps( v, v ) );
        return _mm_cvtss_f32( op( v, _mm_shuffle_ps( v, v, 1 ) ) );
    };
    const float largest = fold( maxRadius, []( __m128 a, __m128 b ) { return _mm_max_ps( a, b ); } );
    const float smallest = fold( minRadius, []( __m128 a, __m128 b ) { return _mm_min_ps( a, b ); } );
    const float sum = fold( radiusSum, []( __m128 a, __m128 b ) { return _mm_add_ps( a, b ); } );
    m_maxRadius = largest;
    m_radii = smallest <= 0.0f                    ? Radii::Any
              : smallest == largest && sum == sum ? Radii::Equal
                                                  : Radii::Positive;
    // A pair touches only when the sum of its radii is positive.
    return largest > 0.0f;
}

void TrivialFluidCellCollide::Bin( Axis ax, Axis ay )
{
    // The count and the arrays in locals: the byte stores could change them otherwise.
    const int count = m_count;
    uint8_t* const binOf = m_bin;
    uint16_t* const start = m_binStart;
    // Each row of bins starts with an empty one, and one more ends the last row.
    const int stride = ax.bins + 1;
    const int bins = ay.bins * stride + 1;
    // The running sum takes eight starts a step, up to the step that holds start bins + 1.
    const int summed = ( bins + 2 + 7 ) & ~7;
    std::fill( start, start + summed, uint16_t( 0 ) );
    // Four entries at a time; the last four may take up to three entries past the tested ones,
    // whose bins are not counted.
    for ( int k = 0; k < count; k += 4 )
    {
        __m128 x = _mm_loadu_ps( &m_contact[k].pos.x );
        __m128 y = _mm_loadu_ps( &m_contact[k + 1].pos.x );
        __m128 radius = _mm_loadu_ps( &m_contact[k + 2].pos.x );
        __m128 temperature = _mm_loadu_ps( &m_contact[k + 3].pos.x );
        _MM_TRANSPOSE4_PS( x, y, radius, temperature );
        // Bins are below 256, so the 16-bit product is the whole product.
        const __m128i bin = _mm_add_epi32( _mm_mullo_epi16( ay.binsOf( y ), _mm_set1_epi32( stride ) ),
                                           _mm_add_epi32( ax.binsOf( x ), _mm_set1_epi32( 1 ) ) );
        const __m128i words = _mm_packs_epi32( bin, bin );
        const int32_t four = _mm_cvtsi128_si32( _mm_packus_epi16( words, words ) );
        std::memcpy( binOf + k, &four, sizeof( four ) );
    }
    // Bin b counted in start b + 2, then start b + 1 made where it begins; the sort moves that on to
    // where it ends, which is where bin b + 1 begins.
    int counted = 0;
    for ( ; counted + 4 <= count; counted += 4 )
    {
        ++start[binOf[counted] + 2];
        ++start[binOf[counted + 1] + 2];
        ++start[binOf[counted + 2] + 2];
        ++start[binOf[counted + 3] + 2];
    }
    for ( ; counted < count; ++counted )
    {
        ++start[binOf[counted] + 2];
    }
    __m128i carry = _mm_setzero_si128();
    for ( int b = 0; b < summed; b += 8 )
    {
        __m128i* const eight = reinterpret_cast<__m128i*>( start + b );
        __m128i sum = _mm_loadu_si128( eight );
        sum = _mm_add_epi16( sum, _mm_slli_si128( sum, 2 ) );
        sum = _mm_add_epi16( sum, _mm_slli_si128( sum, 4 ) );
        sum = _mm_add_epi16( _mm_add_epi16( sum, _mm_slli_si128( sum, 8 ) ), carry );
        _mm_storeu_si128( eight, sum );
        carry = _mm_shuffle_epi32( _mm_shufflehi_epi16( sum, 0xff ), 0xff );
    }
    // With equal radii the search reads no sorted radius.
    const auto sort = [&]( auto radii )
    {
        for ( int k = 0; k < count; ++k )
        {
            const size_t bin = binOf[k];
            const size_t s = start[bin + 1];
            start[bin + 1] = uint16_t( s + 1 );
            m_sortedX[s] = m_contact[k].pos.x;
            m_sortedY[s] = m_contact[k].pos.y;
            if constexpr ( decltype( radii )::value )
            {
                m_sortedRadius[s] = m_contact[k].radius;
            }
            const TrivialFluidGridInfo& range = m_gridInfo[m_list[k]];
            m_sortedCorner[s] =
                int32_t( uint16_t( range.minX ) ) | int32_t( uint32_t( uint16_t( range.minY ) ) << 16 );
            m_sortedPosition[s] = uint8_t( k );
        }
    };
    if ( m_radii == Radii::Equal )
    {
        sort( std::false_type{} );
    }
    else
    {
        sort( std::true_type{} );
    }
    std::fill( start + bins + 1, start + bins + stride + 2, uint16_t( count ) );
    // The last load of a range may read up to three entries past the entries: these touch
    // nothing, since a position that is not a number is never within reach.
    for ( int s = count; s < count + 3; ++s )
    {
        m_sortedX[s] = std::numeric_limits<float>::quiet_NaN();
        m_sortedY[s] = 0.0f;
        m_sortedRadius[s] = std::numeric_limits<float>::quiet_NaN();
        m_sortedCorner[s] = 0;
    }
}

template <TrivialFluidCellCollide::Radii RADII> void TrivialFluidCellCollide::FindPairs( int stride )
{
    const float reach = m_maxRadius + m_maxRadius;
    const __m128 reachSquared = _mm_set1_ps( reach * reach );
    // The starts of the bins a row up and one to the left.
    const uint16_t* const aboveLeft = m_binStart + stride - 1;
    const size_t count = size_t( m_count );
    for ( size_t s = 0; s < count; ++s )
    {
        // The rest of the entry's bin and the one to its right are contiguous, and so are the three
        // bins above; past either end of a row lies an empty bin, and past the last row a row of them.
        const size_t bin = m_bin[m_sortedPosition[s]];
        const size_t sameRowEnd = m_binStart[bin + 2];
        const size_t aboveBegin = aboveLeft[bin];
        const size_t aboveEnd = aboveLeft[bin + 3];
        const Probe probe = ProbeOf<RADII>( s, reachSquared );
        // Every listed entry's lowest cell is this one or lies below it, so a probe whose lowest
        // cell is this one leaves this cell the owner of all its pairs.
        if ( m_sortedCorner[s] == m_cell )
        {
            TestRange<RADII, true>( probe, s + 1, sameRowEnd );
            TestRange<RADII, true>( probe, aboveBegin, aboveEnd );
        }
        else
        {
            TestRange<RADII, false>( probe, s + 1, sameRowEnd );
            TestRange<RADII, false>( probe, aboveBegin, aboveEnd );
        }
    }
}

template <TrivialFluidCellCollide::Radii RADII>
[[gnu::always_inline]] inline TrivialFluidCellCollide::Probe
TrivialFluidCellCollide::ProbeOf( size_t s, __m128 reachSquared )
{
    const size_t position = m_sortedPosition[s];
    uint64_t* const row = m_hits + HIT_WORDS * position;
    uint64_t* const column = m_hits + ( position >> 6 );
    return { _mm_set1_ps( m_sortedX[s] ),
             _mm_set1_ps( m_sortedY[s] ),
             RADII == Radii::Equal ? reachSquared : _mm_set1_ps( m_sortedRadius[s] ),
             _mm_set1_epi32( m_sortedCorner[s] ),
             row,
             column,
             m_markBit[position] };
}

template <TrivialFluidCellCollide::Radii RADII, bool OWNED>
[[gnu::always_inline]] inline void TrivialFluidCellCollide::TestRange( const Probe& probe, size_t first,
                                                                       size_t last )
{
    const __m128 zero = _mm_setzero_ps();
    for ( size_t t = first; t < last; t += 4 )
    {
        // The same float expressions as Touches and OwnsPair, which are symmetric in the two.
        const __m128 dx = _mm_sub_ps( _mm_loadu_ps( m_sortedX + t ), probe.x );
        const __m128 dy = _mm_sub_ps( _mm_loadu_ps( m_sortedY + t ), probe.y );
        const __m128 q = _mm_add_ps( _mm_mul_ps( dx, dx ), _mm_mul_ps( dy, dy ) );
        __m128 touch;
        if constexpr ( RADII == Radii::Equal )
        {
            touch = _mm_cmple_ps( q, probe.radius );
        }
        else
        {
            const __m128 reach = _mm_add_ps( probe.radius, _mm_loadu_ps( m_sortedRadius + t ) );
            // With every radius positive or not a number, a sum that is a number is positive.
            const __m128 within = _mm_cmple_ps( q, _mm_mul_ps( reach, reach ) );
            touch = RADII == Radii::Positive ? within : _mm_and_ps( within, _mm_cmpgt_ps( reach, zero ) );
        }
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
        for ( size_t bits = unsigned( _mm_movemask_ps( marked ) ); bits != 0; bits &= bits - 1 )
        {
            const size_t other = positions[m_lowestLane[bits]];
            probe.row[other >> 6] |= m_markBit[other];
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
    // A pair is written as one 32-bit word, the column in its low half: the pair of the first bit of
    // a row's word plus four times the bit's index.
    static_assert( std::endian::native == std::endian::little );
    const auto asWord = []( int row, int column ) __attribute__( ( always_inline ) )
    {
        return std::bit_cast<uint32_t>( ListPair{ .column = uint16_t( 4 * column ), .row = uint16_t( 4 * row ) } );
    };
    const auto resolveRows = [&]<int diagonalWord>( std::integral_constant<int, diagonalWord> )
        __attribute__( ( always_inline ) )
    {
        uint64_t above = ~uint64_t( 1 );
        // The row walk counts in pairs of the row's first column.
        const uint32_t end = asWord( std::min( rows, 64 * ( diagonalWord + 1 ) ), 0 );
        uint64_t* row = m_hits + HIT_WORDS * 64 * diagonalWord;
        for ( uint32_t rowFirst = asWord( 64 * diagonalWord, 0 ); rowFirst < end;
              rowFirst += asWord( 1, 0 ), above <<= 1, row += HIT_WORDS )
        {
            const auto take = [&]( int word, uint64_t bits ) __attribute__( ( always_inline ) )
            {
                const uint32_t first = rowFirst + asWord( 0, 64 * word );
                for ( ; bits != 0; bits &= bits - 1 )
                {
                    *next++ = std::bit_cast<ListPair>( first + 4 * uint32_t( std::countr_zero( bits ) ) );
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
    const ContactLaneCell cell{ m_contact, m_accumulator, m_list, m_particles, m_contact[0].radius };
    // Whole groups of four with no test for lanes past the last pair, then the rest.
    const auto applyAll = [&]<bool REPORTS>( auto materialsOf ) __attribute__( ( always_inline ) )
    {
        const auto applyWith = [&]<bool EQUAL_RADII>() __attribute__( ( always_inline ) )
        {
            int first = 0;
            for ( ; first + 4 <= n; first += 4 )
            {
                const ListPair* lanes = m_pairs + first;
                ApplyContactLanes<REPORTS, EQUAL_RADII>( cell, lanes, 4, materialsOf( lanes ), pairs, count );
            }
            if ( first < n )
            {
                const ListPair* lanes = m_pairs + first;
                ApplyContactLanes<REPORTS, EQUAL_RADII>( cell, lanes, n - first, materialsOf( lanes ), pairs,
                                                         count );
            }
        };
        if ( m_radii == Radii::Equal )
        {
            applyWith.template operator()<true>();
        }
        else
        {
            applyWith.template operator()<false>();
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
