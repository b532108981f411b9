// Determinant and inverse of math::matrix3x3.

#include "core/maths/Matrix3x3.h"

namespace math
{

float matrix3x3::determinant() const
{
    return dot( columns[0], cross( columns[1], columns[2] ) );
}

matrix3x3 matrix3x3::inverse() const
{
    const float det = determinant();
    if ( det == 0.0f || std::isnan( det ) )
        return matrix3x3( { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } );
    // Row r of the inverse is the cross product of the other two columns (the cofactors)
    // over the determinant.
    const float scale = 1.0f / det;
    const v3 row0 = cross( columns[1], columns[2] ) * scale;
    const v3 row1 = cross( columns[2], columns[0] ) * scale;
    const v3 row2 = cross( columns[0], columns[1] ) * scale;
    return matrix3x3( { row0.x, row1.x, row2.x }, { row0.y, row1.y, row2.y }, { row0.z, row1.z, row2.z } );
}

} // namespace math
