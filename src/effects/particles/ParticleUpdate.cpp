/*
 * Moves a particle system on by one step. Magnets that are off first look for a successor, then
 * the pool is walked: each slot in use is moved and animated by Particle::update, and the result
 * decides whether it goes back on the free list or has its vertices written. Survivors that can
 * collide are added to the k-d tree, which is sorted after the walk so that the hit checks can
 * search it until the next step. The magnet tree is separate, filled on demand and shared by the
 * hand-over and getClosestMagnet.
 */
#include "core/framework/FrameCount.h"
#include "core/maths/Rand1.h"
#include "effects/particles/Kdtree.h"
#include "effects/particles/ParticleSystem.h"
#include "effects/particles/StaticBoundsTree.h"
#include "render/OrthoView.h"

#include <algorithm>
#include <cmath>

namespace windmere::particles
{

namespace
{
// Fewer than the table's 16 slots: magnets 12 to 15 are neither given a successor by update_magnet
// nor offered as one.
constexpr int kExaminedMagnets = 12;
constexpr float kHandOverReach = 0.7f;
// The square of kHandOverReach as a float. The two must change together, since one sizes the
// search box and the other cuts off its corners.
constexpr float kHandOverReachSquared = 0.48999998f;
constexpr float kOffMagnetAging = 0.01f;
constexpr float kMagnetPull = 0.01f;
constexpr float kMinMagnetSize = 1e-6f;

float Factor( bool on )
{
    return on ? 1.0f : 0.0f;
}

float DistanceSquared( math::v2 a, math::v2 b )
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

// Computes two motions and blends them by factors instead of branching: held is 1 under a working
// magnet and 0 otherwise, and the free motion is scaled by 1 - held, so one of the two moves the
// particle. The magnet entry is fetched before a possible hand-over, so a new magnet takes effect
// in the next update.
bool Particle::update( const Tables& tables, [[maybe_unused]] float unused )
{
    const MagnetEntry& magnet = tables.magnet( getMagnet() );
    const bool off = !magnet.on();
    const float held = Factor( getMagnet() != NO_MAGNET && !off );
    const float movable = Factor( !flagSet( UNMOVABLE ) );
    // CAPTURED still holds the previous update's result here, which is why it is cleared further
    // down. A particle whose magnet has just gone off therefore gets one update of grace before it
    // ages faster and is handed on.
    const bool loose = off && !flagSet( CAPTURED );

    _pos.w += Factor( loose ) * kOffMagnetAging;
    if ( loose && magnet.next != NO_MAGNET )
        setMagnet( magnet.next );
    _data &= ~CAPTURED;

    const float dx = magnet.pos.x - _pos.x;
    const float dy = magnet.pos.y - _pos.y;
    const float d = std::sqrt( dx * dx + dy * dy );
    // The wanted velocity points at the magnet and is no faster than maxSpeed; near the centre it
    // falls with the distance. Velocity closes 1% of the gap per update: at rest, 2 units away
    // with maxSpeed 0.01, it gains 0.0001. The 1e-7 keeps the division defined on the magnet
    // itself.
    const float speed = std::min( d, magnet.maxSpeed );
    const bool captured = held != 0.0f && d < magnet.size;

    const float pull = held * movable * kMagnetPull;
    _vel.x += ( dx / ( d + 1e-7f ) * speed - _vel.x ) * pull;
    _vel.y += ( dy / ( d + 1e-7f ) * speed - _vel.y ) * pull;
    const float heldMove = held * movable;
    _pos.x += _vel.x * heldMove;
    _pos.y += _vel.y * heldMove;
    _pos.z += _vel.z * heldMove;
    _pos.w += _vel.w * heldMove;

    const AnimEntry& entry = tables.anim( _anim_index );
    const AnimEntry& next = tables.anim( entry.next );
    setGroup( getGroup() + entry.group );
    setFlag( CAPTURED, captured );
    setFlag( ANIM_COLLISION, ( entry.flags & AnimEntry::COLLISION ) != 0 );

    const GroupEntry& group = tables.group( entry.group );
    // Besides held and unmovable particles, those whose current and next entries both have a zero
    // colour.w stand still.
    const float free = ( 1.0f - held ) * movable * Factor( entry.colour.w + next.colour.w != 0.0f );
    const float r1 = math::Rand1();
    const float r2 = math::Rand1();
    // Velocity changes before position, so the new speed counts at once. Friction removes a share
    // of the velocity, which sets a final speed of acc / friction: without the random part, 0.001
    // / 0.01 gives 0.1 units per update.
    _vel.x += ( r1 * group.friction.w + group.acc.x - _vel.x * group.friction.x ) * free;
    _vel.y += ( r2 * group.friction.w + group.acc.y - _vel.y * group.friction.y ) * free;
    _vel.z -= _vel.z * group.friction.z * free;
    _pos.x += _vel.x * free;
    _pos.y += _vel.y * free;
    _pos.z += _vel.z * free;
    _pos.w += _vel.w * free;

    // Comes after both motions so that it wipes out what they added to _pos.w. It does not apply
    // while the magnet entry is off, so ageing goes on there.
    if ( ( entry.flags & AnimEntry::NO_LIFE ) != 0 && !off )
        _pos.w = 0.0f;

    // Counted down after the entry has been applied, so a count of 3 gives three updates (2, 1, 0)
    // and the following entry first acts in the update after that.
    _anim_wait_count = int16_t( _anim_wait_count - 1 );
    if ( _anim_wait_count <= 0 )
        setAnimation( tables, entry.next );
    return alive();
}

void ParticleSystem::update( [[maybe_unused]] float dt,
                             const common::StrongHandle<lumo2d::OrthoView>& camera )
{
    m_stats.whole.begin();
    if ( camera )
    {
        glutils::OrthoView& view = camera->view();
        // A view without height leaves the previous pixel scale in place instead of dividing by
        // zero. 1080 pixels over 20 units give 54 pixels per unit.
        const float height = view.top() - view.bottom();
        if ( height != 0.0f )
            m_pixelsPerUnit = float( view.getHeight() ) / height;
        if ( m_particleSize != 0.0f )
            m_viewHeightInParticles = std::fabs( height / m_particleSize );
    }
    // Runs before the particles so that they follow successors chosen in this same step, and runs
    // even when the CPU update is skipped.
    update_magnet();
    if ( !m_skipCpuUpdate )
        cpu_update();
    m_stats.whole.end();
}

void ParticleSystem::cpu_update()
{
    // The tree still holds the last pass's slot indices; advance adds the colliding ones afresh.
    if ( m_kdtree )
        m_kdtree->clear();
    flush_commands();
    m_writeCursor = 0;
    m_verticesWritten = 0;
    advance();
    end_write();
    partition();
}

void ParticleSystem::flush_commands()
{
    m_stats.flush.begin();
    if ( m_boundsTree )
        m_boundsTree->clear();
    m_stats.flush.end();
}

// Decides whether a colliding particle is worth adding to the k-d tree. TREE and LINEAR use
// m_boundsTree without a null check, so it must exist in those modes.
bool ParticleSystem::prefetchAccepts( math::v2 pos )
{
    switch ( m_prefetch )
    {
    case QueryPrefetchMode::NONE:
        return true;
    case QueryPrefetchMode::TREE:
        return m_boundsTree->hit( pos );
    case QueryPrefetchMode::LINEAR:
        for ( uint32_t i = 0; i < m_boundsTree->count(); ++i )
            if ( BoxContains( m_boundsTree->element( i ).box, pos ) )
                return true;
        return false;
    }
    return false;
}

void ParticleSystem::advance()
{
    m_stats.advance.begin();
    if ( m_useTrees && m_prefetch == QueryPrefetchMode::TREE )
        m_boundsTree->sort();
    int live = 0;
    m_magnetList.reset();
    for ( int j = 0; j < m_capacity; ++j )
    {
        Particle& p = m_pool[j];
        if ( p.flagSet( Particle::FREE ) )
            continue;
        // A dead slot goes on the free list and is marked FREE, which makes later passes skip it,
        // so it is not pushed twice. It writes no vertices and joins no list. The age is read
        // before _pos.w is overwritten.
        if ( !p.update( m_tables, 0.0f ) )
        {
            if ( p.age() > Particle::AGE_LIMIT )
                m_diedFromAge = true;
            if ( m_freeTop < m_capacity )
                m_free[m_freeTop++] = j;
            p.setFlag( Particle::FREE, true );
            p._pos.w = 1.0f;
            continue;
        }
        if ( p.flagSet( Particle::CAPTURED ) )
            m_magnetList.addParticle( p.getMagnet(), j );
        const math::v2 pos = { p._pos.x, p._pos.y };
        // The same two flags the hit checks ask for, tested first so that the prefetch lookup is
        // spent on colliding particles. pos is the position after this step's move.
        if ( p.flagSet( Particle::ANIM_COLLISION ) && p.flagSet( Particle::COLLISION ) && m_kdtree &&
             prefetchAccepts( pos ) )
            m_kdtree->add( uint32_t( j ), pos );
        ++live;
        writeVertices( p );
    }
    m_lastVertices = m_verticesWritten;
    m_lastTreeElements = m_kdtree ? int( m_kdtree->count() ) : 0;
    m_lastLive = live;
    m_stats.advance.end();
}

void ParticleSystem::partition()
{
    m_stats.tree.begin();
    if ( m_kdtree )
        m_kdtree->sort();
    m_stats.tree.end();
}

void ParticleSystem::fillMagnetTree()
{
    // A filled tree is reused as it stands, so a magnet that moves or is switched is not noticed
    // until the tree has been cleared.
    if ( m_magnetTree->count() != 0 )
        return;
    for ( int j = 0; j < kExaminedMagnets; ++j )
        if ( m_tables.magnets[j].on() )
            m_magnetTree->add( uint32_t( j ), m_tables.magnets[j].pos );
    m_magnetTree->sort();
}

void ParticleSystem::update_magnet()
{
    for ( int i = 0; i < kExaminedMagnets; ++i )
    {
        MagnetEntry& magnet = m_tables.magnets[i];
        if ( magnet.on() || magnet.size < kMinMagnetSize || magnet.next == Particle::NO_MAGNET )
            continue;
        fillMagnetTree();
        // A magnet naming itself as next is asking for a successor; one that already names another
        // is left alone. The search replaces next with the result, and NO_MAGNET makes later
        // updates skip this magnet.
        if ( magnet.next != i )
            continue;
        const glutils::Bounds box = { { magnet.pos.x - kHandOverReach, magnet.pos.y - kHandOverReach },
                                      { magnet.pos.x + kHandOverReach, magnet.pos.y + kHandOverReach } };
        int best = Particle::NO_MAGNET;
        float bestDistance = kHandOverReachSquared;
        const TreeRangeList& ranges = m_magnetTree->collect( box );
        for ( uint32_t r = 0; r < ranges.count(); ++r )
        {
            for ( uint32_t e = ranges[r].first; e < ranges[r].first + ranges[r].count; ++e )
            {
                const int g = int( m_magnetTree->element( e ).index );
                // The tree may date from when this magnet was still on, so it can find itself.
                if ( g == i )
                    continue;
                const MagnetEntry& other = m_tables.magnets[g];
                const float d2 = DistanceSquared( other.pos, magnet.pos );
                // The candidate must be nearer than the best so far and reach this magnet with its
                // own force: at a distance of 0.5, 0.25 is below 0.49 and the force must be at
                // least 0.5. On a tie the first one found stays.
                if ( d2 < bestDistance && d2 <= other.force * other.force )
                {
                    best = g;
                    bestDistance = d2;
                }
            }
        }
        magnet.next = best;
    }
}

// The search of update_magnet around a free point. A magnet exactly radius away is not taken, so
// radius 0 finds none, and NO_MAGNET is returned when nothing qualifies.
int ParticleSystem::getClosestMagnet( math::v2 pos, float radius )
{
    fillMagnetTree();
    const glutils::Bounds box = { { pos.x - radius, pos.y - radius }, { pos.x + radius, pos.y + radius } };
    int best = Particle::NO_MAGNET;
    float bestDistance = radius * radius;
    const TreeRangeList& ranges = m_magnetTree->collect( box );
    for ( uint32_t r = 0; r < ranges.count(); ++r )
    {
        for ( uint32_t e = ranges[r].first; e < ranges[r].first + ranges[r].count; ++e )
        {
            const int g = int( m_magnetTree->element( e ).index );
            const MagnetEntry& magnet = m_tables.magnets[g];
            const float d2 = DistanceSquared( magnet.pos, pos );
            if ( d2 < bestDistance && d2 <= magnet.force * magnet.force )
            {
                best = g;
                bestDistance = d2;
            }
        }
    }
    return best;
}

void ParticleSystem::pre_update()
{
    m_stats.whole.begin();
}

void ParticleSystem::begin_write()
{
    m_stats.write.begin();
    m_writeCursor = 0;
    m_verticesWritten = 0;
}

int ParticleSystem::post_update()
{
    m_stats.poolSize = m_capacity;
    m_stats.boundsElements = m_boundsTree ? int( m_boundsTree->count() ) : 0;
    m_stats.boundsDepth = m_boundsTree ? m_boundsTree->depthReached() : 0;
    m_stats.kdElements = m_kdtree ? int( m_kdtree->count() ) : 0;
    // Taken from the last advance, so the figure stands still while the CPU update is skipped.
    m_stats.live = m_lastLive;
    return m_printStats != 0 ? int( framework::FrameCount() ) : 0;
}

} // namespace windmere::particles
