// Projection builders of math::matrix: perspective, orthographic and planar shadow.

#include "core/maths/Matrix.h"

namespace math
{

// Depth runs from -1 at z = -n to 1 at z = -f once divided by w, which m[11] sets to -z. With n =
// 1 and f = 3, m[10] is -2 and m[14] is -3, so z = -3 gives 3 / 3 = 1.
matrix matrix::Frustum( float l, float r, float b, float t, float n, float f )
{
    matrix result;
    result.m[0] = 2.0f * n / ( r - l );
    result.m[5] = 2.0f * n / ( t - b );
    result.m[8] = ( r + l ) / ( r - l );
    result.m[9] = ( t + b ) / ( t - b );
    result.m[10] = -( f + n ) / ( f - n );
    result.m[11] = -1.0f;
    result.m[14] = -2.0f * f * n / ( f - n );
    return result;
}

matrix matrix::Ortho( float l, float r, float b, float t, float n, float f )
{
    matrix result;
    result.m[0] = 2.0f / ( r - l );
    result.m[5] = 2.0f / ( t - b );
    result.m[10] = 1.0f / ( n - f );
    // With l = 0 and r = 640, x = 0 lands on -1 and x = 640 on 1.
    result.m[12] = -( l + r ) / ( r - l );
    result.m[13] = -( b + t ) / ( t - b );
    result.m[14] = ( n + f ) / ( n - f ) + 0.5f;
    result.m[15] = 1.0f;
    return result;
}

matrix matrix::Ortho( v3 minimum, v3 maximum )
{
    return Ortho( minimum.x, maximum.x, minimum.y, maximum.y, minimum.z, maximum.z );
}

// Sends v to d * v - l * dot( p, v ). A point on the plane is only scaled by d, which the divide
// by w undoes.
matrix matrix::Shadow( v4 p, v4 l )
{
    const float d = dot( p, l );
    const float light[4] = { l.x, l.y, l.z, l.w };
    const float plane[4] = { p.x, p.y, p.z, p.w };
    matrix result;
    for ( int r = 0; r < 4; ++r )
        for ( int c = 0; c < 4; ++c )
            result.at( r, c ) = ( r == c ? d : 0.0f ) - light[r] * plane[c];
    return result;
}

} // namespace math
