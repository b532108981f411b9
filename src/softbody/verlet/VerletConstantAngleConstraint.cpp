/*
 * Turns B about A by a share of the angle between the ray from A to B and a stored direction.
 * setAngle turns radians into that direction once, so execute needs only dot and cross products.
 * The distance between the nodes is kept.
 */
#include "softbody/verlet/VerletConstantAngleConstraint.h"

#include "softbody/verlet/VerletGeometry.h"

namespace verlet
{

ConstantAngleConstraint::ConstantAngleConstraint( const common::StrongHandle<Node>& nodeA,
                                                  const common::StrongHandle<Node>& nodeB, float angle,
                                                  float stiffness )
    : m_nodeA( nodeA ), m_nodeB( nodeB ), m_stiffness( stiffness )
{
    setAngle( angle );
}

void ConstantAngleConstraint::setAngle( float angle )
{
    m_direction = { std::cos( angle ), std::sin( angle ) };
}

void ConstantAngleConstraint::execute( float strength )
{
    const common::StrongHandle<Node> a = m_nodeA;
    const common::StrongHandle<Node> b = m_nodeB;
    const math::v2 d = b->pos() - a->pos();
    const float directionLength = Length( m_direction );
    // A non-finite angle leaves no direction to turn towards.
    if ( !( LengthSquared( d ) > 1e-6f ) || !( directionLength > 0.0f ) )
        return;
    const math::v2 f = { m_direction.x / directionLength, m_direction.y / directionLength };
    const float c = ClampUnit( dot( f, d ) / Length( d ) );
    // The sign gives the side B lies on, as acos alone is never negative. With f = (1, 0), d = (0,
    // 1), stiffness 0.5 and strength 1, the turn is -pi/4.
    const float sign = Cross( f, d ) > 0.0f ? 1.0f : -1.0f;
    const float angle = -sign * std::acos( c ) * m_stiffness * strength;
    if ( !b->isFixed() )
        b->setPosition( a->pos() + Turn( d, angle ) );
}

} // namespace verlet
