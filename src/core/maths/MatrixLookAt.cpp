// The camera transform of math::matrix::LookAt.

#include "core/maths/Matrix.h"

#include <cmath>

namespace math
{

namespace
{

// A unit vector perpendicular to v's x, y, z, built by zeroing the axis along which v is
// smallest, so the result never degenerates for a non-zero v.
v4 Perpendicular( v4 v )
{
    const float acrossX = v.y * v.y + v.z * v.z;
    const float acrossY = v.x * v.x + v.z * v.z;
    const float acrossZ = v.x * v.x + v.y * v.y;
    if ( acrossX > acrossY )
    {
        if ( acrossX > acrossZ )
            return v4{ 0, v.z, -v.y, 0 } * ( 1.0f / std::sqrt( acrossX ) );
    }
    else if ( acrossY > acrossZ )
        return v4{ -v.z, 0, v.x, 0 } * ( 1.0f / std::sqrt( acrossY ) );
    return v4{ v.y, -v.x, 0, 0 } * ( 1.0f / std::sqrt( acrossZ ) );
}

v4 Cross( v4 a, v4 b )
{
    return withW( cross( xyz( a ), xyz( b ) ), 0.0f );
}

} // namespace

matrix matrix::LookAt( v4 eye, v4 target, v4 up )
{
    if ( eye.x == target.x && eye.y == target.y && eye.z == target.z && eye.w == target.w )
    {
        const v4 side = Perpendicular( up );
        return matrix( side, up, Cross( side, up ), eye );
    }
    // The camera's z axis points from the target back to the eye: it looks down -z.
    const v4 forward = normalise( eye - target );
    v4 side;
    if ( std::fabs( dot( up, forward ) ) > 0.9999f )
    {
        up = Perpendicular( forward );
        side = Cross( up, forward );
    }
    else
    {
        side = normalise( Cross( up, forward ) );
        up = Cross( forward, side );
    }
    return matrix( side, up, forward, eye );
}

} // namespace math
