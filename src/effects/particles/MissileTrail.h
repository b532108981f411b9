#pragma once
// A ribbon behind a moving object: a ring of nodes, each a left and a right edge point with a
// velocity for each, drawn newest first as one triangle strip through the shared drawer. A
// dying trail loses its oldest node on each unpaused draw and fades out. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "effects/particles/MissileTrailDrawer.h"

#include <memory>

namespace windmere
{

struct MissileTrailNode
{
    math::v2 left;
    math::v2 right;
    math::v2 leftVelocity;
    math::v2 rightVelocity;
};

class MissileTrail : public common::StrongHandledObject<MissileTrail, true, false>
{
public:
    static constexpr int MIN_CAPACITY = 2;
    static constexpr int MAX_CAPACITY = 65536;

    // A ring of capacity nodes, kept within MIN_CAPACITY .. MAX_CAPACITY.
    explicit MissileTrail( int capacity );
    ~MissileTrail() override = default;
    MissileTrail( const MissileTrail& ) = delete;
    MissileTrail& operator=( const MissileTrail& ) = delete;

    // Appends a node; a full ring drops its oldest first.
    void pushNode( math::v2 left, math::v2 right, math::v2 leftVelocity, math::v2 rightVelocity );
    // Drops the oldest node; nothing without nodes.
    void popNode();
    // The trail starts dying: death is the node count, at least 2.
    void setDeath();
    // The midpoint of the oldest node's edges; ( 0, 0 ) without nodes.
    math::v2 tail() const;
    // Queues the trail on the shared drawer when it has 2 nodes or more and a slot is free: the
    // newest nodes that fit a slot, t from 0 at the head to 1 at the last drawn node, and the
    // colour with its alpha times the fade: 1 while alive, else count / ( death - 1 ), which
    // starts above 1. Unless paused, every node then drifts by its velocities, which friction
    // slows, and a dying trail drops its oldest node.
    void draw( bool paused );

    int capacity() const { return m_capacity; }
    int length() const { return m_count; }
    int death() const { return m_death; }
    // Node k from the newest, k from 0 to length() - 1.
    const MissileTrailNode& newest( int k ) const { return m_nodes[ringIndex( m_count - 1 - k )]; }
    float velocityFriction() const { return m_velocityFriction; }
    void setVelocityFriction( float friction ) { m_velocityFriction = friction; }
    const math::v4& colour() const { return m_colour; }
    void setColour( const math::v4& colour ) { m_colour = colour; }

    // The shared drawer, made on the first call.
    static const common::StrongHandle<MissileTrailDrawer>& GetMissileTrailDrawer();
    // Drops the shared drawer.
    static void Shutdown();

    static common::StrongHandle<MissileTrailDrawer> _missile_trail_drawer;

private:
    // The ring slot of the node i places after the oldest.
    int ringIndex( int i ) const { return ( m_start + i ) % m_capacity; }
    void drift();

    int m_capacity;
    int m_count = 0;
    int m_start = 0; // the oldest node
    int m_death = 0; // 0 while alive
    float m_velocityFriction = 0.0f;
    math::v4 m_colour = { 1.0f, 1.0f, 1.0f, 1.0f };
    std::unique_ptr<MissileTrailNode[]> m_nodes;
};

} // namespace windmere
