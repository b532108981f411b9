/*
 * Stores nodes in a ring addressed relative to the oldest one and, on each draw, writes the newest
 * of them into a slot of the shared drawer as left and right vertex pairs. Movement and, once
 * dying, node removal come after the vertices are written, so a draw shows the state before its
 * own step. Drawing here only queues; the drawer's drawAll puts the strips on screen.
 */
#include "effects/particles/MissileTrail.h"

#include <algorithm>

namespace windmere
{

common::StrongHandle<MissileTrailDrawer> MissileTrail::_missile_trail_drawer;

namespace
{
// Nodes whose two vertices fit one drawer slot.
constexpr int kDrawnNodes = MissileTrailDrawer::SLOT_VERTICES / 2;
} // namespace

MissileTrail::MissileTrail( int capacity )
    : m_capacity( std::clamp( capacity, MIN_CAPACITY, MAX_CAPACITY ) ),
      m_nodes( std::make_unique<MissileTrailNode[]>( size_t( m_capacity ) ) )
{
}

void MissileTrail::pushNode( math::v2 left, math::v2 right, math::v2 leftVelocity, math::v2 rightVelocity )
{
    // A full ring moves its start on by one, so the new node lands in the place the oldest node
    // held.
    if ( m_count == m_capacity )
        m_start = ringIndex( 1 );
    else
        ++m_count;
    m_nodes[ringIndex( m_count - 1 )] = { left, right, leftVelocity, rightVelocity };
}

void MissileTrail::popNode()
{
    if ( m_count == 0 )
        return;
    --m_count;
    m_start = ringIndex( 1 );
}

void MissileTrail::setDeath()
{
    // The floor of 2 keeps death - 1 from being zero in draw's fade, and a nonzero value marks the
    // trail as dying.
    m_death = std::max( m_count, 2 );
}

math::v2 MissileTrail::tail() const
{
    if ( m_count == 0 )
        return { 0.0f, 0.0f };
    const MissileTrailNode& oldest = m_nodes[m_start];
    return ( oldest.left + oldest.right ) * 0.5f;
}

void MissileTrail::drift()
{
    const float keep = 1.0f - m_velocityFriction;
    for ( int i = 0; i < m_count; ++i )
    {
        MissileTrailNode& node = m_nodes[ringIndex( i )];
        node.left = node.left + node.leftVelocity;
        node.right = node.right + node.rightVelocity;
        node.leftVelocity = node.leftVelocity * keep;
        node.rightVelocity = node.rightVelocity * keep;
    }
}

void MissileTrail::draw( bool paused )
{
    if ( m_count < 2 )
        return;
    MissileTrailDrawInfo* info = nullptr;
    MissileTrailDrawer::Vertex* vertex = nullptr;
    if ( !GetMissileTrailDrawer()->pushTrail( info, vertex ) )
        return;
    const int drawn = std::min( m_count, kDrawnNodes );
    // At least two nodes are drawn, so the divisor is 1 or more; 100 nodes are cut to 64 and step
    // becomes 1/63.
    const float step = 1.0f / float( drawn - 1 );
    const math::v4 white = { 1.0f, 1.0f, 1.0f, 1.0f };
    for ( int k = 0; k < drawn; ++k )
    {
        const MissileTrailNode& node = newest( k );
        const float t = float( k ) * step;
        *vertex++ = { { node.left.x, node.left.y, 0.0f, 1.0f }, white, { 0.0f, t, 0.0f, 0.0f } };
        *vertex++ = { { node.right.x, node.right.y, 0.0f, 1.0f }, white, { 1.0f, t, 0.0f, 0.0f } };
    }
    // With death 5 and no further pushes, successive unpaused draws fade by 5/4, 4/4, 3/4 and 2/4.
    const float fade = m_death == 0 ? 1.0f : float( m_count ) / float( m_death - 1 );
    *info = { 2 * drawn, { m_colour.x, m_colour.y, m_colour.z, m_colour.w * fade } };
    if ( paused )
        return;
    drift();
    if ( m_death != 0 )
        popNode();
}

const common::StrongHandle<MissileTrailDrawer>& MissileTrail::GetMissileTrailDrawer()
{
    if ( !_missile_trail_drawer )
        _missile_trail_drawer = common::StrongHandle<MissileTrailDrawer>( new MissileTrailDrawer );
    return _missile_trail_drawer;
}

void MissileTrail::Shutdown()
{
    _missile_trail_drawer = nullptr;
}

} // namespace windmere
