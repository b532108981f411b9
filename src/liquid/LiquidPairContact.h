#pragma once
// The contact rule shared by the scalar and the four-lane pair test; both evaluate the same
// float expressions in the same order, so their results agree bit for bit.

#include "liquid/LiquidPairTest.h"
#include "liquid/TrivialFluidDatabase.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

namespace fluidtest
{

// Material radius plus the particle's bias.
inline float ContactRadius( const TrivialFluidParticle& p )
{
    return g_tfp_database[p.type].radius() + p.radiusBias;
}

// Contact when the squared distance is at most the squared sum of the contact radii. A sum that
// is not positive never touches, and a position that is not a number fails the comparison.
inline bool Touches( const TrivialFluidParticle& v, const TrivialFluidParticle& m )
{
    const float dx = m.pos.x - v.pos.x;
    const float dy = m.pos.y - v.pos.y;
    const float q = dx * dx + dy * dy;
    const float reach = ContactRadius( v ) + ContactRadius( m );
    return reach > 0.0f && q <= reach * reach;
}

// The cell (x, y) is the lowest corner of the overlap of the two ranges.
inline bool OwnsPair( int x, int y, const TrivialFluidGridInfo& v, const TrivialFluidGridInfo& m )
{
    return x == std::max( v.minX, m.minX ) && y == std::max( v.minY, m.minY );
}

// What the contact reads of one particle, loaded once where a particle meets several others.
struct ContactParticle
{
    math::v2 pos;
    float radius; // ContactRadius
    float temperature;
    int32_t type;
    const MaterialRecord* material;
};

[[gnu::always_inline]] inline ContactParticle ContactOf( const TrivialFluidParticle& p )
{
    const MaterialRecord& material = g_tfp_database[p.type];
    return { p.pos, material.radius() + p.radiusBias, p.temperature, p.type, &material };
}

// Both held by the same body, whose own pairs are never reported.
inline bool SameBody( const TrivialFluidParticle& v, const TrivialFluidParticle& m )
{
    return v.owner != nullptr && v.owner == m.owner;
}

// Applies a touching pair (v at the lower list position) to the accumulators av of v and am of m
// and reports it when the table asks and the two are not held by the same body (sameBody). Coincident
// particles have no push direction: they exchange everything but the push. Always inlined into
// the loops over pairs: as a call, its register saves and argument moves were about a fifth of the
// contact's cost. `count` is the cell's pair count, which stops growing at the cap.
[[gnu::always_inline]] inline void ApplyContact( const ContactParticle& v, uint16_t vi,
                                                 const ContactParticle& m, uint16_t mi, bool sameBody,
                                                 TrivialFluidMergeInfo& av, TrivialFluidMergeInfo& am,
                                                 LiquidPair* pairs, int32_t& count )
{
    const MaterialRecord& tv = *v.material;
    const MaterialRecord& tm = *m.material;

    const float dx = m.pos.x - v.pos.x;
    const float dy = m.pos.y - v.pos.y;
    // The instruction itself: q is never negative, so the library's error path is never needed.
    const float d = _mm_cvtss_f32( _mm_sqrt_ss( _mm_set_ss( dx * dx + dy * dy ) ) );
    const float reach = v.radius + m.radius;
    const float overlap = tv.radius() + tm.radius() - d;
    const float mv = tv.massFactor( m.type );
    const float mm = tm.massFactor( v.type );
    const float hv = tv.heatFactor( m.type );
    const float hm = tm.heatFactor( v.type );

    av.maxPressure = std::max( av.maxPressure, mv * overlap );
    am.maxPressure = std::max( am.maxPressure, mm * overlap );
    if ( d > 0.0f )
    {
        const float f = ( 1.0f - d / reach ) * 10000.0f;
        const math::v2 u{ dx / d, dy / d };
        av.push = av.push - u * ( mv * f );
        am.push = am.push + u * ( mm * f );
    }
    av.heatSum += m.temperature * hv;
    av.heatWeight += hv;
    am.heatSum += v.temperature * hm;
    am.heatWeight += hm;
    av.touchedTypes |= 1u << m.type;
    am.touchedTypes |= 1u << v.type;

    if ( tv.reportFlags( m.type ) != 0 && !sameBody && count < LiquidGrid::PAIR_CAPACITY )
    {
        pairs[count] = LiquidPair{ vi, mi };
        ++count;
    }
}

} // namespace fluidtest
