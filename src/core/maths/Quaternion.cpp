// Conversions and algebra of math::quaternion.

#include "core/maths/Quaternion.h"

#include "core/maths/Matrix.h"

#include <algorithm>
#include <cmath>

namespace math
{

quaternion::quaternion( const matrix& rotation )
{
    const matrix& R = rotation;
    const float trace = R.at( 0, 0 ) + R.at( 1, 1 ) + R.at( 2, 2 );
    if ( trace > 0.0f )
    {
        // For a rotation matrix the trace is 4 * w * w - 1, so s is 2 * w. A quarter turn about z
        // has trace 1, giving w = z = 0.7071.
        const float s = std::sqrt( trace + 1.0f );
        const float h = 0.5f / s;
        w = s * 0.5f;
        x = ( R.at( 2, 1 ) - R.at( 1, 2 ) ) * h;
        y = ( R.at( 0, 2 ) - R.at( 2, 0 ) ) * h;
        z = ( R.at( 1, 0 ) - R.at( 0, 1 ) ) * h;
        return;
    }
    // Build from the largest diagonal element, which keeps s well away from zero.
    int i = 0;
    if ( R.at( 1, 1 ) > R.at( 0, 0 ) )
        i = 1;
    // Compares with the winner so far, not with element 0, so i ends on the largest of the three.
    if ( R.at( 2, 2 ) > R.at( i, i ) )
        i = 2;
    // j and k follow i cyclically, which keeps the sign of w right: for i = 0 its difference is
    // the one x uses above.
    const int j = ( i + 1 ) % 3;
    const int k = ( i + 2 ) % 3;
    const float s = std::sqrt( R.at( i, i ) - R.at( j, j ) - R.at( k, k ) + 1.0f );
    const float h = 0.5f / s;
    float* const components[3] = { &x, &y, &z };
    *components[i] = s * 0.5f;
    w = ( R.at( k, j ) - R.at( j, k ) ) * h;
    *components[j] = ( R.at( j, i ) + R.at( i, j ) ) * h;
    *components[k] = ( R.at( k, i ) + R.at( i, k ) ) * h;
}

matrix quaternion::toMatrix() const
{
    const float n = x * x + y * y + z * z + w * w;
    if ( n == 0.0f )
        return matrix::IDENTITY;
    // Dividing by the squared length makes the result independent of scale. For (0, 0, 1, 1), n is
    // 2 and s is 1, so m[0] = 0, m[1] = 1 and m[4] = -1, a quarter turn about z.
    const float s = 2.0f / n;
    matrix result;
    result.m[0] = 1.0f - s * ( y * y + z * z );
    result.m[1] = s * ( x * y + w * z );
    result.m[2] = s * ( x * z - w * y );
    result.m[4] = s * ( x * y - w * z );
    result.m[5] = 1.0f - s * ( x * x + z * z );
    result.m[6] = s * ( y * z + w * x );
    result.m[8] = s * ( x * z + w * y );
    result.m[9] = s * ( y * z - w * x );
    result.m[10] = 1.0f - s * ( x * x + y * y );
    result.m[15] = 1.0f;
    return result;
}

// Lengths multiply and nothing is renormalised here, so rounding drift builds up over long chains
// of products.
quaternion quaternion::operator*( const quaternion& r ) const
{
    return quaternion( w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
                       w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z );
}

void quaternion::toAxisAngle( v3& axis, float& angle ) const
{
    const float len = length( v3{ x, y, z } );
    if ( len > 0.0f )
    {
        // The angle comes from w alone, so the quaternion must have unit length. The clamp keeps a
        // w rounded just past 1 from making acos return NaN. Results span 0 to 2 pi: w = -0.5
        // gives 240 degrees, not the shorter turn.
        angle = 2.0f * std::acos( std::clamp( w, -1.0f, 1.0f ) );
        axis = v3{ x, y, z } * ( 1.0f / len );
    }
    else
    {
        angle = 0.0f;
        axis = v3{ 1, 0, 0 };
    }
}

// For a unit quaternion the result is the axis times half the rotation angle, with w = 0. A
// quarter turn about z gives z = 0.7854, which exp turns back into z = w = 0.7071.
quaternion quaternion::log() const
{
    quaternion result( x, y, z, 0.0f );
    if ( std::fabs( w ) < 1.0f )
    {
        const float angle = std::acos( w );
        const float sine = std::sin( angle );
        if ( std::fabs( sine ) >= 0.001f )
        {
            const float scale = angle / sine;
            result.x *= scale;
            result.y *= scale;
            result.z *= scale;
        }
    }
    return result;
}

// Treats x, y, z as axis times half angle and ignores the w it is called on.
quaternion quaternion::exp() const
{
    const float angle = length( v3{ x, y, z } );
    const float sine = std::sin( angle );
    quaternion result( x, y, z, std::cos( angle ) );
    // A zero vector has sine 0 and skips the division by its zero angle, giving the identity.
    if ( std::fabs( sine ) > 0.001f )
    {
        const float scale = sine / angle;
        result.x *= scale;
        result.y *= scale;
        result.z *= scale;
    }
    return result;
}

quaternion quaternion::Slerp( const quaternion& q0, const quaternion& q1, float t )
{
    if ( t == 0.0f )
        return q0;
    if ( t == 1.0f )
        return q1;
    float cosine = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    quaternion to = q1;
    // A quaternion and its negation are the same rotation; flipping q1 when the dot product is
    // negative takes the shorter arc and keeps the angle at or below pi / 2.
    if ( cosine < 0.0f )
    {
        cosine = -cosine;
        to = quaternion( -q1.x, -q1.y, -q1.z, -q1.w );
    }
    const float angle = std::acos( std::clamp( cosine, -1.0f, 1.0f ) );
    // Nearly equal inputs would divide by a sine close to zero below.
    if ( angle < 0.0001f )
        return q0;
    const float sine = std::sin( angle );
    const float from = std::sin( ( 1.0f - t ) * angle ) / sine;
    const float towards = std::sin( t * angle ) / sine;
    return quaternion( q0.x * from + to.x * towards, q0.y * from + to.y * towards,
                       q0.z * from + to.z * towards, q0.w * from + to.w * towards );
}

} // namespace math
