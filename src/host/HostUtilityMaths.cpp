/*
 * Stateless arithmetic for angles, circular tracks, ramps and approaches. The three wraps each
 * form their own quotient and share WrapByQuotient, which does the flooring and the range check;
 * the angle and track functions are built on those wraps. Several guards are written as a negated
 * "greater than", so that a NaN takes the early exit instead of reaching a division.
 */
#include "host/HostUtilityMaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace host_maths
{

namespace
{

// value - floor(quotient) periods, where quotient is value's offset from start in periods.
float WrapByQuotient( float value, float start, float period, float quotient )
{
    const float wrapped = value - std::floor( quotient ) * period;
    // A tiny negative value shows the need for this check: -1e-9 wrapped into [0, 2 pi) floors to
    // -1, and adding the period rounds to exactly 2 pi, so start is returned. A NaN, as from a
    // zero period, fails both comparisons and also gives start.
    return wrapped >= start && wrapped < start + period ? wrapped : start;
}

} // namespace

// With start 0 and period 10, -3 has quotient -0.3, floored to -1, and wraps to 7.
float Wrap( float value, float start, float period )
{
    return WrapByQuotient( value, start, period, ( value - start ) / period );
}

float WrapAngle( float value )
{
    return WrapByQuotient( value, -kPi, kTwoPi, ( value + kPi ) * kInvTwoPi );
}

float WrapTwicePi( float value )
{
    return WrapByQuotient( value, 0.0f, kTwoPi, value * kInvTwoPi );
}

float AngleDiff( float first, float second )
{
    return WrapAngle( second - first );
}

float AngleTendsTo( float current, float target, float step, float direction )
{
    // The turn starts as the shorter way, in [-pi, pi). A direction of the opposite sign swaps it
    // for the long way: from 0 to 1 with direction -1, the turn 1 becomes about -5.28 and the
    // result is 0 - step.
    float turn = WrapAngle( target - current );
    if ( direction > 0.0f && turn < 0.0f )
        turn += kTwoPi;
    else if ( direction < 0.0f && turn > 0.0f )
        turn -= kTwoPi;
    // A zero turn always ends here, so the line below needs no case for it.
    if ( std::fabs( step ) >= std::fabs( turn ) )
        return target;
    return turn > 0.0f ? current + step : current - step;
}

float AngleTendsToWithLimits( float current, float target, float step, float limit )
{
    // Both angles are measured upward from limit, so comparing them tells which way stays clear of
    // it. With limit pi, current 3 and target -3 the offsets are about 6.14 and 0.14, so the angle
    // decreases the long way round.
    const float targetFromLimit = WrapTwicePi( target - limit );
    const float currentFromLimit = WrapTwicePi( current - limit );
    return AngleTendsTo( current, target, step, targetFromLimit >= currentFromLimit ? 1.0f : -1.0f );
}

bool WrapTestCrossThruTarget( float position, float trackLength, float target, float velocity )
{
    const float end = position + velocity;
    const float wrappedEnd = Wrap( end, 0.0f, trackLength );
    if ( velocity > 0.0f )
    {
        // The first test covers the stretch after the seam, the second the stretch before it. On a
        // track of 100, moving from 95 by 10 ends at 105, wrapped to 5: target 2 passes the first,
        // 97 the second. The starting position counts and the end does not, so a target landed on
        // exactly is reported by the next move.
        return ( target < wrappedEnd && target >= wrappedEnd - velocity ) ||
               ( target < end && position <= target );
    }
    if ( velocity < 0.0f )
    {
        return ( target > wrappedEnd && target <= wrappedEnd - velocity ) ||
               ( target > end && position >= target );
    }
    return false;
}

float WrapCalcVelocityFromPositions( float first, float second, float trackLength, float velocitySign )
{
    // The sign picks the range, [0, trackLength) or [-trackLength, 0). On a track of 100, going
    // from 95 to 5 is 10 forwards or -90 backwards.
    return Wrap( second - first, velocitySign >= 0.0f ? 0.0f : -trackLength, trackLength );
}

float SmoothStep( float edge0, float edge1, float x )
{
    // Equal edges never reach the division: an x above edge0 is then also at or past edge1.
    if ( !( x > edge0 ) )
        return 0.0f;
    if ( x >= edge1 )
        return 1.0f;
    const float t = ( x - edge0 ) / ( edge1 - edge0 );
    return t * t * ( 3.0f - 2.0f * t );
}

float RangeFactor( float x, float low, float high )
{
    if ( !( x > low ) )
        return 0.0f;
    if ( x >= high )
        return 1.0f;
    return ( x - low ) / ( high - low );
}

float TendsTo( float current, float target, float stepUp, float stepDown )
{
    if ( target > current )
        return std::min( current + stepUp, target );
    if ( target < current )
        return std::max( current - stepDown, target );
    return current;
}

int TendsTo( int current, int target, int stepUp, int stepDown )
{
    // The sum is formed in 64 bits so that it cannot overflow before it is clamped. With
    // non-negative steps the result lies between current and target and fits an int again.
    if ( target > current )
        return int( std::min<int64_t>( int64_t( current ) + stepUp, target ) );
    if ( target < current )
        return int( std::max<int64_t>( int64_t( current ) - stepDown, target ) );
    return current;
}

math::v3 TendsTo( math::v3 current, math::v3 target, float step )
{
    const math::v3 offset = target - current;
    // Distances are compared squared, so the root is taken only when the target is out of reach of
    // this step.
    const float distanceSquared = math::dot( offset, offset );
    // At the target already: nothing to divide by.
    if ( distanceSquared < step * step || distanceSquared == 0.0f )
        return target;
    const float distance = std::sqrt( distanceSquared );
    return { current.x + offset.x / distance * step, current.y + offset.y / distance * step,
             current.z + offset.z / distance * step };
}

float SafeV2Length( math::v3 v )
{
    const float length = std::sqrt( v.x * v.x + v.y * v.y );
    return length > kMinLength ? length : 0.0f;
}

std::optional<math::v3> SafeV2Unit( math::v3 v )
{
    const float length = std::sqrt( v.x * v.x + v.y * v.y );
    if ( !( length > kMinLength ) )
        return std::nullopt;
    return math::v3{ v.x / length, v.y / length, 0.0f };
}

std::optional<math::v3> SafeV3Unit( math::v3 v )
{
    const float length = math::length( v );
    if ( !( length > kMinLength ) )
        return std::nullopt;
    return math::v3{ v.x / length, v.y / length, v.z / length };
}

int Log2( int n )
{
    // The exponent is read straight from the float's bits 23 to 30, less the bias of 127; the mask
    // drops the sign. 1000 is stored with exponent 136 and gives 9. From 2^24 up the conversion
    // can round to the next power: 2^25 - 1 gives 25.
    const float value = float( n );
    uint32_t bits;
    std::memcpy( &bits, &value, sizeof( bits ) );
    return int( ( bits >> 23 ) & 0xffu ) - 127;
}

bool IsPowerOf2( int n )
{
    const uint32_t bits = uint32_t( n );
    // Clearing the lowest set bit leaves nothing for a power of two. The forced top bit rejects 0,
    // whose bits - 1 has all bits set, and changes nothing for positive n.
    return ( ( bits - 1u ) & ( bits | 0x80000000u ) ) == 0u;
}

} // namespace host_maths
