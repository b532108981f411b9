/*
 * Checks the conversion between float and 16-bit half, which truncates the mantissa and treats
 * every exponent field as an ordinary one. There are no denormals, infinities or NaNs: field 0
 * means 2^-15 and the top field means 2^16. Only the pattern 0 is special, and reads as zero.
 */
#include "render/zon/HalfFloat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zon;
using namespace zon::halffloat;

TEST( HalfFloatTest, TruncatesAndFlushesSmallValuesToZero )
{
    struct Case_s
    {
        float value;
        uint16_t half;
    };
    const Case_s kCases[] = {
        { 1.0f, 0x3C00 },
        { 0.5f, 0x3800 },
        { 0.0f, 0x0000 },
        { -0.0f, 0x0000 }, // the sign of what flushes to zero is dropped
        { -2.0f, 0xC000 },
        { 65504.0f, 0x7BFF },
        { 1.0f + 1.0f / 1024 - 1.0f / 4096, 0x3C00 }, // truncated, not rounded up
        { 1e-6f, 0x0000 },
        { -1e-6f, 0x0000 },
        { std::ldexp( 1.5f, -15 ), 0x0200 }, // the smallest exponent: field 0
        { -std::ldexp( 1.0f, -15 ), 0x8000 },
        { 131072.0f, 0x7C00 }, // past the range: the top exponent field
        { 1e9f, uint16_t( 0x7C00 | ( ( 0x4E6E6B28u >> 13 ) & 0x3FF ) ) }, // mantissa kept
    };
    for ( const Case_s& c : kCases )
        EXPECT_EQ( float_to_half( c.value ), c.half ) << c.value;
}

TEST( HalfFloatTest, ReadsEveryExponentAsOrdinaryAndInvertsItsOwnHalves )
{
    EXPECT_EQ( half_to_float( 0 ), 0.0f );
    EXPECT_EQ( half_to_float( 0x8000 ), -std::ldexp( 1.0f, -15 ) );
    EXPECT_EQ( half_to_float( 0x7C00 ), 65536.0f );
    EXPECT_EQ( half_to_float( 0x3555 ), 0.333251953125f );
    // Starts at 1 because pattern 0 is checked above. The counter is 32 bits wide, since a 16-bit
    // one would wrap and never pass 0xFFFF.
    for ( uint32_t half = 1; half <= 0xFFFF; ++half )
        EXPECT_EQ( float_to_half( half_to_float( uint16_t( half ) ) ), half ) << half;
}

TEST( HalfFloatTest, HalfV4ConvertsEachComponent )
{
    const halfv4 h( math::v4{ 1.0f, 0.5f, 0.0f, -2.0f } );
    EXPECT_EQ( h.x, 0x3C00 );
    EXPECT_EQ( h.y, 0x3800 );
    EXPECT_EQ( h.z, 0x0000 );
    EXPECT_EQ( h.w, 0xC000 );
}
