/*
 * Converts between 32-bit and 16-bit floats by working on their bit patterns. Encoding sets the
 * sign aside and sorts the magnitude by integer comparison into NaN, infinity, normal, denormal or
 * zero; decoding branches on the exponent field and is exact for finite values.
 */
#include "engine/lib/zon/HalfFloat.h"

#include <bit>
#include <cmath>

namespace zon::halffloat
{

namespace
{
constexpr uint32_t kFloatInfinity = 0x7F800000;
constexpr uint32_t kHalfInfinity = 0x7C00;
constexpr uint32_t kHalfQuietNan = 0x7E00;
constexpr uint32_t kRoundsToHalfInfinity = 0x477FF000; // 65520, halfway above the largest half
constexpr uint32_t kSmallestHalfNormal = 0x38800000;   // 2^-14
constexpr uint32_t kBelowHalfDenormals = 0x33000000;   // 2^-25, halfway to the smallest denormal
// The difference between the two exponent biases, placed in the float's exponent field.
constexpr uint32_t kRebias = ( 127 - 15 ) << 23;

// value >> shift rounded to the nearest, ties to even.
uint32_t ShiftRoundingToEven( uint32_t value, int shift )
{
    const uint32_t kept = value >> shift;
    const uint32_t rest = value & ( ( 1u << shift ) - 1 );
    const uint32_t halfway = 1u << ( shift - 1 );
    return kept + ( rest > halfway || ( rest == halfway && ( kept & 1 ) != 0 ) ? 1 : 0 );
}
} // namespace

uint16_t float_to_half( float value )
{
    const uint32_t bits = std::bit_cast<uint32_t>( value );
    const uint32_t sign = ( bits >> 16 ) & 0x8000;
    const uint32_t magnitude = bits & 0x7FFFFFFF;
    if ( magnitude > kFloatInfinity )
        return uint16_t( sign | kHalfQuietNan );
    if ( magnitude >= kRoundsToHalfInfinity )
        return uint16_t( sign | kHalfInfinity );
    // A rounding carry out of the mantissa correctly raises the exponent. For 1.0, 0x3F800000 -
    // 0x38000000 = 0x07800000, and shifting by 13 gives 0x3C00.
    if ( magnitude >= kSmallestHalfNormal )
        return uint16_t( sign | ShiftRoundingToEven( magnitude - kRebias, 13 ) );
    // Exactly 2^-25 is a tie and goes to the even value, zero; the sign is kept.
    if ( magnitude <= kBelowHalfDenormals )
        return uint16_t( sign );
    // A denormal half: the mantissa with its leading one, in units of 2^-24.
    const int exponent = int( magnitude >> 23 );
    // For 2^-24 the exponent is 103, so the shift is 23 and the result 1.
    return uint16_t( sign | ShiftRoundingToEven( ( magnitude & 0x7FFFFF ) | 0x800000, 126 - exponent ) );
}

float half_to_float( uint16_t half )
{
    const uint32_t sign = uint32_t( half & 0x8000 ) << 16;
    const uint32_t exponent = ( half >> 10 ) & 0x1F;
    const uint32_t mantissa = half & 0x3FF;
    // A zero mantissa gives infinity; otherwise its bits are carried into a NaN.
    if ( exponent == 0x1F )
        return std::bit_cast<float>( sign | kFloatInfinity | mantissa << 13 );
    if ( exponent == 0 )
    {
        const float denormal = std::ldexp( float( mantissa ), -24 );
        return sign != 0 ? -denormal : denormal;
    }
    return std::bit_cast<float>( sign | ( ( exponent << 23 ) + kRebias ) | mantissa << 13 );
}

} // namespace zon::halffloat
