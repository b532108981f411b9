#pragma once
// Base of the position corrections between nodes. execute( s ) applies the share s of the full
// correction and writes only nodes that are not fixed. The base is a valid, inert constraint.
// The enabled flag is read by constraint groups only: a direct execute always runs.

#include "core/support/StrongHandle.h"

namespace verlet
{

class Constraint : public common::StrongHandledObject<Constraint, true, false>
{
public:
    Constraint() = default;
    explicit Constraint( bool enabled ) : m_enabled( enabled ) {}
    ~Constraint() override = default;

    virtual void execute( float ) {}
    // Takes the current geometry as the rest state.
    virtual void setRestPos() {}
    virtual void debugPrint() const {}

    bool isEnabled() const { return m_enabled; }
    void setEnabled( bool enabled ) { m_enabled = enabled; }

private:
    bool m_enabled = true;
};

} // namespace verlet
