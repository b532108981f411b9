#pragma once
// A k-d tree of indexed points: points are added, then sort() builds the tree over them by
// splitting each node at the mean of its points along its longer side, and collect() returns
// the element ranges of the leaves that meet a box. The storage is taken once at construction
// and reused by every build.

#include "effects/particles/TreeNode.h"

#include <cstdint>

namespace windmere
{

class Kdtree
{
public:
    using Node = TreeNode;

    struct Element
    {
        uint32_t index; // particle or magnet index
        math::v2 pos;
    };

    // Room for elementCapacity points and nodeCapacity nodes (at least the root).
    Kdtree( uint32_t elementCapacity, uint32_t nodeCapacity, int maxDepth = 15, int minLeafSize = 5 );
    Kdtree( const Kdtree& ) = delete;
    Kdtree& operator=( const Kdtree& ) = delete;

    // No elements, the root alone and reset.
    void clear();
    // Refused when the element array is full.
    bool add( uint32_t index, math::v2 pos );
    // Rebuilds the tree over the current elements.
    void sort();
    // Empties the range list and collects from the root the leaves meeting bounds.
    const TreeRangeList& collect( const glutils::Bounds& bounds );

    uint32_t count() const { return m_count; }
    uint32_t capacity() const { return uint32_t( m_elements.count() ); }
    const Element& element( uint32_t i ) const { return m_elements[i]; }
    const Node& root() const { return m_nodes[0]; }
    uint32_t nodesUsed() const { return m_nodesUsed; }
    uint32_t nodeCapacity() const { return uint32_t( m_nodes.count() ); }
    int depthReached() const { return m_depthReached; }

private:
    void build( Node& node, uint32_t first, uint32_t count, int depth );

    common::ValArray<Element, alignof( Element )> m_elements;
    uint32_t m_count = 0;
    uint32_t m_nodesUsed = 0;
    common::ValArray<Node, alignof( Node )> m_nodes;
    int m_maxDepth;
    int m_depthReached = 0;
    int m_minLeafSize;
    TreeRangeList m_ranges;
};

} // namespace windmere
