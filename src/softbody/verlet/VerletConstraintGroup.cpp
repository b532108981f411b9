/*
 * Runs a list of constraints in paired sweeps, forward then backward, so that neither end of the
 * list is favoured, and passes the rest-state and print calls on to each entry.
 */
#include "softbody/verlet/VerletConstraintGroup.h"

#include <cstdint>

namespace verlet
{

common::StrongHandle<Constraint> ConstraintGroup::constraint( int index ) const
{
    if ( index < 0 || index >= constraintCount() )
        return nullptr;
    return m_constraints[size_t( index )];
}

void ConstraintGroup::execute( int count, bool full )
{
    if ( count == 0 )
        return;
    // Halved rounding up, in 64 bits so that the largest int does not overflow. A count of 3 gives
    // 2 passes, hence 4 sweeps at strength 1/4.
    const int64_t passes = ( int64_t( count ) + 1 ) >> 1;
    if ( passes <= 0 )
        return;
    const float strength = full ? 1.0f : 1.0f / float( 2 * passes );
    // Fixed for the whole run: a constraint added meanwhile waits for the next execute.
    const int entries = constraintCount();
    // Each entry is held while it runs.
    const auto run = [&]( int index )
    {
        const common::StrongHandle<Constraint> entry = m_constraints[size_t( index )];
        if ( entry->isEnabled() )
            entry->execute( strength );
    };
    for ( int64_t pass = 0; pass < passes; ++pass )
    {
        for ( int index = 0; index < entries; ++index )
            run( index );
        for ( int index = entries - 1; index >= 0; --index )
            run( index );
    }
}

void ConstraintGroup::setRestPos()
{
    for ( const auto& constraint : m_constraints )
        constraint->setRestPos();
}

void ConstraintGroup::debugPrint() const
{
    for ( const auto& constraint : m_constraints )
        constraint->debugPrint();
}

} // namespace verlet
