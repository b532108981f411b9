#pragma once
// Keeps two nodes near a rest length L: each execution corrects the share stiffness * s of the
// deviation (weighted by inverse masses when mass enable is set), then clamps the distance into
// the band [L + min length, L + max length] without mass weighting.

#include "softbody/verlet/VerletConstraint.h"
#include "softbody/verlet/VerletNode.h"

namespace verlet
{

class SpringConstraint : public Constraint
{
public:
    SpringConstraint( const common::StrongHandle<Node>& nodeA, const common::StrongHandle<Node>& nodeB,
                      float length, float minLength, float maxLength, float stiffness, float ratio,
                      float epsilon, bool massEnable, int rule );

    void execute( float strength ) override;
    // L = the current distance; band limits that still enclose it keep their absolute place.
    void setRestPos() override;

    // Node A for 0, node B for 1, a null handle otherwise.
    common::StrongHandle<Node> getNode( int index ) const;

    float length() const { return m_length; }
    void setLength( float length ) { m_length = length; }
    float minLength() const { return m_minLength; }
    void setMinLength( float minLength ) { m_minLength = minLength; }
    float maxLength() const { return m_maxLength; }
    void setMaxLength( float maxLength ) { m_maxLength = maxLength; }
    float stiffness() const { return m_stiffness; }
    void setStiffness( float stiffness ) { m_stiffness = stiffness; }
    void setMassEnable( bool massEnable ) { m_massEnable = massEnable; }
    void setRatio( float ratio ) { m_ratio = ratio; }
    void setRule( int rule ) { m_rule = rule; }

private:
    common::StrongHandle<Node> m_nodeA;
    common::StrongHandle<Node> m_nodeB;
    float m_length;    // rest length L
    float m_minLength; // lower band offset from L; <= 0 for a band around L
    float m_maxLength; // upper band offset from L; >= 0 for a band around L
    float m_stiffness; // share of the deviation corrected per execution at s = 1
    float m_ratio;     // share taken by B when both ends are free
    float m_epsilon;   // deviations up to this size are left alone
    bool m_massEnable; // weigh the stiffness correction by inverse masses
    int m_rule;        // carried for scripts; no effect
};

} // namespace verlet
