#pragma once
// The node of the particle code's two spatial trees, the list of element ranges a collect
// fills, and the partition both builds use.

#include "core/support/ValArray.h"
#include "render/glutils/Bounds.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace windmere
{

// A run of elements of a tree's element array.
struct TreeRange
{
    uint32_t first;
    uint32_t count;
};

// Ranges appended by a collect, up to the capacity given at construction.
class TreeRangeList
{
public:
    explicit TreeRangeList( uint32_t capacity ) { m_ranges.allocate( capacity ); }

    void clear() { m_count = 0; }
    // Refused when the list is full.
    bool push( uint32_t first, uint32_t count )
    {
        if ( m_count >= m_ranges.count() )
            return false;
        m_ranges[m_count++] = { first, count };
        return true;
    }

    uint32_t count() const { return m_count; }
    const TreeRange& operator[]( uint32_t i ) const { return m_ranges[i]; }

private:
    common::ValArray<TreeRange, alignof( TreeRange )> m_ranges;
    uint32_t m_count = 0;
};

// Box edges are part of the box in every test below.
inline bool BoxesMeet( const glutils::Bounds& a, const glutils::Bounds& b )
{
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y;
}

inline bool BoxContains( const glutils::Bounds& box, math::v2 p )
{
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y;
}

inline math::v2 CentreOf( const glutils::Bounds& box )
{
    return ( box.min + box.max ) * 0.5f;
}

struct TreeNode
{
    uint32_t first;
    uint32_t count;
    glutils::Bounds box;
    int axis; // 0 splits on x, 1 on y
    math::v2 mean;
    TreeNode* left; // both children or none
    TreeNode* right;

    bool isLeaf() const { return left == nullptr; }
    void reset() { *this = TreeNode{}; }
    // Takes items [first, first + count): the box around their boxes and the mean of their
    // centres; boxOf gives an item's box.
    template <class Item, class BoxOf>
    void fit( const Item* items, uint32_t first, uint32_t count, BoxOf boxOf );
    // Splits across the longer side of the box; on y when the sides are equal.
    void chooseAxis() { axis = box.max.x - box.min.x <= box.max.y - box.min.y ? 1 : 0; }
    // Takes both children at once from pair[0] and pair[1] of a node pool, so a deep left
    // branch cannot use up the right's node.
    void takeChildren( TreeNode* pair )
    {
        left = pair;
        right = pair + 1;
        left->reset();
        right->reset();
    }

    // Appends the ranges of the leaves below this node whose boxes meet bounds, left before
    // right; this node's own box is not tested.
    void collect( const glutils::Bounds& bounds, TreeRangeList& ranges ) const;
    // Appends the ranges of the leaves below this node, descending only into children whose
    // boxes contain p.
    void collect( math::v2 p, TreeRangeList& ranges ) const;
};

template <class Item, class BoxOf>
void TreeNode::fit( const Item* items, uint32_t firstItem, uint32_t itemCount, BoxOf boxOf )
{
    first = firstItem;
    count = itemCount;
    box = {};
    mean = {};
    if ( count == 0 )
        return;
    box = boxOf( items[first] );
    math::v2 sum = {};
    for ( uint32_t i = first; i < first + count; ++i )
    {
        const glutils::Bounds b = boxOf( items[i] );
        box.min = { std::min( box.min.x, b.min.x ), std::min( box.min.y, b.min.y ) };
        box.max = { std::max( box.max.x, b.max.x ), std::max( box.max.y, b.max.y ) };
        sum = sum + CentreOf( b );
    }
    mean = sum * ( 1.0f / float( count ) );
}

// Reorders items [first, first + count) so that those whose key is at most pivot lead, and
// returns how many lead. An item whose key does not compare (NaN) trails.
template <class Item, class Key>
uint32_t PartitionItems( Item* items, uint32_t first, uint32_t count, float pivot, Key key )
{
    if ( count == 0 )
        return 0;
    uint32_t i = first;
    uint32_t last = first + count - 1;
    while ( i < last )
    {
        if ( key( items[i] ) <= pivot )
            ++i;
        else
            std::swap( items[i], items[last--] );
    }
    uint32_t leading = 0;
    while ( leading < count && key( items[first + leading] ) <= pivot )
        ++leading;
    return leading;
}

} // namespace windmere
