/*
 * Moves two nodes along the line between them towards a rest length. One execution measures the
 * distance, splits the correction by ratio, fixed flags and optionally mass, then adds what is
 * needed to bring the new distance into the allowed band, and only then writes the positions.
 */
#include "softbody/verlet/VerletSpringConstraint.h"

#include "softbody/verlet/VerletGeometry.h"

#include <algorithm>

namespace verlet
{

SpringConstraint::SpringConstraint( const common::StrongHandle<Node>& nodeA,
                                    const common::StrongHandle<Node>& nodeB, float length, float minLength,
                                    float maxLength, float stiffness, float ratio, float epsilon,
                                    bool massEnable, int rule )
    : m_nodeA( nodeA ), m_nodeB( nodeB ), m_length( length ), m_minLength( minLength ),
      m_maxLength( maxLength ), m_stiffness( stiffness ), m_ratio( ratio ), m_epsilon( epsilon ),
      m_massEnable( massEnable ), m_rule( rule )
{
}

void SpringConstraint::execute( float strength )
{
    const common::StrongHandle<Node> a = m_nodeA;
    const common::StrongHandle<Node> b = m_nodeB;
    const math::v2 d = a->pos() - b->pos();
    const float dist = Length( d );
    // Nodes that coincide give no direction to move along, and n below would divide by zero.
    if ( !( dist > 1e-6f ) || std::fabs( m_length - dist ) <= m_epsilon )
        return;

    const float wA = m_massEnable ? a->inverseMass() : 1.0f;
    const float wB = m_massEnable ? b->inverseMass() : 1.0f;
    const bool freeA = !a->isFixed();
    const bool freeB = !b->isFixed();
    float kA = 0.0f;
    float kB = 0.0f;
    if ( freeA && freeB )
    {
        kA = 1.0f - m_ratio;
        kB = m_ratio;
    }
    else if ( freeA )
        kA = 1.0f;
    else if ( freeB )
        kB = 1.0f;

    const float sum = wA * kA + wB * kB;
    // With length 10, distance 14, ratio 0.5, mass off and full stiffness and strength, c is -4
    // and each node moves 2 towards the other. The sum is 0 when no free node has weight, and c
    // then stays 0.
    const float c = sum > 0.0f ? ( m_length - dist ) * m_stiffness * strength / sum : 0.0f;
    float mA = wA * kA * c;
    float mB = wB * kB * c;

    // The band is enforced on the distance after the move, without mass weighting.
    const float after = dist + mA + mB;
    // The limits are offsets from the rest length: length 10 with -2 and 3 allows 8 to 13.
    const float lowest = m_length + m_minLength;
    const float highest = m_length + m_maxLength;
    if ( after < lowest || after > highest )
    {
        // kA and kB add up to 1 if either node is free, so the whole excess is removed. With both
        // fixed they are 0.
        const float e = ( after < lowest ? lowest : highest ) - after;
        mA += kA * e;
        mB += kB * e;
    }

    const math::v2 n = { d.x / dist, d.y / dist };
    if ( freeA )
        a->setPosition( a->pos() + n * mA );
    if ( freeB )
        b->setPosition( b->pos() - n * mB );
}

void SpringConstraint::setRestPos()
{
    const float length = Length( m_nodeA->pos() - m_nodeB->pos() );
    // Shifting the offsets by delta keeps the absolute limits in place: going from length 10 to 12
    // turns a minimum of -3 into -5, still 7. The clamp at 0 keeps the new rest length inside the
    // band.
    const float delta = m_length - length;
    m_length = length;
    if ( m_minLength < 0.0f )
        m_minLength = std::min( m_minLength + delta, 0.0f );
    if ( m_maxLength > 0.0f )
        m_maxLength = std::max( m_maxLength + delta, 0.0f );
}

common::StrongHandle<Node> SpringConstraint::getNode( int index ) const
{
    if ( index == 0 )
        return m_nodeA;
    if ( index == 1 )
        return m_nodeB;
    return nullptr;
}

} // namespace verlet
