#pragma once
// Pulls one node towards a target point by a proportional part (stiffness * distance * s) and
// a constant step (force, not scaled by s), until it lies within radius.

#include "softbody/verlet/VerletConstraint.h"
#include "softbody/verlet/VerletNode.h"

namespace verlet
{

class TargetPosConstraint : public Constraint
{
public:
    TargetPosConstraint( const common::StrongHandle<Node>& node, math::v2 target, float radius, float force,
                         float stiffness, bool massEnable, bool enabled );

    void execute( float strength ) override;

    void setTarget( math::v2 target ) { m_target = target; }
    void setForce( float force ) { m_force = force; }
    void setRadius( float radius ) { m_radius = radius; }
    bool isEnd() const { return m_isEnd; }
    math::v2 direction() const { return m_direction; }

private:
    common::StrongHandle<Node> m_node;
    math::v2 m_target;
    float m_radius;                     // arrived within this distance
    float m_force;                      // constant pull per execution, in distance units
    float m_stiffness;                  // share of the distance pulled per execution at s = 1
    bool m_massEnable;                  // multiply the pull by the inverse mass
    math::v2 m_direction{ 0.0f, 0.0f }; // unit vector to the target as of the last pull
    bool m_isEnd = false;               // within radius, now or after this execution's move
};

} // namespace verlet
