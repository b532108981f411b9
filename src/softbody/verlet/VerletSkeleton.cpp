/*
 * Applies each operation to the listed nodes in order. Moving, turning and scaling write positions
 * directly, so a reset has to come between them and the next solve if the nodes are to stay at
 * rest.
 */
#include "softbody/verlet/VerletSkeleton.h"

#include <cmath>

namespace verlet
{

common::StrongHandle<Node> Skeleton::node( int index ) const
{
    // The index is tested while still signed, since the cast below would turn -1 into a huge
    // value.
    if ( index < 0 || index >= nodeCount() )
        return nullptr;
    return m_nodes[size_t( index )];
}

void Skeleton::solve( float dt )
{
    for ( const auto& node : m_nodes )
        node->solve( dt );
}

void Skeleton::reset()
{
    for ( const auto& node : m_nodes )
        node->reset();
}

void Skeleton::move( math::v2 offset )
{
    for ( const auto& node : m_nodes )
        node->setPosition( node->pos() + offset );
}

void Skeleton::rot( math::v2 centre, float angle )
{
    const float c = std::cos( angle );
    const float s = std::sin( angle );
    for ( const auto& node : m_nodes )
    {
        const math::v2 d = node->pos() - centre;
        // A quarter turn about (1, 1) takes (3, 1), where d is (2, 0), to (1, 3).
        node->setPosition( { centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c } );
    }
}

void Skeleton::scale( math::v2 centre, math::v2 factor )
{
    for ( const auto& node : m_nodes )
    {
        const math::v2 d = node->pos() - centre;
        node->setPosition( { d.x * factor.x + centre.x, d.y * factor.y + centre.y } );
    }
}

void Skeleton::addForce( math::v2 force )
{
    for ( const auto& node : m_nodes )
        node->addForce( force );
}

} // namespace verlet
