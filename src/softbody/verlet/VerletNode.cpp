/*
 * Steps a point mass and keeps its two stored positions in a meaningful relation. Velocity is only
 * their difference, so writing one of them changes the next step, while a teleport shifts both and
 * a reset makes them equal.
 */
#include "softbody/verlet/VerletNode.h"

namespace verlet
{

Node::Node( math::v2 position, math::v2 velocity, float mass )
    : m_oldPosition( position - velocity ), m_position( position )
{
    setMass( mass );
}

void Node::solve( float dt )
{
    if ( m_fixed )
        return;
    const float dt2 = dt * dt;
    // With x 10, old x 8, no force or gravity and damping 0.5, dx is 1: x becomes 11 and old x
    // becomes 10.
    const float dx =
        ( m_position.x - m_oldPosition.x + ( m_force.x * m_inverseMass + m_gravity.x ) * dt2 ) * m_damping.x;
    const float dy =
        ( m_position.y - m_oldPosition.y + ( m_force.y * m_inverseMass + m_gravity.y ) * dt2 ) * m_damping.y;
    m_force = { 0.0f, 0.0f };
    m_position = { m_position.x + dx, m_position.y + dy };
    // m_position already holds the new place here, so taking the step off again gives the place it
    // started from.
    m_oldPosition = { m_position.x - dx, m_position.y - dy };
}

void Node::setMass( float mass )
{
    // Zero, negative and NaN masses all fail this test, so the division below never sees them.
    const bool massive = mass > 0.0f;
    m_mass = massive ? mass : 0.0f;
    m_inverseMass = massive ? 1.0f / mass : 0.0f;
}

void Node::setPos( math::v2 position, bool force )
{
    if ( !m_fixed || force )
        m_position = position;
}

void Node::movePos( math::v2 offset, bool force )
{
    if ( !m_fixed || force )
        m_position = m_position + offset;
}

void Node::teleport( math::v2 position, bool force )
{
    teleportOffset( position - m_position, force );
}

void Node::teleportOffset( math::v2 offset, bool force )
{
    if ( m_fixed && !force )
        return;
    m_position = m_position + offset;
    m_oldPosition = m_oldPosition + offset;
}

void Node::setOldPos( math::v2 position )
{
    if ( !m_fixed )
        m_oldPosition = position;
}

void Node::moveOldPos( math::v2 offset )
{
    if ( !m_fixed )
        m_oldPosition = m_oldPosition + offset;
}

void Node::setStepVel( math::v2 velocity )
{
    if ( !m_fixed )
        m_oldPosition = m_position - velocity;
}

void Node::reset()
{
    m_oldPosition = m_position;
    m_force = { 0.0f, 0.0f };
}

void Node::reset( math::v2 position )
{
    m_position = position;
    reset();
}

void Node::setFixed( bool fixed )
{
    m_fixed = fixed;
    reset();
}

} // namespace verlet
