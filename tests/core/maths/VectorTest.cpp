/*
 * Checks the vector operators, dot, cross, length and normalise on vectors of two to four
 * components against results worked out by hand.
 */
#include "core/maths/Vector.h"

#include <gtest/gtest.h>

using namespace math;

TEST( Vector, ComponentWiseArithmetic )
{
    const v2 a2 = v2{ 1, 2 } + v2{ 3, 5 } * 2 - v2{ 1, 1 };
    EXPECT_EQ( a2.x, 6.0f );
    EXPECT_EQ( a2.y, 11.0f );
    // Halves are exact in float, so exact comparison holds: x is 1 - 4 * 0.5 = -1 and w is 4 - 1 *
    // 0.5 = 3.5.
    const v4 a4 = v4{ 1, 2, 3, 4 } - v4{ 4, 3, 2, 1 } * 0.5f;
    EXPECT_EQ( a4.x, -1.0f );
    EXPECT_EQ( a4.w, 3.5f );
    EXPECT_EQ( dot( v4{ 1, 2, 3, 4 }, v4{ 1, 1, 1, 1 } ), 10.0f ); // all four components count
}

TEST( Vector, CrossIsRightHanded )
{
    struct Case_s
    {
        v3 a, b, want;
    };
    const Case_s cases[] = {
        { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },
        { { 0, 1, 0 }, { 0, 0, 1 }, { 1, 0, 0 } },
        { { 0, 0, 1 }, { 1, 0, 0 }, { 0, 1, 0 } },
        { { 2, 0, 0 }, { 4, 0, 0 }, { 0, 0, 0 } }, // parallel
    };
    for ( const Case_s& c : cases )
    {
        const v3 product = cross( c.a, c.b );
        EXPECT_EQ( product.x, c.want.x );
        EXPECT_EQ( product.y, c.want.y );
        EXPECT_EQ( product.z, c.want.z );
    }
}

TEST( Vector, LengthAndNormalise )
{
    EXPECT_FLOAT_EQ( length( v2{ 3, 4 } ), 5.0f );
    EXPECT_FLOAT_EQ( length( v4{ 1, 1, 1, 1 } ), 2.0f );
    // The length is sqrt( 9 + 16 ) = 5, giving 3/5 and 4/5, which float cannot hold exactly; hence
    // the tolerant comparison.
    const v3 unit = normalise( v3{ 0, 3, 4 } );
    EXPECT_FLOAT_EQ( unit.y, 0.6f );
    EXPECT_FLOAT_EQ( unit.z, 0.8f );
    EXPECT_FLOAT_EQ( length( unit ), 1.0f );
}
