#pragma once
// A tree of up to eight boxes: boxes are added, then sort() builds the tree by splitting at
// the mean of the box centres, and hit() tells whether some box holds a point.

#include "effects/particles/TreeNode.h"

#include <cstdint>

namespace windmere
{

class StaticBoundsTree
{
public:
    static constexpr uint32_t CAPACITY = 8;
    static constexpr uint32_t NODE_CAPACITY = 8;

    struct Element
    {
        uint32_t id;
        glutils::Bounds box;
    };

    StaticBoundsTree();
    StaticBoundsTree( const StaticBoundsTree& ) = delete;
    StaticBoundsTree& operator=( const StaticBoundsTree& ) = delete;

    // No boxes, the root alone and reset.
    void clear();
    // Refused when eight boxes are held.
    bool add( uint32_t id, const glutils::Bounds& box );
    // Rebuilds the tree over the current boxes.
    void sort();
    // Whether a box found through the tree holds p (edges included); false without boxes.
    bool hit( math::v2 p );

    uint32_t count() const { return m_count; }
    const Element& element( uint32_t i ) const { return m_elements[i]; }
    const TreeNode& root() const { return m_nodes[0]; }
    uint32_t nodesUsed() const { return m_nodesUsed; }
    int depthReached() const { return m_depthReached; }

private:
    void build( TreeNode& node, uint32_t first, uint32_t count, int depth );

    Element m_elements[CAPACITY];
    uint32_t m_count = 0;
    TreeNode m_nodes[NODE_CAPACITY];
    uint32_t m_nodesUsed = 1;
    int m_maxDepth = 15;
    int m_depthReached = 0;
    int m_minLeafSize = 3;
    TreeRangeList m_ranges;
};

} // namespace windmere
