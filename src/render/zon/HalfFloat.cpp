/*
 * Converts between float and half by moving bit fields: the exponent is rebiased by 112 and the
 * mantissa loses or regains 13 low bits.
 */
#include "render/zon/HalfFloat.h"

#include <bit>

namespace zon::halffloat
{

namespace
{
constexpr int kRebias = 127 - 15; // float exponent bias minus half exponent bias
constexpr uint32_t kTopExponent = 0x7C00;
} // namespace

uint16_t float_to_half( float value )
{
    const uint32_t bits = std::bit_cast<uint32_t>( value );
    // 1.0f has exponent field 127, which becomes 15 and gives 0x3C00; half_to_float adds the 112
    // back.
    const int exponent = int( ( bits >> 23 ) & 0xFF ) - kRebias;
    if ( bits == 0 || exponent < 0 )
        return 0;
    const uint32_t sign = ( bits >> 16 ) & 0x8000;
    const uint32_t field = exponent <= 31 ? uint32_t( exponent ) << 10 : kTopExponent;
    return uint16_t( sign | field | ( ( bits >> 13 ) & 0x3FF ) );
}

float half_to_float( uint16_t half )
{
    if ( half == 0 )
        return 0.0f;
    const uint32_t sign = uint32_t( half & 0x8000 ) << 16;
    const uint32_t exponent = ( ( half >> 10 ) & 0x1F ) + kRebias;
    return std::bit_cast<float>( sign | exponent << 23 | uint32_t( half & 0x3FF ) << 13 );
}

} // namespace zon::halffloat
