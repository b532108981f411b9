/*
 * Keeps a level's liquid particles and the bodies made of them in arrays of fixed size. The
 * particle array has three stretches: packed live particles up to m_liveCount - m_removedCount,
 * slots freed by removeParticles up to m_liveCount, then particles appended by addParticle up to
 * m_count. commitAddedParticles closes the gap and makes the appended ones live. The body table
 * stays dense, with each body knowing its own index. Pair-test jobs may be pending between steps,
 * so the destructor and clear wait for them first.
 */
#include "liquid/TrivialFluidManager.h"

#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManagerScanLine.h"

#include <algorithm>
#include <cassert>

namespace fluidtest
{

namespace
{

// Lies above MAX_CAPACITY (32767), so no slot can have this index.
constexpr int32_t NO_PARTICLE = 0xffff;

// What every slot holds before a particle is written there: material 0, no flags, no owner.
TrivialFluidParticle BlankParticle()
{
    TrivialFluidParticle blank( TrivialFluidParticleType( 0 ), { 0.0f, 0.0f } );
    blank.flags = 0;
    blank.noise = { 0.0f, 0.0f };
    return blank;
}

void WriteOwnerSlot( const TrivialFluidParticle& particle, int32_t index )
{
    if ( particle.ownerSlot != nullptr )
        *particle.ownerSlot = index;
}

} // namespace

// The arrays are sized from m_capacity, which is declared ahead of them and already clamped: a
// request for 40000 gives 32767 slots, and 1023 as the size passed to each event list.
TrivialFluidManager::TrivialFluidManager( int capacity )
    : m_capacity( std::clamp( capacity, 0, MAX_CAPACITY ) ),
      m_particles( size_t( m_capacity ), BlankParticle() ),
      m_gridInfo( size_t( m_capacity ), TrivialFluidGridInfo::Empty() ),
      m_mergeInfo( PAIR_TEST_CLASSES * size_t( m_capacity ), TrivialFluidMergeInfo{} ),
      m_bodies( BODY_CAPACITY ), m_random( math::Rand1Seed() )
{
    TrivialFluidParticle::TestAlignment();
    InitTrivialFluidManager( zon::DefaultVramManager::Get() );
    m_events.init( m_capacity / 32 );
    m_publishedEvents.init( m_capacity / 32 );
    for ( int j = 0; j < UPDATE_CHUNKS; ++j )
    {
        m_jobEvents[j].init( m_capacity / 32 );
        m_rockCandidates[j].assign( LiquidUpdateOutput::ROCK_CANDIDATE_CAPACITY, 0 );
        // With the manager and its own index in the record, a job function given only the array
        // and a unit number can find its chunk.
        m_updateRecords[j] = { this, j, 0.0f, 0, 0 };
    }
    for ( int j = 0; j < GENERATE_CHUNKS; ++j )
        m_generateRecords[j] = { this, j, 0.0f, 0, 0 };
    for ( int j = 0; j < PAIR_TEST_UNITS; ++j )
        m_hitRecords[j] = { this, j, 0.0f, 0, 0 };
    for ( int j = 0; j < 2; ++j )
        m_mergeRecords[j] = { this, j, 0.0f, 0, 0 };
}

TrivialFluidManager::~TrivialFluidManager()
{
    endUserDataPicking();
    waitHitTest();
    // Bodies can outlive the table through other handles; an index of -1 lets addRigidBody accept
    // them again.
    for ( int i = 0; i < m_bodyCount; ++i )
        m_bodies[size_t( i )]->setTableIndex( -1 );
}

void TrivialFluidManager::addParticle( const TrivialFluidParticle& particle )
{
    assert( m_count < m_capacity );
    // The particle is not live yet: m_liveCount and the slot's grid info stay as they are until
    // the commit.
    m_particles[size_t( m_count )] = particle;
    ++m_count;
}

void TrivialFluidManager::resetGridInfo( int from, int to )
{
    std::fill( m_gridInfo.begin() + from, m_gridInfo.begin() + to, TrivialFluidGridInfo::Empty() );
}

void TrivialFluidManager::commitAddedParticles()
{
    int total = m_count;
    const int oldEnd = std::max( m_count, m_liveCount );
    if ( m_removedCount > 0 )
    {
        // With 10 live, 3 removed and a count of 12, target is 7: slots 10 and 11 move to 7 and 8,
        // the total becomes 9, and slots 9 to 11 are reset.
        const int target = m_liveCount - m_removedCount;
        // The two ranges can overlap; going upwards is correct because each target lies below its
        // source.
        for ( int k = 0; k < total - m_liveCount; ++k )
        {
            const size_t from = size_t( m_liveCount + k );
            const size_t to = size_t( target + k );
            WriteOwnerSlot( m_particles[from], int32_t( to ) );
            m_particles[to] = m_particles[from];
            m_gridInfo[to] = m_gridInfo[from];
        }
        total -= m_removedCount;
        m_removedCount = 0;
    }
    // Every slot the commit freed, the moved particles' old slots included, covers no cell.
    if ( total < oldEnd )
        resetGridInfo( total, oldEnd );
    m_liveCount = total;
    m_count = total;
}

// Fills each hole from the front with the last kept particle, so the order of particles is not
// preserved. With slots 0 to 5 and 1 and 4 removed, particle 5 moves to slot 1, slot 4 is dropped,
// and slots 0 to 3 remain.
void TrivialFluidManager::removeParticles()
{
    const auto removed = [this]( int i )
    { return ( m_particles[size_t( i )].flags & TrivialFluidParticle::FLAG_REMOVE ) != 0; };
    // Whether any of the RUN particles from i is removed: one test for a run of kept ones.
    constexpr int RUN = 8;
    const auto anyRemoved = [this]( int i )
    {
        const TrivialFluidParticle* p = &m_particles[size_t( i )];
        uint32_t flags = 0;
        for ( int k = 0; k < RUN; ++k )
            flags |= p[k].flags;
        return ( flags & TrivialFluidParticle::FLAG_REMOVE ) != 0;
    };
    int i = 0;
    // Slots freed by an earlier call and not yet committed are already counted in m_removedCount,
    // so the scan starts below them.
    int j = m_liveCount - m_removedCount - 1;
    while ( i <= j )
    {
        while ( i + RUN <= j && !anyRemoved( i ) )
            i += RUN;
        while ( i < j && !removed( i ) )
            ++i;
        // Testing i <= j, not i < j, also drops the last unexamined particle when it is removed
        // itself.
        while ( i <= j && removed( j ) )
        {
            TrivialFluidParticle& gone = m_particles[size_t( j )];
            WriteOwnerSlot( gone, NO_PARTICLE );
            gone.forward = -1;
            ++m_removedCount;
            --j;
        }
        if ( i >= j )
            break;
        TrivialFluidParticle& hole = m_particles[size_t( i )];
        TrivialFluidParticle& kept = m_particles[size_t( j )];
        m_gridInfo[size_t( i )] = m_gridInfo[size_t( j )];
        // The hole's owner must be told before the copy below overwrites its ownerSlot.
        WriteOwnerSlot( hole, NO_PARTICLE );
        WriteOwnerSlot( kept, i );
        hole = kept;
        // Set after the copy, which would overwrite it: forward describes the particle that was in
        // the slot before, so the hole says removed and the old slot of the kept particle says i.
        hole.forward = -1;
        kept.forward = i;
        ++m_removedCount;
        --j;
        ++i;
    }
}

bool TrivialFluidManager::addRigidBody( const common::StrongHandle<TrivialObject>& body )
{
    if ( !body || m_bodyCount >= BODY_CAPACITY || body->tableIndex() >= 0 )
        return false;
    // The stamp matrix (9 MB) comes with the first body and stays.
    if ( m_bodyPairStamp.empty() )
        m_bodyPairStamp.assign( size_t( BODY_CAPACITY ) * BODY_CAPACITY, 0 );
    body->setTableIndex( m_bodyCount );
    m_bodies[size_t( m_bodyCount )] = body;
    ++m_bodyCount;
    return true;
}

// Constant time, at the price of order: removing index 1 of 4 puts body 3 into slot 1 and gives it
// that index.
void TrivialFluidManager::removeBody( int index )
{
    const int last = m_bodyCount - 1;
    m_bodies[size_t( index )]->setTableIndex( -1 );
    if ( index != last )
    {
        m_bodies[size_t( index )] = std::move( m_bodies[size_t( last )] );
        m_bodies[size_t( index )]->setTableIndex( index );
    }
    m_bodies[size_t( last )] = nullptr;
    --m_bodyCount;
}

void TrivialFluidManager::updateBodies()
{
    int last = m_bodyCount - 1;
    for ( int i = 0; i <= last; )
    {
        // This handle keeps the body alive through its last request and through removeBody, which
        // lets go of the table's handle.
        const common::StrongHandle<TrivialObject> body = m_bodies[size_t( i )];
        body->update();
        const uint32_t flags = body->flags();
        // The flags are read after the update, so a request it makes is served in the same pass.
        // Only one is served: destroy goes before return, and return before melt.
        if ( flags & TrivialObject::BODY_DESTROY )
            body->destroy();
        else if ( flags & TrivialObject::BODY_RETURN )
            body->returnParticles();
        else if ( flags & TrivialObject::BODY_MELT )
            body->melt();
        else
        {
            ++i;
            continue;
        }
        removeBody( i );
        --last;
    }
}

void TrivialFluidManager::pickRock( math::v2 pos )
{
    // Only the latest request is kept; a second call before the step replaces the position.
    m_pickRequest = true;
    m_pickPos = pos;
}

void TrivialFluidManager::pickRockNow()
{
    // A pick lasts for one step: without a new request the next call leaves the handle null.
    m_pickedRock = nullptr;
    if ( !m_pickRequest )
        return;
    m_pickRequest = false;
    TrivialObject* picked = nullptr;
    // There is no early exit, so where particles overlap the one with the highest index decides
    // the body.
    for ( int i = 0; i < m_count; ++i )
    {
        const TrivialFluidParticle& p = m_particles[size_t( i )];
        if ( p.owner != nullptr && math::length( p.pos - m_pickPos ) < g_tfp_database[p.type].radius() )
            picked = p.owner;
    }
    m_pickedRock = common::StrongHandle<TrivialObject>( picked );
}

void TrivialFluidManager::addMagnet( const TFP_MagnetInfo& magnet )
{
    m_magnets.add( magnet.pos, magnet.radius, magnet.innerFraction, magnet.strength );
}

void TrivialFluidManager::clear( int32_t keepDrawer )
{
    (void)keepDrawer; // the drawers come with the liquid renderer
    waitHitTest();
    resetGridInfo( 0, m_capacity );
    m_removedCount = 0;
    m_liveCount = 0;
    forgetScanLine();
    m_magnets.clear();
    m_globalEffect.active = 0;
    for ( int i = 0; i < m_bodyCount; ++i )
    {
        // The body is taken out of the table and its index cleared before destroy runs, while
        // m_count and m_bodyCount keep their old values until the loop is over.
        const common::StrongHandle<TrivialObject> body = std::move( m_bodies[size_t( i )] );
        body->setTableIndex( -1 );
        body->destroy();
    }
    m_count = 0;
    m_bodyCount = 0;
    m_grid.clearGrid();
    m_grid.clearPair();
    m_events.clear();
    m_publishedEvents.clear();
    std::fill( std::begin( m_typeCount ), std::end( m_typeCount ), 0 );
    std::fill( std::begin( m_typeCountPrev ), std::end( m_typeCountPrev ), 0 );
}

} // namespace fluidtest
