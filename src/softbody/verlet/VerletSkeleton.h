#pragma once
// An ordered list of nodes that are moved, turned, scaled, pushed and stepped together. The
// same node may be listed twice (and then takes every operation twice) and may belong to other
// skeletons. None of the operations looks at the fixed flag. Main thread only.

#include "softbody/verlet/VerletNode.h"

#include <vector>

namespace verlet
{

class Skeleton : public common::StrongHandledObject<Skeleton, true, false>
{
public:
    Skeleton() = default;
    ~Skeleton() override = default;

    void addNode( const common::StrongHandle<Node>& node ) { m_nodes.push_back( node ); }
    int nodeCount() const { return int( m_nodes.size() ); }
    // The node at index; a null handle outside 0 .. count - 1.
    common::StrongHandle<Node> node( int index ) const;
    const std::vector<common::StrongHandle<Node>>& nodes() const { return m_nodes; }

    // Node::solve on every node in list order.
    void solve( float dt );
    // Every node: old position = position, force cleared.
    void reset();
    // The position changes below leave the old positions, so they become velocity.
    void move( math::v2 offset );
    // Turns every position about centre by angle radians (counter-clockwise, y up).
    void rot( math::v2 centre, float angle );
    // position = (position - centre) * factor + centre, per axis.
    void scale( math::v2 centre, math::v2 factor );
    void addForce( math::v2 force );

private:
    std::vector<common::StrongHandle<Node>> m_nodes; // in order of addition
};

} // namespace verlet
