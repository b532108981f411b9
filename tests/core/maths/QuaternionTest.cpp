#include "core/maths/Quaternion.h"

#include "core/maths/MathsExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using math::matrix;
using math::quaternion;
using math::v3;
using math::v4;

namespace
{
const float kPi = 3.14159265f;

quaternion AxisAngle( v3 axis, float angle )
{
    const v3 unit = math::normalise( axis ) * std::sin( angle * 0.5f );
    return quaternion( unit.x, unit.y, unit.z, std::cos( angle * 0.5f ) );
}

// q and -q are the same rotation.
void ExpectSameRotation( const quaternion& a, const quaternion& b, float tolerance = 1e-5f )
{
    const float sign = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR( a.x, sign * b.x, tolerance );
    EXPECT_NEAR( a.y, sign * b.y, tolerance );
    EXPECT_NEAR( a.z, sign * b.z, tolerance );
    EXPECT_NEAR( a.w, sign * b.w, tolerance );
}

// Rotations that reach each branch of the matrix conversion: a positive trace, and each
// of x, y, z as the largest diagonal element.
const quaternion kRotations[] = {
    quaternion(),
    AxisAngle( { 1, 2, 3 }, 0.8f ),
    AxisAngle( { 1, 0, 0 }, kPi ),
    AxisAngle( { 0.2f, 1, -0.1f }, 3.0f ),
    AxisAngle( { 0, 0, 1 }, kPi ),
    AxisAngle( { -0.3f, 0.1f, 1 }, 2.5f ),
};
} // namespace

TEST( Quaternion, ToMatrixRotatesCounterClockwise )
{
    const quaternion quarterTurnZ = AxisAngle( { 0, 0, 1 }, kPi / 2 );
    const matrix rotation = quarterTurnZ.toMatrix();
    ExpectV4Near( rotation * v4{ 1, 0, 0, 1 }, { 0, 1, 0, 1 } );
    ExpectV4Near( rotation * v4{ 0, 1, 0, 0 }, { -1, 0, 0, 0 } );
    // The length does not matter, and the matrix constructor agrees.
    const quaternion doubled( 2 * quarterTurnZ.x, 2 * quarterTurnZ.y, 2 * quarterTurnZ.z,
                              2 * quarterTurnZ.w );
    ExpectMatrixNear( matrix( doubled ), rotation );
    ExpectMatrixNear( quaternion( 0, 0, 0, 0 ).toMatrix(), matrix::IDENTITY, 0 );
}

TEST( Quaternion, MatrixRoundTrip )
{
    for ( const quaternion& q : kRotations )
    {
        const matrix rotation = q.toMatrix();
        EXPECT_TRUE( rotation.isCoordSys( 1e-5f ) ) << matrix::getCoordSysError();
        ExpectSameRotation( quaternion( rotation ), q );
    }
}

TEST( Quaternion, ProductComposesRotations )
{
    const quaternion a = kRotations[1];
    const quaternion b = kRotations[3];
    ExpectMatrixNear( ( a * b ).toMatrix(), a.toMatrix() * b.toMatrix() );
    ExpectSameRotation( a * quaternion(), a );
}

TEST( Quaternion, AxisAngle )
{
    v3 axis{};
    float angle = -1;
    AxisAngle( { 0, 3, 4 }, 1.2f ).toAxisAngle( axis, angle );
    EXPECT_NEAR( angle, 1.2f, 1e-5f );
    EXPECT_NEAR( axis.y, 0.6f, 1e-5f );
    EXPECT_NEAR( axis.z, 0.8f, 1e-5f );

    quaternion().toAxisAngle( axis, angle );
    EXPECT_EQ( angle, 0.0f );
    EXPECT_EQ( axis.x, 1.0f );
}

TEST( Quaternion, ExpUndoesLog )
{
    for ( const quaternion& q : kRotations )
    {
        const quaternion logarithm = q.log();
        EXPECT_EQ( logarithm.w, 0.0f );
        ExpectSameRotation( logarithm.exp(), q );
    }
    // The log of a unit rotation is half its angle about its axis.
    const quaternion logarithm = AxisAngle( { 0, 1, 0 }, 1.0f ).log();
    EXPECT_NEAR( logarithm.y, 0.5f, 1e-5f );
}

TEST( Quaternion, Slerp )
{
    const quaternion from;
    const quaternion to = AxisAngle( { 0, 0, 1 }, kPi / 2 );
    const quaternion opposite( -to.x, -to.y, -to.z, -to.w );
    ExpectSameRotation( quaternion::Slerp( from, to, 0.5f ), AxisAngle( { 0, 0, 1 }, kPi / 4 ) );
    // The negated end is the same rotation and still takes the short way.
    ExpectSameRotation( quaternion::Slerp( from, opposite, 0.5f ), AxisAngle( { 0, 0, 1 }, kPi / 4 ) );
    // The ends are returned as given, even the negated one.
    EXPECT_EQ( quaternion::Slerp( from, opposite, 1 ).w, opposite.w );
    EXPECT_EQ( quaternion::Slerp( from, to, 0 ).w, from.w );
    // Ends closer than the angle threshold give the start.
    const quaternion near = AxisAngle( { 0, 0, 1 }, 1e-5f );
    EXPECT_EQ( quaternion::Slerp( from, near, 0.5f ).z, 0.0f );
}
