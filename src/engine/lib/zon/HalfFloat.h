#pragma once
// 16-bit half floats (1 sign, 5 exponent, 10 mantissa bits) and the four-half value vertex
// colours use.

#include "engine/lib/maths/Vector.h"

#include <cstdint>

namespace zon
{

namespace halffloat
{
// Rounds to the nearest half, ties to even; too large gives infinity, NaN stays NaN.
uint16_t float_to_half( float value );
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
