#pragma once
// Rotation quaternion x, y, z, w with w the scalar part; the default is the identity
// rotation. Conversions to a matrix accept any non-zero length (they normalise).

#include "core/maths/Vector.h"

namespace math
{

struct matrix;

struct quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f; // scalar part

    constexpr quaternion() = default;
    constexpr quaternion( float x_, float y_, float z_, float w_ ) : x( x_ ), y( y_ ), z( z_ ), w( w_ ) {}
    // The rotation of the upper-left 3 x 3 part, which must be a rotation matrix.
    explicit quaternion( const matrix& rotation );

    // The rotation matrix; the identity for a zero quaternion.
    matrix toMatrix() const;
    // Hamilton product: rotating by the result rotates by right first, then by this.
    quaternion operator*( const quaternion& right ) const;
    // Angle in radians about a unit axis; angle 0 about (1, 0, 0) when x, y, z are zero.
    void toAxisAngle( v3& axis, float& angle ) const;
    quaternion log() const;
    quaternion exp() const;
    // Shortest-arc spherical interpolation: t = 0 gives q0, t = 1 gives q1.
    static quaternion Slerp( const quaternion& q0, const quaternion& q1, float t );

    void print( const char*, const char*, const char* ) const {}
};

} // namespace math
