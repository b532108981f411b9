#include "liquid/LiquidUpdate.h"

#include "liquid/LiquidMaterialRules.h"
#include "liquid/LiquidWallIntrusion.h"
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidParticleState.h"

#include <emmintrin.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace fluidtest
{

namespace
{

using P = TrivialFluidParticle;

constexpr float GRAVITY_SCALE = 500.0f;
constexpr float RANDOMNESS_CENTRE = -0.5f;
constexpr float WALL_RESTITUTION = 0.99f;
constexpr float SPEED_CAP_RELAXATION = 0.02f;
constexpr float AVG_SPEED_SMOOTHING = 0.05f;
constexpr float RADIUS_BIAS_GROWTH = 0.0025f;
constexpr float RADIUS_BIAS_SHRINK = 0.01f;
constexpr float RADIUS_BIAS_RATES[2] = { RADIUS_BIAS_SHRINK, RADIUS_BIAS_GROWTH }; // by whether it grows
constexpr float LIFE_DECAY = 0.01f;
constexpr float LIFE_SPEED_WEIGHT = 0.1f;

// std::clamp( v, 0, 1 ) as the compares of minss and maxss with the bound first: NaN and -0 come
// out as they went in. Plain compares let the compiler store a bound that most particles reach
// without the scalar moving through an integer register.
float Clamp01( float v )
{
    const float atMostOne = 1.0f < v ? 1.0f : v;
    return 0.0f > atMostOne ? 0.0f : atMostOne;
}

// Whether v is neither infinite nor NaN: v - v is 0 then, and NaN otherwise.
bool IsFinite( float v )
{
    return !std::isnan( v - v );
}

// The length of the step held as x, y, x, y, by the square root without the library's error path
// for negative input: a sum of squares is never negative.
float Length( __m128 step )
{
    const __m128 squares = _mm_mul_ps( step, step );
    return _mm_cvtss_f32( _mm_sqrt_ss( _mm_add_ss( squares, _mm_shuffle_ps( squares, squares, 1 ) ) ) );
}

// The integration works on x, y, x, y: the finiteness, world and cell range tests take a position
// so, and each lane's arithmetic is the scalar one.
__m128 LoadPair( const math::v2& v )
{
    const __m128 xy = _mm_castpd_ps( _mm_load_sd( reinterpret_cast<const double*>( &v ) ) );
    return _mm_movelh_ps( xy, xy );
}

void StorePair( math::v2& v, __m128 pair )
{
    _mm_storel_pi( reinterpret_cast<__m64*>( &v ), pair );
}

math::v2 ToV2( __m128 pair )
{
    return { _mm_cvtss_f32( pair ), _mm_cvtss_f32( _mm_shuffle_ps( pair, pair, 1 ) ) };
}

// Lanes 0, 1, 0, 1 or 2, 3, 2, 3 of v, by one shuffle that keeps v.
__m128 LowPair( __m128 v )
{
    return _mm_castsi128_ps( _mm_shuffle_epi32( _mm_castps_si128( v ), 0x44 ) );
}

__m128 HighPair( __m128 v )
{
    return _mm_castsi128_ps( _mm_shuffle_epi32( _mm_castps_si128( v ), 0xee ) );
}

// The particle's first four words, pos and prevPos, and the next two, accel, loaded once for the
// state test and the integration.
struct LoadedState
{
    __m128 positions; // pos.x, pos.y, prevPos.x, prevPos.y
    __m128 accel;     // accel.x, accel.y, 0, 0
};

LoadedState LoadState( const P& p )
{
    return { _mm_loadu_ps( &p.pos.x ), _mm_castpd_ps( _mm_load_sd( reinterpret_cast<const double*>( &p.accel ) ) ) };
}

// Position, previous position, gathered push and radius bias all finite, tested eight lanes at
// once: the push's two lanes and the bias twice.
bool StateIsFinite( const LoadedState& state, float radiusBias )
{
    const __m128 pushAndBias = _mm_shuffle_ps( state.accel, _mm_set_ss( radiusBias ), _MM_SHUFFLE( 0, 0, 1, 0 ) );
    return AllLanesFinite( state.positions, pushAndBias );
}

// The world's bounds as IsOutside tests them: min x, min y, -max x, -max y.
__m128 WorldLimits( math::v2 min, math::v2 max )
{
    return _mm_setr_ps( min.x, min.y, -max.x, -max.y );
}

// Whether a finite position (x, y, x, y) lies outside the world's bounds, all four sides with one
// compare: x > max x is -x < -max x.
bool IsOutside( __m128 pos, __m128 limits )
{
    const __m128 signs = _mm_setr_ps( 0.0f, 0.0f, -0.0f, -0.0f );
    return _mm_movemask_ps( _mm_cmplt_ps( _mm_xor_ps( pos, signs ), limits ) ) != 0;
}

// Bits of Integration::removal: what may remove a particle of a material in this step besides its
// contact life.
constexpr uint8_t REMOVED_OUTSIDE = 1; // outside the world or at the end of its lifetime
constexpr uint8_t THINNED = 2;         // by the type-wise limit

// The material values the integration reads, copied per job: a record of 16 words is found by a
// shift, where the material table's records need a multiply. The fixed particles' radius bias,
// rarely read, stays in the table.
struct IntegrationMaterial
{
    __m128 gravity; // x, y, x, y with GRAVITY_SCALE applied; x is -0, which adds nothing even to -0
    float radius;
    float velocityRandomness;
    float damping;
    float maxVelocity;
    float lifeDecr;
    float radiusBiasFactor;
    uint32_t ownContact; // the material's bit in contactTypes
    uint8_t removal;     // REMOVED_OUTSIDE and THINNED
    uint8_t padding[19];
};
static_assert( sizeof( IntegrationMaterial ) == 64 );

// The per-job constants of the integration, copied out of the input so that the writes to the
// particles need not reload them.
struct Integration
{
    P* particles;
    TrivialFluidGridInfo* gridInfo;
    PairTestSums pendingMerge;
    LiquidCellRanges cellRanges;
    float invDt;
    __m128 dt2; // in every lane
    LiquidWalls walls;
    __m128 worldLimits; // min x, min y, -max x, -max y
    const IntegrationMaterial* materials; // TFP_TYPE_COUNT records
    float fractions[TFP_TYPE_COUNT];
};

// A particle whose state is no longer finite is removed before it can spread to its neighbours
// through the pair test: it covers no cell and carries no push.
void Discard( P& p, TrivialFluidGridInfo& range )
{
    p.flags |= P::FLAG_REMOVE;
    p.accel = { 0.0f, 0.0f };
    range = TrivialFluidGridInfo::Empty();
}

void UpdateParticle( const Integration& k, LiquidMaterialRules& rules, math::Rand1Sequence& random, int i )
{
    P& p = k.particles[i];
    TrivialFluidGridInfo& range = k.gridInfo[i];
    if ( k.pendingMerge[0] != nullptr )
        MergeHitTest( p, k.pendingMerge, i );
    p.forward = i;
    const LoadedState state = LoadState( p );
    const float radiusBias = p.radiusBias;
    if ( !StateIsFinite( state, radiusBias ) )
    {
        Discard( p, range );
        return;
    }
    assert( p.type >= 0 && p.type < TFP_TYPE_COUNT );
    // Found once: the fields are read where they are needed, most as operands in memory.
    const IntegrationMaterial& m = k.materials[p.type];
    const float rc = m.radius + radiusBias;
    const __m128 pos0 = LowPair( state.positions );
    const __m128 prevPos = HighPair( state.positions );
    // Neither owned nor fixed: one test of the pointer's bits and the flag together.
    const bool integrated = ( reinterpret_cast<uintptr_t>( p.owner ) | ( p.flags & P::FLAG_FIXED ) ) == 0;

    // Gravity and damping against the current velocity, held in a register unless the wall needs
    // them.
    const __m128 external = _mm_add_ps( LowPair( state.accel ), m.gravity );
    const float damping = ( p.noise.x + RANDOMNESS_CENTRE ) * m.velocityRandomness + m.damping;
    __m128 accel = _mm_add_ps( external, _mm_mul_ps( _mm_sub_ps( prevPos, pos0 ), _mm_set1_ps( damping * k.invDt ) ) );

    // Walls.
    const float surplus = p.pressure - radiusBias;
    __m128 outward = _mm_setzero_ps();
    const bool sampled = k.walls.mayReach( pos0, rc );
    float q = FarIntrusion( rc );
    if ( sampled )
    {
        math::v2 normal{ 0.0f, 0.0f };
        StorePair( p.accel, accel );
        q = TouchWall( p, g_tfp_database[p.type], *k.walls.field, rc, ToV2( external ), integrated, normal );
        accel = LoadPair( p.accel );
        outward = LoadPair( normal );
    }

    // Position-based integration under the speed cap.
    __m128 pos = pos0;
    if ( integrated )
    {
        const float scaledCap = p.speedCap * m.maxVelocity;
        const float limit = 0.0f > scaledCap ? 0.0f : scaledCap;
        p.speedCap += ( 1.0f - p.speedCap ) * SPEED_CAP_RELAXATION;
        __m128 step = _mm_add_ps( _mm_sub_ps( pos0, prevPos ), _mm_mul_ps( accel, k.dt2 ) );
        const float length = Length( step );
        if ( length > limit )
            step = _mm_mul_ps( step, _mm_set1_ps( limit / length ) );
        p.avgSpeed += ( std::min( length, limit ) - p.avgSpeed ) * AVG_SPEED_SMOOTHING;
        pos = _mm_add_ps( pos0, step );
        StorePair( p.pos, pos );
    }
    if ( !AllLanesFinite( pos ) )
    {
        Discard( p, range );
        return;
    }

    // Lifetime, world bounds and type-wise limit.
    p.lifetime = Clamp01( p.lifetime + p.lifetimeRate - m.lifeDecr );
    if ( m.removal != 0 )
    {
        if ( ( m.removal & REMOVED_OUTSIDE ) != 0 && p.owner == nullptr )
        {
            const bool outside = IsOutside( pos, k.worldLimits );
            if ( outside || !( p.lifetime > 0.0f ) )
                p.flags |= P::FLAG_REMOVE;
        }
        if ( ( m.removal & THINNED ) != 0 && p.ownerSlot == nullptr &&
             Uniform01( random.next() ) < k.fractions[p.type] )
            p.flags |= P::FLAG_REMOVE;
    }

    // Restitution, radius bias and contact life.
    if ( integrated )
    {
        // Without a wall sample outward is zero, and the restitution would add only a zero to the
        // start position.
        __m128 prev = pos0;
        if ( sampled )
        {
            const __m128 along = _mm_mul_ps( _mm_sub_ps( pos, pos0 ), outward );
            const float dot = _mm_cvtss_f32( _mm_add_ss( along, _mm_shuffle_ps( along, along, 1 ) ) );
            prev = _mm_add_ps( pos0, _mm_mul_ps( outward, _mm_set1_ps( WALL_RESTITUTION * dot ) ) );
        }
        StorePair( p.prevPos, prev );
        const float target = m.radiusBiasFactor * p.pressure;
        p.radiusBias = radiusBias + ( target - radiusBias ) * RADIUS_BIAS_RATES[target > radiusBias];
        // 2 to the power of the type when the particle touched its own material, else 0: exact for
        // the types below 32.
        const float ownContact = float( p.contactTypes & m.ownContact );
        p.life = Clamp01( p.life - LIFE_DECAY + p.pressure + LIFE_SPEED_WEIGHT * p.avgSpeed + ownContact );
        if ( !( p.life > 0.0f ) )
            p.flags |= P::FLAG_REMOVE;
    }
    else
    {
        p.radiusBias = g_tfp_database[p.type].fixedRadiusBias();
    }

    p.temperature = p.nextTemperature;
    p.accel = { 0.0f, 0.0f };
    p.lifetimeRate = 0.0f;
    p.pressure = 0.0f;

    const int entryType = p.type;
    if ( !rules.ruleDone( p, surplus ) )
        rules.apply( { p, g_tfp_database[entryType], i, ToV2( pos0 ), q, surplus } );

    // The integrated position is finite, tested above.
    const float radius = m.radius + p.radiusBias;
    if ( !IsFinite( radius ) )
    {
        Discard( p, range );
        return;
    }
    range = k.cellRanges( pos, radius );
}

} // namespace

void RemovalFractions( const int32_t* typeCountPrev, float* fractions )
{
    int64_t limited = 0;
    int64_t total = 0;
    for ( int t = 0; t < 32; ++t )
        total += typeCountPrev[t];
    for ( int t = 0; t < TFP_TYPE_COUNT; ++t )
    {
        if ( g_tfp_database[t].typewiseLimit() >= 0 )
            limited += typeCountPrev[t];
    }
    const int64_t totalLimit = g_tfp_misc_param[TFP_TOTAL_PARTICLE_LIMIT].i;
    const float global =
        total > totalLimit && limited > 0 ? float( total - totalLimit ) / float( limited ) : 0.0f;
    for ( int t = 0; t < TFP_TYPE_COUNT; ++t )
    {
        fractions[t] = 0.0f;
        const int32_t limit = g_tfp_database[t].typewiseLimit();
        if ( limit < 0 )
            continue;
        const int32_t count = typeCountPrev[t];
        if ( count > limit )
            fractions[t] = float( count - limit ) / float( count );
        fractions[t] = std::max( fractions[t], global );
    }
}

void UpdateParticleRange( const LiquidUpdateInput& input, math::Rand1Sequence& random,
                          LiquidUpdateOutput& output )
{
    output.rockCandidateCount = 0;
    LiquidMaterialRules rules( input, random, output );
    IntegrationMaterial materials[TFP_TYPE_COUNT];
    Integration k{ .particles = input.particles,
                   .gridInfo = input.gridInfo,
                   .pendingMerge = input.pendingMerge,
                   .cellRanges = LiquidCellRanges( *input.grid ),
                   .invDt = input.dt > 0.0f ? 1.0f / input.dt : 0.0f,
                   .dt2 = _mm_set1_ps( input.dt * input.dt ),
                   .walls = LiquidWalls::Of( input.wallField, input.wallBound,
                                             std::min( 0.0f, rules.quietIntrusion() ) ),
                   .worldLimits = WorldLimits( input.worldOffset,
                                               input.worldOffset + math::v2{ input.worldWidth, input.worldHeight } ),
                   .materials = materials,
                   .fractions = {} };
    RemovalFractions( input.typeCountPrev, k.fractions );
    for ( int t = 0; t < TFP_TYPE_COUNT; ++t )
    {
        const MaterialRecord& m = g_tfp_database[t];
        const float gravity = m.gravity() * GRAVITY_SCALE;
        materials[t] = { _mm_setr_ps( -0.0f, gravity, -0.0f, gravity ),
                           m.radius(),
                           m.velocityRandomness(),
                           m.damping(),
                           m.maxVelocity(),
                           m.lifeDecr(),
                           m.radiusBiasFactor(),
                           1u << t,
                           uint8_t( ( m.autoRemove() != 0 ? REMOVED_OUTSIDE : 0 ) |
                                    ( k.fractions[t] > 0.0f ? THINNED : 0 ) ),
                           {} };
    }
    const int end = input.end;
    for ( int i = input.begin; i < end; ++i )
        UpdateParticle( k, rules, random, i );
}

} // namespace fluidtest
