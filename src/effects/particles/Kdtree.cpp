/*
 * Builds a tree over points in fixed arrays and answers box queries with ranges of elements.
 * Points are added first, then sort partitions them in place, and collect walks the result from
 * the root. Sorting changes which element sits at an index, and points added later need another
 * sort.
 */
#include "effects/particles/Kdtree.h"

#include <algorithm>

namespace windmere
{

Kdtree::Kdtree( uint32_t elementCapacity, uint32_t nodeCapacity, int maxDepth, int minLeafSize )
    : m_maxDepth( maxDepth ), m_minLeafSize( minLeafSize ), m_ranges( std::max( nodeCapacity, 1u ) )
{
    m_elements.allocate( elementCapacity );
    m_nodes.allocate( std::max( nodeCapacity, 1u ) );
    clear();
}

void Kdtree::clear()
{
    m_count = 0;
    m_nodesUsed = 0;
    if ( m_nodes.count() == 0 )
        return;
    m_nodes[0].reset();
    m_nodesUsed = 1;
}

bool Kdtree::add( uint32_t index, math::v2 pos )
{
    if ( m_count >= m_elements.count() )
        return false;
    m_elements[m_count++] = { index, pos };
    return true;
}

void Kdtree::sort()
{
    m_depthReached = 0;
    if ( m_nodes.count() == 0 )
        return;
    m_nodesUsed = 1;
    m_nodes[0].reset();
    build( m_nodes[0], 0, m_count, 0 );
}

const TreeRangeList& Kdtree::collect( const glutils::Bounds& bounds )
{
    m_ranges.clear();
    if ( m_nodesUsed > 0 )
        m_nodes[0].collect( bounds, m_ranges );
    // The list is the tree's own and is overwritten by the next collect.
    return m_ranges;
}

void Kdtree::build( Node& node, uint32_t first, uint32_t count, int depth )
{
    // Fitted before the leaf test, so leaves get their bounds too.
    node.fit( m_elements.data(), first, count,
              []( const Element& e ) { return glutils::Bounds{ e.pos, e.pos }; } );
    node.chooseAxis();

    if ( count <= uint32_t( std::max( m_minLeafSize, 0 ) ) || m_nodes.count() - m_nodesUsed < 2 ||
         m_depthReached >= m_maxDepth )
        return;
    m_depthReached = std::max( m_depthReached, depth );

    const int axis = node.axis;
    const float pivot = axis == 0 ? node.mean.x : node.mean.y;
    const uint32_t leading =
        PartitionItems( m_elements.data(), first, count, pivot,
                        [axis]( const Element& e ) { return axis == 0 ? e.pos.x : e.pos.y; } );
    // With all points on one side, as when they coincide, a split would never shrink the range, so
    // the node stays a leaf.
    if ( leading == 0 || leading == count )
        return;

    // Children are a neighbouring pair, claimed before the recursion so that descendants take
    // later slots.
    node.takeChildren( &m_nodes[m_nodesUsed] );
    m_nodesUsed += 2;
    build( *node.left, first, leading, depth + 1 );
    // With first 10, count 8 and leading 3, the left child covers 10 .. 12 and the right 13 .. 17.
    build( *node.right, first + leading, count - leading, depth + 1 );
}

} // namespace windmere
