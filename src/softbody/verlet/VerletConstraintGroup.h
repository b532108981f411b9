#pragma once
// The relaxation loop: an ordered list of constraints run in alternating forward and backward
// sweeps whose strengths add up to one full correction per execute. Duplicates are allowed and
// run twice per sweep. Main thread only.

#include "softbody/verlet/VerletConstraint.h"

#include <vector>

namespace verlet
{

class ConstraintGroup : public common::StrongHandledObject<ConstraintGroup, true, false>
{
public:
    ConstraintGroup() = default;
    ~ConstraintGroup() override = default;

    void addConstraint( const common::StrongHandle<Constraint>& constraint )
    {
        m_constraints.push_back( constraint );
    }
    int constraintCount() const { return int( m_constraints.size() ); }
    // The constraint at index; a null handle outside 0 .. count - 1.
    common::StrongHandle<Constraint> constraint( int index ) const;

    // passes = (n + 1) >> 1; each pass sweeps the enabled entries forward, then backward, with
    // strength 1 when full, else 1 / (2 * passes). Nothing happens for passes <= 0.
    void execute( int count, bool full );
    // setRestPos on every entry, enabled or not.
    void setRestPos();
    void debugPrint() const;

private:
    std::vector<common::StrongHandle<Constraint>> m_constraints; // in order of addition
};

} // namespace verlet
