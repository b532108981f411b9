#pragma once
// A 2D point mass moved by damped position Verlet integration. Velocity is implicit: the
// displacement of the last step (position - old position), in units per step. A fixed node is
// not stepped and constraints leave it alone; the methods that take a force flag and the
// skeleton operations still move it. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"

namespace verlet
{

class Node : public common::StrongHandledObject<Node, true, false>
{
public:
    // position = pos, old position = pos - velocity, no force, not fixed, no gravity,
    // damping (1, 1) and the mass rule for mass.
    Node( math::v2 position, math::v2 velocity, float mass );
    ~Node() override = default;

    // One step of dt: d = (position - old + (force * inverse mass + gravity) * dt^2) * damping
    // per axis, force cleared, position += d, old = position - d. A fixed node does nothing.
    void solve( float dt );
    // Mass rule: m > 0 gives mass m and inverse mass 1 / m; anything else gives 0 and 0.
    void setMass( float mass );
    void addMass( float mass ) { setMass( m_mass + mass ); }
    void debugPrint() const {}

    // Position writes that a fixed node ignores unless force is set.
    void setPos( math::v2 position, bool force );
    void movePos( math::v2 offset, bool force );
    // Jump to position (or by offset) keeping the step velocity.
    void teleport( math::v2 position, bool force );
    void teleportOffset( math::v2 offset, bool force );
    // Old-position writes that a fixed node ignores.
    void setOldPos( math::v2 position );
    void moveOldPos( math::v2 offset );
    void setStepVel( math::v2 velocity );

    // Old position = position (or both = position); force cleared. Fixed nodes too.
    void reset();
    void reset( math::v2 position );
    // fixed = flag; the node then stops (old position = position) and its force is cleared.
    void setFixed( bool fixed );

    math::v2 pos() const { return m_position; }
    math::v2 oldPos() const { return m_oldPosition; }
    math::v2 stepVel() const { return m_position - m_oldPosition; }
    // Direct writes for constraints, which check the fixed flag themselves.
    void setPosition( math::v2 position ) { m_position = position; }
    void setOldPosition( math::v2 position ) { m_oldPosition = position; }

    math::v2 force() const { return m_force; }
    void setForce( math::v2 force ) { m_force = force; }
    void addForce( math::v2 force ) { m_force = m_force + force; }
    void clearForce() { m_force = { 0.0f, 0.0f }; }
    // force = acceleration * mass (0 for a massless node).
    void setAccele( math::v2 acceleration ) { m_force = acceleration * m_mass; }
    void addAccele( math::v2 acceleration ) { m_force = m_force + acceleration * m_mass; }
    float mass() const { return m_mass; }
    float inverseMass() const { return m_inverseMass; }
    bool isFixed() const { return m_fixed; }
    math::v2 gravity() const { return m_gravity; }
    void setGravity( math::v2 gravity ) { m_gravity = gravity; }
    math::v2 damping() const { return m_damping; }
    void setDamping( math::v2 damping ) { m_damping = damping; }

private:
    math::v2 m_oldPosition;           // position before the last step
    math::v2 m_position;              // current position
    math::v2 m_force{ 0.0f, 0.0f };   // accumulated for the next step; cleared by every step
    float m_mass = 0.0f;              // 0 means no mass
    float m_inverseMass = 0.0f;       // 1 / mass, or 0: the force is then ignored
    bool m_fixed = false;             // not stepped, not moved by constraints
    math::v2 m_gravity{ 0.0f, 0.0f }; // acceleration per step, not scaled by mass
    math::v2 m_damping{ 1.0f, 1.0f }; // per-axis factor on each step's displacement
};

} // namespace verlet
