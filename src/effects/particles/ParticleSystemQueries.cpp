// The hit checks: candidates come from the leaves of the k-d tree built by the last update
// and are tested at their current positions; hits go to the collided list.

#include "effects/particles/Kdtree.h"
#include "effects/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace windmere::particles
{
namespace
{

// Calls visit with the index of every particle in the leaves meeting box; nothing without trees
// or slots.
template <class Visit>
void ForEachCandidate( ParticleSystem& system, const glutils::Bounds& box, Visit visit )
{
    // The tree pointer is null for systems without trees, so their queries end here with no
    // candidates and report no new hits.
    Kdtree* tree = system.kdtree();
    if ( tree == nullptr || system.capacity() == 0 )
        return;
    // The ranges are whole leaves, not single matches: a leaf may touch the box with one corner
    // while most of its elements lie outside, so the visitors below repeat an exact test per
    // particle.
    const TreeRangeList& ranges = tree->collect( box );
    for ( uint32_t r = 0; r < ranges.count(); ++r )
        for ( uint32_t i = ranges[r].first; i < ranges[r].first + ranges[r].count; ++i )
            visit( int( tree->element( i ).index ) );
}

bool Collides( const Particle& p )
{
    // Both flags have to be set. ANIM_COLLISION is rewritten by Particle::update from the current
    // animation entry, so a particle can drop out of the hit checks for part of its animation and
    // come back later.
    return p.flagSet( Particle::COLLISION ) && p.flagSet( Particle::ANIM_COLLISION );
}

math::v2 PositionOf( const Particle& p )
{
    return { p._pos.x, p._pos.y };
}

glutils::Bounds Around( math::v2 c, float margin )
{
    return { { c.x - margin, c.y - margin }, { c.x + margin, c.y + margin } };
}

glutils::Bounds Spanning( math::v2 a, math::v2 b, float margin )
{
    return { { std::min( a.x, b.x ) - margin, std::min( a.y, b.y ) - margin },
             { std::max( a.x, b.x ) + margin, std::max( a.y, b.y ) + margin } };
}

// Whether p lies within radius of the segment a, b.
bool NearSegment( math::v2 p, math::v2 a, math::v2 b, float radius )
{
    const math::v2 u = b - a;
    const float lengthSquared = math::dot( u, u );
    // A segment shorter than about 0.001 counts as the point a, which also keeps the division by
    // lengthSquared below away from zero.
    if ( lengthSquared < 1e-6f )
        return math::length( p - a ) <= radius;
    // t is the projection on u before division, so its sign alone tells whether p lies behind a.
    // The first test takes the distance to the endless line, the two after it round off the ends.
    // With a = (0,0), b = (10,0) and radius 1, p = (11,0.5) is 0.5 from the line but 1.12 from b
    // and past it, so it misses, while (10.5,0.5) is 0.71 from b and hits.
    const float t = math::dot( p - a, u );
    if ( math::length( a + u * ( t / lengthSquared ) - p ) > radius )
        return false;
    if ( t < 0.0f )
        return math::length( p - a ) <= radius;
    return !( math::dot( u, p - b ) > 0.0f && math::length( p - b ) > radius );
}

} // namespace

// Switches the particles found in bounds to animation 32. The collision flags are not asked for
// again and the collided list stays as it was.
void ParticleSystem::testQueryPrefetch( const glutils::Bounds& bounds )
{
    ForEachCandidate( *this, bounds,
                      [&]( int j )
                      {
                          if ( BoxContains( bounds, PositionOf( m_pool[j] ) ) )
                              m_pool[j].setAnimation( m_tables, 32 );
                      } );
}

int ParticleSystem::hitCheckBox( math::v2 a, math::v2 b )
{
    m_collidedCount = 0;
    // Spanning sorts the coordinates, so a and b may be any two opposite corners.
    const glutils::Bounds box = Spanning( a, b, 0.0f );
    ForEachCandidate( *this, box,
                      [&]( int j )
                      {
                          if ( Collides( m_pool[j] ) && BoxContains( box, PositionOf( m_pool[j] ) ) )
                              m_collided[m_collidedCount++] = j;
                      } );
    return m_collidedCount;
}

int ParticleSystem::hitCheckScaled( math::v2 c, float r1, float r2 )
{
    m_collidedCount = 0;
    // A particle's group is known once it is visited, so the search box must already cover the
    // widest radius a group can give. With scale 2, r1 = 1 and r2 = 0.5 a particle is hit up to 2
    // * 0.5 + 1 = 2 units from c.
    ForEachCandidate( *this, Around( c, m_largestGroupScale * r2 + r1 ),
                      [&]( int j )
                      {
                          const Particle& p = m_pool[j];
                          if ( Collides( p ) && math::length( PositionOf( p ) - c ) <=
                                                    m_tables.group( p.getGroup() ).scale * r2 + r1 )
                              m_collided[m_collidedCount++] = j;
                      } );
    return m_collidedCount;
}

// Splits the surroundings of c in two: particles within r are listed as hits, and those in the
// ring from r to r + r2 are not listed but have their velocity turned towards c.
int ParticleSystem::hitCheck( math::v2 c, float r, float r2, float impulse )
{
    m_collidedCount = 0;
    const float outer = r + r2;
    // With a negative r2 the outer radius is the smaller one; taking the larger keeps the inner
    // circle inside the search box.
    ForEachCandidate( *this, Around( c, std::max( outer, r ) ),
                      [&]( int j )
                      {
                          Particle& p = m_pool[j];
                          if ( !Collides( p ) )
                              return;
                          const math::v2 towards = c - PositionOf( p );
                          const float distanceSquared = math::dot( towards, towards );
                          if ( distanceSquared <= r * r )
                          {
                              m_collided[m_collidedCount++] = j;
                          }
                          else if ( distanceSquared > 0.0f && distanceSquared <= outer * outer )
                          {
                              // The old direction is lost and the old speed is kept, raised by
                              // impulse. At an offset of (3,4) to c, a speed of 2 and an impulse
                              // of 0.5, the factor is 2.5 / 5 and the new velocity (1.5,2).
                              const float speed = math::length( math::v2{ p._vel.x, p._vel.y } ) + impulse;
                              const math::v2 v = towards * ( speed / std::sqrt( distanceSquared ) );
                              p._vel.x = v.x;
                              p._vel.y = v.y;
                          }
                      } );
    return m_collidedCount;
}

// Lists particles within radius of the segment and drags those that miss it, but lie within radius
// + extra of its end b, towards b. With clear false the hits join those already listed, so one
// path can be checked as several segments; a particle near two of them is then listed twice, and
// the result counts the whole list.
int ParticleSystem::hitCheckSeg( math::v2 a, math::v2 b, float radius, float extra, float push, bool clear )
{
    if ( clear )
        m_collidedCount = 0;
    const float reach = radius + extra;
    ForEachCandidate( *this, Spanning( a, b, reach ),
                      [&]( int j )
                      {
                          Particle& p = m_pool[j];
                          if ( !Collides( p ) )
                              return;
                          const math::v2 pos = PositionOf( p );
                          if ( NearSegment( pos, a, b, radius ) )
                          {
                              // Queries without clearing accumulate; the list keeps its first capacity hits.
                              if ( m_collidedCount < m_capacity )
                                  m_collided[m_collidedCount++] = j;
                              return;
                          }
                          const float g = math::length( b - pos );
                          // A tiny extra turns the dragging off, and a particle exactly on b has
                          // no direction to move in, so g must be positive before the division by
                          // it.
                          if ( extra < 0.0001f || g > reach || g <= 0.0f )
                              return;
                          // The step shrinks from 1.5 * push close to b to 0.5 * push at the edge
                          // of reach. With reach 4, g = 2 and push 0.2 it is 0.5 * 0.2 + 0.1 = 0.2
                          // units. The tree is not sorted again, so until the next update the
                          // particle is still looked up through its old leaf.
                          const math::v2 moved =
                              pos + ( b - pos ) * ( ( ( 1.0f - g / reach ) * push + 0.5f * push ) / g );
                          p._pos.x = moved.x;
                          p._pos.y = moved.y;
                      } );
    return m_collidedCount;
}

int ParticleSystem::hitCheckSegScaled( math::v2 a, math::v2 b, float radius, float scale, float, bool clear )
{
    if ( clear )
        m_collidedCount = 0;
    ForEachCandidate(
        *this, Spanning( a, b, m_largestGroupScale * scale + radius ),
        [&]( int j )
        {
            const Particle& p = m_pool[j];
            // The room in the list is checked for the same reason as in hitCheckSeg: without
            // clearing, repeated calls can bring more hits than there are slots.
            if ( Collides( p ) && m_collidedCount < m_capacity &&
                 NearSegment( PositionOf( p ), a, b, m_tables.group( p.getGroup() ).scale * scale + radius ) )
                m_collided[m_collidedCount++] = j;
        } );
    return m_collidedCount;
}

} // namespace windmere::particles
