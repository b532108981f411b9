#pragma once
// The contact rule of ApplyContact for up to four touching pairs at once, one pair per lane. The
// lanes evaluate ApplyContact's float expressions, which read only the two particles; the terms
// then go into the accumulators pair after pair in lane order, so four pairs applied at a time
// come out bit for bit as the same pairs applied one by one.

#include "liquid/LiquidPairContact.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace fluidtest
{

// Two list positions of one cell, row below column, each held times four: the entry of an array by
// list position whose entries are a multiple of four bytes long is then found by a scaled index,
// with no shift.
struct ListPair
{
    uint16_t column;
    uint16_t row;
};

// The entry of `entries` at list position `position4` / 4.
template <typename T> [[gnu::always_inline]] inline T& AtPosition4( T* entries, uint16_t position4 )
{
    static_assert( sizeof( T ) % 4 == 0 );
    using Byte = std::conditional_t<std::is_const_v<T>, const char, char>;
    return *reinterpret_cast<T*>( reinterpret_cast<Byte*>( entries ) +
                                  size_t( position4 ) * ( sizeof( T ) / 4 ) );
}

// What the material table gives four pairs (v, m): one lane per pair.
struct ContactLaneMaterials
{
    __m128 radii;      // tv.radius() + tm.radius()
    __m128 massV;      // tv.massFactor( m.type )
    __m128 massM;      // tm.massFactor( v.type )
    __m128 heatV;      // tv.heatFactor( m.type )
    __m128 heatM;      // tm.heatFactor( v.type )
    uint32_t typeV[4]; // bit of v.type
    uint32_t typeM[4]; // bit of m.type
    bool reports[4];   // tv.reportFlags( m.type ) != 0

    // Pairs of particles of one material t, whose record is tv.
    static ContactLaneMaterials Of( const MaterialRecord& tv, int t )
    {
        const uint32_t bit = 1u << t;
        const bool report = tv.reportFlags( t ) != 0;
        return { _mm_set1_ps( tv.radius() + tv.radius() ),
                 _mm_set1_ps( tv.massFactor( t ) ),
                 _mm_set1_ps( tv.massFactor( t ) ),
                 _mm_set1_ps( tv.heatFactor( t ) ),
                 _mm_set1_ps( tv.heatFactor( t ) ),
                 { bit, bit, bit, bit },
                 { bit, bit, bit, bit },
                 { report, report, report, report } };
    }

    // Pairs (contacts at pairs[i].row, contacts at pairs[i].column) of any materials.
    static ContactLaneMaterials Gather( const ContactParticle* contacts, const ListPair* pairs )
    {
        ContactLaneMaterials lanes;
        alignas( 16 ) float radii[4], massV[4], massM[4], heatV[4], heatM[4];
        for ( int i = 0; i < 4; ++i )
        {
            const ContactParticle& v = AtPosition4( contacts, pairs[i].row );
            const ContactParticle& m = AtPosition4( contacts, pairs[i].column );
            const MaterialRecord& tv = *v.material;
            const MaterialRecord& tm = *m.material;
            radii[i] = tv.radius() + tm.radius();
            massV[i] = tv.massFactor( m.type );
            massM[i] = tm.massFactor( v.type );
            heatV[i] = tv.heatFactor( m.type );
            heatM[i] = tm.heatFactor( v.type );
            lanes.typeV[i] = 1u << v.type;
            lanes.typeM[i] = 1u << m.type;
            lanes.reports[i] = tv.reportFlags( m.type ) != 0;
        }
        lanes.radii = _mm_load_ps( radii );
        lanes.massV = _mm_load_ps( massV );
        lanes.massM = _mm_load_ps( massM );
        lanes.heatV = _mm_load_ps( heatV );
        lanes.heatM = _mm_load_ps( heatM );
        return lanes;
    }
};

// The particles of one cell's list, by list position.
struct ContactLaneCell
{
    const ContactParticle* contacts;
    TrivialFluidMergeInfo* const* accumulators;
    const uint16_t* list; // the particle's index
    const TrivialFluidParticle* particles;
    float radius; // every entry's contact radius, where all are equal
};

// Pair i of [0, n) (1 <= n <= 4) joins the list positions of lanes[i].row < lanes[i].column of the
// cell as ApplyContact does; the owners of particles decide whether a reported pair is held by one
// body. Lanes past n hold any valid pair and are dropped. Without REPORTS, no pair is reported: the
// table asks for none of them. With EQUAL_RADII, every contact radius is cell.radius.
template <bool REPORTS, bool EQUAL_RADII>
[[gnu::always_inline]] inline void ApplyContactLanes( const ContactLaneCell& cell, const ListPair* lanes,
                                                      int n, const ContactLaneMaterials& materials,
                                                      LiquidPair* pairs, int32_t& count )
{
    // pos.x, pos.y, radius and temperature of each side, transposed into one vector each.
    __m128 vx = _mm_loadu_ps( &AtPosition4( cell.contacts, lanes[0].row ).pos.x );
    __m128 vy = _mm_loadu_ps( &AtPosition4( cell.contacts, lanes[1].row ).pos.x );
    __m128 vRadius = _mm_loadu_ps( &AtPosition4( cell.contacts, lanes[2].row ).pos.x );
    __m128 vTemperature = _mm_loadu_ps( &AtPosition4( cell.contacts, lanes[3].row ).pos.x );
    _MM_TRANSPOSE4_PS( vx, vy, vRadius, vTemperature );
    __m128 mx = _mm_loadu_ps( &AtPosition4( cell.contacts, lanes[0].column ).pos.x );
    __m128 my = _mm_loadu_ps( &AtPosition4( cell.contacts, lanes[1].column ).pos.x );
    __m128 mRadius = _mm_loadu_ps( &AtPosition4( cell.contacts, lanes[2].column ).pos.x );
    __m128 mTemperature = _mm_loadu_ps( &AtPosition4( cell.contacts, lanes[3].column ).pos.x );
    _MM_TRANSPOSE4_PS( mx, my, mRadius, mTemperature );

    const __m128 dx = _mm_sub_ps( mx, vx );
    const __m128 dy = _mm_sub_ps( my, vy );
    const __m128 d = _mm_sqrt_ps( _mm_add_ps( _mm_mul_ps( dx, dx ), _mm_mul_ps( dy, dy ) ) );
    const __m128 reach =
        EQUAL_RADII ? _mm_set1_ps( cell.radius + cell.radius ) : _mm_add_ps( vRadius, mRadius );
    const __m128 overlap = _mm_sub_ps( materials.radii, d );
    const __m128 f =
        _mm_mul_ps( _mm_sub_ps( _mm_set1_ps( 1.0f ), _mm_div_ps( d, reach ) ), _mm_set1_ps( 10000.0f ) );
    const __m128 ux = _mm_div_ps( dx, d );
    const __m128 uy = _mm_div_ps( dy, d );
    // Every term is added. v's push adds its term along -u, the sign of u flipped (u is a number
    // wherever it pushes): x + (-u) s gives the bits of x - u s, also where s is not a number.
    // Coincident particles give no push: both take -0, which leaves every sum as it was. They are
    // rare, so the terms are masked only in a group that has them.
    const __m128 pushes = _mm_cmpgt_ps( d, _mm_setzero_ps() );
    const __m128 sv = _mm_mul_ps( materials.massV, f );
    const __m128 sm = _mm_mul_ps( materials.massM, f );
    const __m128 sign = _mm_set1_ps( -0.0f );
    __m128 vPushX = _mm_mul_ps( _mm_xor_ps( ux, sign ), sv );
    __m128 vPushY = _mm_mul_ps( _mm_xor_ps( uy, sign ), sv );
    __m128 mPushX = _mm_mul_ps( ux, sm );
    __m128 mPushY = _mm_mul_ps( uy, sm );
    if ( _mm_movemask_ps( pushes ) != 0xf ) [[unlikely]]
    {
        const __m128 noPush = _mm_andnot_ps( pushes, sign );
        vPushX = _mm_or_ps( _mm_and_ps( pushes, vPushX ), noPush );
        vPushY = _mm_or_ps( _mm_and_ps( pushes, vPushY ), noPush );
        mPushX = _mm_or_ps( _mm_and_ps( pushes, mPushX ), noPush );
        mPushY = _mm_or_ps( _mm_and_ps( pushes, mPushY ), noPush );
    }
    __m128 vHeatSum = _mm_mul_ps( mTemperature, materials.heatV );
    __m128 vHeatWeight = materials.heatV;
    _MM_TRANSPOSE4_PS( vPushX, vPushY, vHeatSum, vHeatWeight );
    __m128 mHeatSum = _mm_mul_ps( vTemperature, materials.heatM );
    __m128 mHeatWeight = materials.heatM;
    _MM_TRANSPOSE4_PS( mPushX, mPushY, mHeatSum, mHeatWeight );
    alignas( 16 ) float vPressure[4];
    alignas( 16 ) float mPressure[4];
    _mm_store_ps( vPressure, _mm_mul_ps( materials.massV, overlap ) );
    _mm_store_ps( mPressure, _mm_mul_ps( materials.massM, overlap ) );

    const auto apply = [&]( int i, __m128 vTerms, __m128 mTerms ) __attribute__( ( always_inline ) )
    {
        TrivialFluidMergeInfo& av = *AtPosition4( cell.accumulators, lanes[i].row );
        TrivialFluidMergeInfo& am = *AtPosition4( cell.accumulators, lanes[i].column );
        _mm_storeu_ps( &av.push.x, _mm_add_ps( _mm_loadu_ps( &av.push.x ), vTerms ) );
        av.maxPressure = std::max( av.maxPressure, vPressure[i] );
        av.touchedTypes |= materials.typeM[i];
        _mm_storeu_ps( &am.push.x, _mm_add_ps( _mm_loadu_ps( &am.push.x ), mTerms ) );
        am.maxPressure = std::max( am.maxPressure, mPressure[i] );
        am.touchedTypes |= materials.typeV[i];
        if ( REPORTS && materials.reports[i] )
        {
            const uint16_t vi = cell.list[lanes[i].row / 4];
            const uint16_t mi = cell.list[lanes[i].column / 4];
            if ( !SameBody( cell.particles[vi], cell.particles[mi] ) && count < LiquidGrid::PAIR_CAPACITY )
            {
                pairs[count] = LiquidPair{ vi, mi };
                ++count;
            }
        }
    };
    // After the transposes, the i-th vector holds pair i's push x, push y, heat sum and heat
    // weight.
    apply( 0, vPushX, mPushX );
    if ( n > 1 )
        apply( 1, vPushY, mPushY );
    if ( n > 2 )
        apply( 2, vHeatSum, mHeatSum );
    if ( n > 3 )
        apply( 3, vHeatWeight, mHeatWeight );
}

} // namespace fluidtest
