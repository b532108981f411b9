/*
 * Walks from a node down to the leaves a box or point can touch and appends their element ranges,
 * which are candidates the caller still has to test one by one.
 */
#include "effects/particles/TreeNode.h"

namespace windmere
{

void TreeNode::collect( const glutils::Bounds& bounds, TreeRangeList& ranges ) const
{
    const TreeNode* node = this;
    while ( !node->isLeaf() )
    {
        if ( BoxesMeet( node->left->box, bounds ) )
            node->left->collect( bounds, ranges );
        if ( !BoxesMeet( node->right->box, bounds ) )
            return;
        // Going right by loop means that only left branches deepen the stack.
        node = node->right;
    }
    ranges.push( node->first, node->count );
}

void TreeNode::collect( math::v2 p, TreeRangeList& ranges ) const
{
    if ( isLeaf() )
    {
        ranges.push( first, count );
        return;
    }
    if ( BoxContains( left->box, p ) )
        left->collect( p, ranges );
    if ( BoxContains( right->box, p ) )
        right->collect( p, ranges );
}

} // namespace windmere
