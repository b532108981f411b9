#pragma once
// Bends the joint B so that the signed angle from B->A to B->C approaches max angle: C turns by
// the share ratio of the correction and A by the rest. With ratio 0.5 the three nodes turn about
// their common centre instead of about B.

#include "softbody/verlet/VerletConstraint.h"
#include "softbody/verlet/VerletNode.h"

namespace verlet
{

class DiffAngleConstraint : public Constraint
{
public:
    DiffAngleConstraint( const common::StrongHandle<Node>& nodeA, const common::StrongHandle<Node>& nodeB,
                         const common::StrongHandle<Node>& nodeC, float minAngle, float maxAngle,
                         float stiffness, float ratio, int rule );

    void execute( float strength ) override;
    // min angle = max angle = the current angle, unless an arm has length 0.
    void setRestPos() override;

    float minAngle() const { return m_minAngle; }
    void setMinAngle( float angle ) { m_minAngle = angle; }
    float maxAngle() const { return m_maxAngle; }
    void setMaxAngle( float angle ) { m_maxAngle = angle; }
    float stiffness() const { return m_stiffness; }
    void setStiffness( float stiffness ) { m_stiffness = stiffness; }
    void setRatio( float ratio ) { m_ratio = ratio; }
    void setRule( int rule ) { m_rule = rule; }

private:
    common::StrongHandle<Node> m_nodeA;
    common::StrongHandle<Node> m_nodeB; // the joint
    common::StrongHandle<Node> m_nodeC;
    float m_minAngle;         // radians; stored and reported only
    float m_maxAngle;         // radians; the angle the correction drives towards
    float m_stiffness;        // share of the angle error corrected per execution at s = 1
    float m_ratio;            // share of the turn taken by C
    float m_epsilon = 0.001f; // angle errors up to this size are left alone
    int m_rule;               // carried for scripts; no effect
};

} // namespace verlet
