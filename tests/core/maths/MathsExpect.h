#pragma once
// Element-wise float comparisons of maths values for the maths tests.

#include "core/maths/Matrix.h"

#include <gtest/gtest.h>

inline void ExpectMatrixNear( const math::matrix& actual, const math::matrix& expected,
                              float tolerance = 1e-5f )
{
    for ( int k = 0; k < 16; ++k )
        EXPECT_NEAR( actual.m[k], expected.m[k], tolerance ) << "element " << k;
}

inline void ExpectV4Near( math::v4 actual, math::v4 expected, float tolerance = 1e-5f )
{
    EXPECT_NEAR( actual.x, expected.x, tolerance );
    EXPECT_NEAR( actual.y, expected.y, tolerance );
    EXPECT_NEAR( actual.z, expected.z, tolerance );
    EXPECT_NEAR( actual.w, expected.w, tolerance );
}

// Rotation by angle radians about the z axis followed by a translation.
inline math::matrix RotateZThenTranslate( float angle, math::v3 translation )
{
    const float c = std::cos( angle );
    const float s = std::sin( angle );
    return math::matrix( { c, s, 0, 0 }, { -s, c, 0, 0 }, { 0, 0, 1, 0 }, math::withW( translation, 1 ) );
}
