/*
 * Moves a node along the straight line to its target, one step per execution, and records in
 * m_isEnd and m_direction what the script binding later reads back.
 */
#include "softbody/verlet/VerletTargetPosConstraint.h"

#include "softbody/verlet/VerletGeometry.h"

namespace verlet
{

TargetPosConstraint::TargetPosConstraint( const common::StrongHandle<Node>& node, math::v2 target,
                                          float radius, float force, float stiffness, bool massEnable,
                                          bool enabled )
    : Constraint( enabled ), m_node( node ), m_target( target ), m_radius( radius ), m_force( force ),
      m_stiffness( stiffness ), m_massEnable( massEnable )
{
}

void TargetPosConstraint::execute( float strength )
{
    const common::StrongHandle<Node> node = m_node;
    const math::v2 d = m_target - node->pos();
    const float distSquared = LengthSquared( d );
    // A node on the target has arrived whatever the radius (a NaN radius included).
    m_isEnd = distSquared <= m_radius * m_radius || !( distSquared > 0.0f );
    // m_direction keeps the last pull's value here, since a zero distance could not be divided out
    // below.
    if ( m_isEnd )
        return;

    const float dist = std::sqrt( distSquared );
    m_direction = { d.x / dist, d.y / dist };
    const float weight = m_massEnable ? node->inverseMass() : 1.0f;
    // At distance 10 with stiffness 0.5, strength 1, force 1 and weight 1 the step is 0.5 * 10 * 1
    // + 1 = 6, which leaves 4.
    const float step = ( m_stiffness * dist * strength + m_force ) * weight;
    if ( !node->isFixed() )
        node->setPosition( node->pos() + m_direction * step );
    m_isEnd = dist - step <= m_radius;
}

} // namespace verlet
