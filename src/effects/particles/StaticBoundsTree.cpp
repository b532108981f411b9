/*
 * Answers whether a point lies in one of a few boxes. Boxes are collected in an array, sort
 * reorders them and builds nodes over runs of that array, and hit tests the boxes of the leaves it
 * reaches. A box added after the last sort belongs to no node, so sort must follow the adds before
 * hit is asked.
 */
#include "effects/particles/StaticBoundsTree.h"

#include <algorithm>

namespace windmere
{
StaticBoundsTree::StaticBoundsTree() : m_elements(), m_nodes(), m_ranges( NODE_CAPACITY )
{
    clear();
}

void StaticBoundsTree::clear()
{
    m_count = 0;
    m_nodesUsed = 1;
    m_nodes[0].reset();
}

bool StaticBoundsTree::add( uint32_t id, const glutils::Bounds& box )
{
    if ( m_count >= CAPACITY )
        return false;
    m_elements[m_count++] = { id, box };
    return true;
}

void StaticBoundsTree::sort()
{
    m_depthReached = 0;
    m_nodesUsed = 1;
    m_nodes[0].reset();
    build( m_nodes[0], 0, m_count, 0 );
}

bool StaticBoundsTree::hit( math::v2 p )
{
    m_ranges.clear();
    if ( m_count == 0 )
        return false;
    m_nodes[0].collect( p, m_ranges );
    for ( uint32_t r = 0; r < m_ranges.count(); ++r )
    {
        const TreeRange range = m_ranges[r];
        for ( uint32_t i = range.first; i < range.first + range.count; ++i )
            if ( BoxContains( m_elements[i].box, p ) )
                return true;
    }
    return false;
}

void StaticBoundsTree::build( TreeNode& node, uint32_t first, uint32_t count, int depth )
{
    node.fit( m_elements, first, count, []( const Element& e ) { return e.box; } );
    node.chooseAxis();

    // Nodes are taken in pairs, so the count goes 1, 3, 5, 7 and stops there because 8 - 7 leaves
    // no pair. The last test also stops on a mean that is not a number, which no box contains.
    if ( count <= uint32_t( m_minLeafSize ) || NODE_CAPACITY - m_nodesUsed < 2 ||
         m_depthReached >= m_maxDepth || !BoxContains( node.box, node.mean ) )
        return;
    m_depthReached = std::max( m_depthReached, depth + 1 );

    const int axis = node.axis;
    const float pivot = axis == 0 ? node.mean.x : node.mean.y;
    const uint32_t leading = PartitionItems( m_elements, first, count, pivot,
                                             [axis]( const Element& e )
                                             {
                                                 const math::v2 c = CentreOf( e.box );
                                                 return axis == 0 ? c.x : c.y;
                                             } );
    // Boxes sharing a centre cannot be parted: four centred at x = 2 have the mean 2 and all lead.
    // The node then stays a leaf, where splitting would give an empty child and repeat on the same
    // items.
    if ( leading == 0 || leading == count )
        return;

    node.takeChildren( &m_nodes[m_nodesUsed] );
    m_nodesUsed += 2;
    build( *node.left, first, leading, depth + 1 );
    build( *node.right, first + leading, count - leading, depth + 1 );
}

} // namespace windmere
