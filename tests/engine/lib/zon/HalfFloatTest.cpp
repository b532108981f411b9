#include "engine/lib/zon/HalfFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zon;
using namespace zon::halffloat;

TEST( HalfFloatTest, ConvertsWithRoundingToEven )
{
    struct Case_s
    {
        float value;
        uint16_t half;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case_s kCases[] = {
        { 1.0f, 0x3C00 },
        { 0.5f, 0x3800 },
        { 0.0f, 0x0000 },
        { -0.0f, 0x8000 },
        { -2.0f, 0xC000 },
        { 65504.0f, 0x7BFF }, // the largest half
        { 65519.0f, 0x7BFF }, // below halfway to the next
        { 65520.0f, 0x7C00 }, // halfway rounds to even: infinity
        { 1e9f, 0x7C00 },
        { -inf, 0xFC00 },
        { 1.0f + 1.0f / 2048, 0x3C00 },      // halfway between 1 and its next half: even
        { 1.0f + 3.0f / 2048, 0x3C02 },      // halfway above an odd mantissa rounds up
        { std::ldexp( 1.0f, -14 ), 0x0400 }, // the smallest normal
        { std::ldexp( 1.0f, -24 ), 0x0001 }, // the smallest denormal
        { std::ldexp( 3.0f, -25 ), 0x0002 }, // a denormal halfway case: even
        { std::ldexp( 1.0f, -25 ), 0x0000 }, // halfway to the smallest denormal: even, zero
        { std::ldexp( 1.5f, -25 ), 0x0001 },
        { -std::ldexp( 1.0f, -26 ), 0x8000 },
    };
    for ( const Case_s& c : kCases )
        EXPECT_EQ( float_to_half( c.value ), c.half ) << c.value;

    const uint16_t nan = float_to_half( std::numeric_limits<float>::quiet_NaN() );
    EXPECT_EQ( nan & 0x7C00, 0x7C00 );
    EXPECT_NE( nan & 0x3FF, 0 );
}

TEST( HalfFloatTest, EveryHalfConvertsBackToItself )
{
    for ( uint32_t half = 0; half <= 0xFFFF; ++half )
    {
        const float value = half_to_float( uint16_t( half ) );
        if ( std::isnan( value ) )
            EXPECT_EQ( half & 0x7C00, 0x7C00u ) << half;
        else
            EXPECT_EQ( float_to_half( value ), half ) << half;
    }
    EXPECT_EQ( half_to_float( 0x3555 ), 0.333251953125f );
}

TEST( HalfFloatTest, HalfV4ConvertsEachComponent )
{
    const halfv4 h( math::v4{ 1.0f, 0.5f, 0.0f, -2.0f } );
    EXPECT_EQ( h.x, 0x3C00 );
    EXPECT_EQ( h.y, 0x3800 );
    EXPECT_EQ( h.z, 0x0000 );
    EXPECT_EQ( h.w, 0xC000 );
}
