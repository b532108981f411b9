#pragma once
// Turns node B about node A towards a fixed direction; A never moves.

#include "softbody/verlet/VerletConstraint.h"
#include "softbody/verlet/VerletNode.h"

namespace verlet
{

class ConstantAngleConstraint : public Constraint
{
public:
    ConstantAngleConstraint( const common::StrongHandle<Node>& nodeA, const common::StrongHandle<Node>& nodeB,
                             float angle, float stiffness );

    void execute( float strength ) override;

    // direction = (cos angle, sin angle).
    void setAngle( float angle );
    float stiffness() const { return m_stiffness; }
    void setStiffness( float stiffness ) { m_stiffness = stiffness; }

private:
    common::StrongHandle<Node> m_nodeA;
    common::StrongHandle<Node> m_nodeB;
    math::v2 m_direction; // of the ray from A that B is turned onto
    float m_stiffness;    // share of the angle corrected per execution at s = 1
};

} // namespace verlet
