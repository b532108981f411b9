/*
 * Checks the 3x3 inverse by multiplying it back with its matrix, using a product written out here
 * so that the result does not depend on a library operator. Matrices without an inverse must come
 * back as the identity instead of infinities or NaN.
 */
#include "core/maths/Matrix3x3.h"

#include <gtest/gtest.h>

#include <limits>

using math::matrix3x3;
using math::v3;

namespace
{
// Row r of a times column c of b, for r and c from 0 to 2.
float ProductElement( const matrix3x3& a, const matrix3x3& b, int r, int c )
{
    // Columns are what is stored, so the right factor gives one whole column, while the row of the
    // left factor is gathered one element from each column.
    const v3& column = b.columns[c];
    const float right[3] = { column.x, column.y, column.z };
    float sum = 0;
    for ( int k = 0; k < 3; ++k )
    {
        const v3& left = a.columns[k];
        const float leftRow[3] = { left.x, left.y, left.z };
        sum += leftRow[r] * right[k];
    }
    return sum;
}

} // namespace

TEST( Matrix3x3, InverseTimesMatrixIsIdentity )
{
    const matrix3x3 cases[] = {
        matrix3x3( { 2, 0, 0 }, { 0, 3, 0 }, { 0, 0, 4 } ),
        matrix3x3( { 0.8f, 0.6f, 0 }, { -0.6f, 0.8f, 0 }, { 4, -2, 1 } ), // 2D rotation plus translation
        matrix3x3( { 1, 2, 3 }, { 0, 1, 4 }, { 5, 6, 0 } ),
    };
    for ( const matrix3x3& m : cases )
    {
        const matrix3x3 inverse = m.inverse();
        for ( int r = 0; r < 3; ++r )
            for ( int c = 0; c < 3; ++c )
            {
                EXPECT_NEAR( ProductElement( m, inverse, r, c ), r == c ? 1.0f : 0.0f, 1e-5f );
                EXPECT_NEAR( ProductElement( inverse, m, r, c ), r == c ? 1.0f : 0.0f, 1e-5f );
            }
    }
    // Columns (1, 2, 3), (0, 1, 4), (5, 6, 0): 1 * -24 + 2 * 20 + 3 * -5 = 1.
    EXPECT_FLOAT_EQ( cases[2].determinant(), 1.0f );
}

TEST( Matrix3x3, SingularInverseIsIdentity )
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The second matrix has a column that is twice another. The third has a NaN determinant, which
    // a plain comparison with zero would not catch.
    const matrix3x3 cases[] = {
        matrix3x3(),
        matrix3x3( { 1, 2, 3 }, { 2, 4, 6 }, { 0, 1, 0 } ),
        matrix3x3( { nan, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } ),
    };
    for ( const matrix3x3& m : cases )
    {
        const matrix3x3 inverse = m.inverse();
        EXPECT_EQ( inverse.columns[0].x, 1.0f );
        EXPECT_EQ( inverse.columns[1].y, 1.0f );
        EXPECT_EQ( inverse.columns[2].z, 1.0f );
        EXPECT_EQ( inverse.determinant(), 1.0f );
        EXPECT_EQ( inverse.columns[0].y + inverse.columns[1].z + inverse.columns[2].x, 0.0f );
    }
}
