#pragma once
// Caps a node's step velocity by moving its old position; the strength is not used.

#include "softbody/verlet/VerletConstraint.h"
#include "softbody/verlet/VerletNode.h"

namespace verlet
{

class LimitSpeedConstraint : public Constraint
{
public:
    LimitSpeedConstraint( const common::StrongHandle<Node>& node, float limitSpeed );

    void execute( float strength ) override;

    void setLimitSpeed( float limitSpeed );

private:
    common::StrongHandle<Node> m_node;
    float m_limitSpeed;        // units per step
    float m_limitSpeedSquared; // always m_limitSpeed^2
};

} // namespace verlet
