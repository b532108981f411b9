/*
 * Compares squared lengths, so that the square root is taken only for a node that is over its
 * limit.
 */
#include "softbody/verlet/VerletLimitSpeedConstraint.h"

#include "softbody/verlet/VerletGeometry.h"

namespace verlet
{

LimitSpeedConstraint::LimitSpeedConstraint( const common::StrongHandle<Node>& node, float limitSpeed )
    : m_node( node )
{
    setLimitSpeed( limitSpeed );
}

void LimitSpeedConstraint::setLimitSpeed( float limitSpeed )
{
    m_limitSpeed = limitSpeed;
    m_limitSpeedSquared = limitSpeed * limitSpeed;
}

void LimitSpeedConstraint::execute( float )
{
    const common::StrongHandle<Node> node = m_node;
    const math::v2 v = node->stepVel();
    const float speedSquared = LengthSquared( v );
    if ( !( speedSquared > m_limitSpeedSquared ) || node->isFixed() )
        return;
    // With a limit of 5 and a step velocity of (6, 8), length 10, the factor is 0.5 and the
    // remaining velocity (3, 4).
    node->setOldPosition( node->pos() - v * ( m_limitSpeed / std::sqrt( speedSquared ) ) );
}

} // namespace verlet
