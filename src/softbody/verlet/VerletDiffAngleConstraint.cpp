#include "softbody/verlet/VerletDiffAngleConstraint.h"

#include "softbody/verlet/VerletGeometry.h"

namespace verlet
{

namespace
{

const float kPi = 3.1415927f;
const float kTwoPi = 6.2831855f;
const float kInverseTwoPi = 0.15915494f;
const float kShortestArm = 1e-6f;

// The signed angle from u to v in [-pi, pi]; both have the lengths given, which are not 0.
float SignedAngle( math::v2 u, math::v2 v, float uLength, float vLength )
{
    const float sign = Cross( u, v ) > 0.0f ? 1.0f : -1.0f;
    return sign * std::acos( ClampUnit( dot( u, v ) / ( uLength * vLength ) ) );
}

// e wrapped into [-pi, pi); anything that does not land there (NaN) becomes -pi.
float WrapAngle( float e )
{
    const float turns = std::floor( ( e + kPi ) * kInverseTwoPi );
    e = e - kTwoPi * turns;
    return e >= -kPi && e < kPi ? e : -kPi;
}

// The arm w of length turned by angle, as its unit vector turned and scaled back.
math::v2 TurnArm( math::v2 w, float length, float angle )
{
    return Turn( { w.x / length, w.y / length }, angle ) * length;
}

math::v2 Centre( math::v2 a, math::v2 b, math::v2 c )
{
    const math::v2 sum = a + b + c;
    return { sum.x / 3.0f, sum.y / 3.0f };
}

} // namespace

DiffAngleConstraint::DiffAngleConstraint( const common::StrongHandle<Node>& nodeA,
                                          const common::StrongHandle<Node>& nodeB,
                                          const common::StrongHandle<Node>& nodeC, float minAngle,
                                          float maxAngle, float stiffness, float ratio, int rule )
    : m_nodeA( nodeA ), m_nodeB( nodeB ), m_nodeC( nodeC ), m_minAngle( minAngle ), m_maxAngle( maxAngle ),
      m_stiffness( stiffness ), m_ratio( ratio ), m_rule( rule )
{
}

void DiffAngleConstraint::execute( float strength )
{
    const common::StrongHandle<Node> a = m_nodeA;
    const common::StrongHandle<Node> b = m_nodeB;
    const common::StrongHandle<Node> c = m_nodeC;
    const math::v2 startA = a->pos();
    const math::v2 startB = b->pos();
    const math::v2 startC = c->pos();
    const math::v2 u = startA - startB;
    const math::v2 v = startC - startB;
    const float uLength = Length( u );
    const float vLength = Length( v );
    if ( !( uLength >= kShortestArm ) || !( vLength >= kShortestArm ) )
        return;

    const float error = WrapAngle( m_maxAngle - SignedAngle( u, v, uLength, vLength ) );
    if ( std::fabs( error ) <= m_epsilon )
        return;
    const float turn = error * m_stiffness * strength;
    const math::v2 turnedC = startB + TurnArm( v, vLength, m_ratio * turn );
    const math::v2 turnedA = startB + TurnArm( u, uLength, -( 1.0f - m_ratio ) * turn );
    if ( !c->isFixed() )
        c->setPosition( turnedC );
    if ( !a->isFixed() )
        a->setPosition( turnedA );

    // An even split turns the three nodes about their common centre instead of about B.
    if ( std::fabs( m_ratio - 0.5f ) < 0.01f )
    {
        const math::v2 shift = Centre( startA, startB, startC ) - Centre( turnedA, startB, turnedC );
        if ( !b->isFixed() )
            b->setPosition( b->pos() + shift );
        if ( !c->isFixed() )
            c->setPosition( c->pos() + shift );
        if ( !a->isFixed() )
            a->setPosition( a->pos() + shift );
    }
}

void DiffAngleConstraint::setRestPos()
{
    const math::v2 u = m_nodeA->pos() - m_nodeB->pos();
    const math::v2 v = m_nodeC->pos() - m_nodeB->pos();
    const float uLength = Length( u );
    const float vLength = Length( v );
    if ( !( uLength > 0.0f ) || !( vLength > 0.0f ) )
        return;
    m_minAngle = m_maxAngle = SignedAngle( u, v, uLength, vLength );
}

} // namespace verlet
