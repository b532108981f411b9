#pragma once
// 16-bit half floats (1 sign, 5 exponent, 10 mantissa bits) and the four-half value vertex
// colours use.

#include "core/maths/Vector.h"

#include <cstdint>

namespace zon
{

namespace halffloat
{
// Keeps the top 10 mantissa bits (no rounding). Magnitudes below 2^-15 give 0, without their
// sign; exponents above the half's range give the top exponent field with the mantissa kept.
uint16_t float_to_half( float value );
// Every exponent field is an ordinary exponent (no denormals, infinities or NaNs); only 0 reads
// as 0, so 0x8000 is -2^-15. The inverse of float_to_half on what it produces.
float half_to_float( uint16_t half );
} // namespace halffloat

struct halfv4
{
    halfv4() = default;
    explicit halfv4( const math::v4& v )
        : x( halffloat::float_to_half( v.x ) ), y( halffloat::float_to_half( v.y ) ),
          z( halffloat::float_to_half( v.z ) ), w( halffloat::float_to_half( v.w ) )
    {
    }

    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t z = 0;
    uint16_t w = 0;
};

} // namespace zon
