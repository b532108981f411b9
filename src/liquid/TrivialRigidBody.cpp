/*
 * Holds particles in a rigid shape: each entry stores an offset, and the particles' positions are
 * written from the body's position and rotation. An entry holds its particle's index and the
 * particle's ownerSlot points back at that index, so code that moves entries must relink the
 * particles. In a step, init() empties the contact records, addCollidedParticle() records bodies
 * or applies the fluid rules, and update() adds material and wall contacts before carrying out
 * pending pose requests. Records come from the shared pool s_globals and must go back to it.
 */
#include "liquid/TrivialRigidBody.h"

#include "liquid/LiquidCollisionPool.h"
#include "liquid/LiquidContactRecords.h"
#include "liquid/LiquidEvents.h"
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fluidtest
{

namespace
{

// Pose changes of squared size up to this move nothing.
constexpr float MIN_POSE_CHANGE = 0.000001f;

bool Finite( math::v2 v )
{
    return std::isfinite( v.x ) && std::isfinite( v.y );
}

float DistanceSquared( math::v2 a, math::v2 b )
{
    const math::v2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

} // namespace

// The swap leaves the source with this entry's fresh empty list, so its destructor cannot give the
// same pool records back a second time.
TrivialRigidBody::ParticleData::ParticleData( ParticleData&& other ) noexcept
    : index( other.index ), offset( other.offset ), boundDir( other.boundDir ),
      rotatedOffset( other.rotatedOffset )
{
    collisions.swap( other.collisions );
}

TrivialRigidBody::ParticleData& TrivialRigidBody::ParticleData::operator=( ParticleData&& other ) noexcept
{
    // This entry's own records go back to the pool first; the swap would otherwise hand them to
    // the source. Assigning an entry to itself would lose its records.
    s_globals.releaseAll( collisions );
    index = other.index;
    offset = other.offset;
    boundDir = other.boundDir;
    rotatedOffset = other.rotatedOffset;
    collisions.swap( other.collisions );
    return *this;
}

TrivialRigidBody::ParticleData::~ParticleData()
{
    s_globals.releaseAll( collisions );
}

TrivialRigidBody::TrivialRigidBody( const common::StrongHandle<TrivialFluidManager>& manager,
                                    TrivialFluidParticleType material, bool enabled )
    : TrivialObject( manager )
{
    m_type = material;
    if ( enabled )
        m_flags |= BODY_ENABLED;
}

// Null when the manager is gone or the index lies outside the live particles. The loops below rely
// on this to skip entries that have no particle.
TrivialFluidParticle* TrivialRigidBody::particleOf( const ParticleData& entry ) const
{
    TrivialFluidManager* manager = liveManager();
    if ( manager == nullptr || entry.index < 0 || entry.index >= manager->count() )
        return nullptr;
    return &manager->particle( entry.index );
}

// Turns the address of an index field back into its entry number, or -1 for a foreign address.
// With entries of 64 bytes, an address 128 bytes past the first field is entry 2, and one 130
// bytes past it is refused. Integers are used because ordering pointers into different objects has
// no dependable result.
int32_t TrivialRigidBody::entryOfSlot( const int32_t* slot ) const
{
    if ( slot == nullptr || m_entries.empty() )
        return -1;
    const auto first = reinterpret_cast<std::uintptr_t>( &m_entries.front().index );
    const auto at = reinterpret_cast<std::uintptr_t>( slot );
    if ( at < first || ( at - first ) % sizeof( ParticleData ) != 0 )
        return -1;
    const std::uintptr_t entry = ( at - first ) / sizeof( ParticleData );
    return entry < m_entries.size() ? int32_t( entry ) : -1;
}

void TrivialRigidBody::linkParticles()
{
    for ( ParticleData& entry : m_entries )
        if ( TrivialFluidParticle* p = particleOf( entry ) )
        {
            p->owner = this;
            p->ownerSlot = &entry.index;
        }
}

void TrivialRigidBody::rearrangeParticles( bool atRest )
{
    // m_rot holds the cosine in x and the sine in y. With m_rot {0, 1}, a quarter turn, the offset
    // {2, 0} becomes {0, 2}.
    const float c = m_rot.x;
    const float s = m_rot.y;
    for ( ParticleData& entry : m_entries )
    {
        const math::v2 o = entry.offset;
        entry.rotatedOffset = { c * o.x - s * o.y, s * o.x + c * o.y };
        TrivialFluidParticle* p = particleOf( entry );
        if ( p == nullptr )
            continue;
        const math::v2 target = m_position + entry.rotatedOffset;
        // At rest both positions are equal, so the placement gives the particle no velocity.
        // Otherwise the old position stays in prevPos and the jump counts as movement.
        p->prevPos = atRest ? target : p->pos;
        p->pos = target;
    }
}

// Makes position the new origin of the body and measures the offsets from where the particles now
// stand. An entry without a particle keeps its old offset.
void TrivialRigidBody::calculateParticleOffsets( math::v2 position )
{
    m_position = position;
    for ( ParticleData& entry : m_entries )
        if ( const TrivialFluidParticle* p = particleOf( entry ) )
            entry.offset = entry.rotatedOffset = p->pos - position;
    rearrangeParticles( true );
}

void TrivialRigidBody::enable()
{
    TrivialFluidManager* manager = liveManager();
    // The body must be neither enabled nor in the manager's table, and all its particles must fit,
    // so it is never filled halfway. The sum is taken in 64 bits so that it cannot overflow.
    if ( ( m_flags & BODY_ENABLED ) || m_tableIndex >= 0 || manager == nullptr ||
         manager->bodyCount() >= TrivialFluidManager::BODY_CAPACITY ||
         int64_t( manager->count() ) + int64_t( m_entries.size() ) > manager->capacity() )
        return;
    for ( ParticleData& entry : m_entries )
    {
        // The new particle's index is the count before it is added. Its position is a placeholder
        // until rearrangeParticles() below.
        entry.index = manager->count();
        manager->addParticle( TrivialFluidParticle( m_type, { 0.0f, 0.0f } ) );
    }
    linkParticles();
    m_flags |= BODY_ENABLED;
    rearrangeParticles( true );
    manager->addRigidBody( common::StrongHandle<TrivialObject>( this ) );
}

// Switches on a body that already stands in the manager's table, with the particles pushBack()
// gave it, whereas enable() creates particles for a body outside the table. The shape is taken
// from the particles' present places.
void TrivialRigidBody::enableEmptyBody( math::v2 position )
{
    TrivialFluidManager* manager = liveManager();
    if ( ( m_flags & BODY_ENABLED ) || m_tableIndex < 0 || manager == nullptr || !Finite( position ) )
        return;
    // The pair-test jobs read the live particles this places.
    manager->waitHitTest();
    calculateParticleOffsets( position );
    m_flags |= BODY_ENABLED;
}

void TrivialRigidBody::pushBack( int32_t particleIndex )
{
    TrivialFluidManager* manager = liveManager();
    // Only a particle without an owner is taken, so no particle ends up in two bodies.
    if ( m_tableIndex < 0 || manager == nullptr || particleIndex < 0 || particleIndex >= manager->count() ||
         manager->particle( particleIndex ).owner != nullptr )
        return;
    // The cursor may refer to a record list that the growing vector is about to move.
    m_cursor.clear();
    const ParticleData* before = m_entries.data();
    m_entries.emplace_back( particleIndex );
    // Only a reallocation moves the slots the earlier particles point at.
    if ( m_entries.data() != before )
        linkParticles();
    else
    {
        TrivialFluidParticle& p = manager->particle( particleIndex );
        p.owner = this;
        p.ownerSlot = &m_entries.back().index;
    }
}

void TrivialRigidBody::eraseParticle( int32_t* slot )
{
    const int32_t i = entryOfSlot( slot );
    if ( i < 0 )
        return;
    m_cursor.clear();
    if ( TrivialFluidParticle* p = particleOf( m_entries[size_t( i )] ) )
    {
        p->owner = nullptr;
        p->ownerSlot = nullptr;
    }
    const size_t last = m_entries.size() - 1;
    if ( size_t( i ) != last )
    {
        // The last entry fills the gap, so removal does not shift the others but does change their
        // order: erasing A from A, B, C leaves C, B. Only the moved particle needs a new slot
        // address. The assignment also returns the erased entry's records to the pool.
        m_entries[size_t( i )] = std::move( m_entries[last] );
        if ( TrivialFluidParticle* moved = particleOf( m_entries[size_t( i )] ) )
            moved->ownerSlot = &m_entries[size_t( i )].index;
    }
    m_entries.pop_back();
}

void TrivialRigidBody::releaseAllCollisions()
{
    for ( ParticleData& entry : m_entries )
        s_globals.releaseAll( entry.collisions );
    m_cursor.clear();
}

// Must run before the step's contacts arrive, since it drops the records that scripts could read
// from the last step.
void TrivialRigidBody::init()
{
    releaseAllCollisions();
    m_rules.beginStep();
}

void TrivialRigidBody::addCollidedParticle( int32_t ownIndex, TrivialFluidParticle& own, int32_t otherIndex,
                                            TrivialFluidParticle& other, TrivialObject* otherOwner )
{
    // Contacts are found by index, so the particle must still belong to this body and its slot
    // must still hold that index; otherwise the contact is dropped.
    if ( own.owner != this || own.ownerSlot == nullptr || *own.ownerSlot != ownIndex )
        return;
    const int32_t entry = entryOfSlot( own.ownerSlot );
    if ( entry < 0 )
        return;
    if ( otherOwner != nullptr )
    {
        // When no record can be had from the pool, the contact goes unrecorded. For a body
        // contact, type carries the other body's unique id and impulse the other particle's last
        // displacement.
        if ( CollisionInfo* record = s_globals.take( m_entries[size_t( entry )].collisions ) )
        {
            record->type = otherOwner->uniqueId();
            record->impulse = other.pos - other.prevPos;
            record->pos = otherOwner->centerOfGravity();
        }
        return;
    }
    // A particle without an owner is liquid, so it gets the fluid rules and no record here.
    m_rules.apply( other, otherIndex, m_manager );
}

void TrivialRigidBody::update()
{
    // The rules end their step on both paths, also when contact records are switched off. Contacts
    // are gathered before moveBody() because the wall check uses the positions from before the
    // move.
    if ( !( m_flags & BODY_NO_COLLISION ) )
        manageCollisions();
    else
        m_rules.endStep();
    moveBody();
}

void TrivialRigidBody::manageCollisions()
{
    const TrivialFluidManager* manager = liveManager();
    for ( ParticleData& entry : m_entries )
    {
        const TrivialFluidParticle* p = particleOf( entry );
        if ( p == nullptr )
            continue;
        AppendMaterialContactRecords( entry.collisions, p->contactTypes, ContactRecordOrder::IceFirst );
        // The manager is not null here, as particleOf() found a particle through it.
        if ( !( m_flags & BODY_NO_DIST_MAP_CHECK ) )
            AppendWallContactRecord( entry.collisions, p->contactTypes, *manager, p->pos );
    }
    m_rules.endStep();
}

// Carries out the requests posted since the last step, clearing each flag as it is served, so a
// request acts once even if its value is rejected. Rotation and position are both settled before
// particles are placed, so a turn and a move together need one pass.
void TrivialRigidBody::moveBody()
{
    if ( m_flags & BODY_RESET_LIFE )
    {
        m_flags &= ~BODY_RESET_LIFE;
        setAverageLife( m_requestedLife );
    }
    if ( m_flags & BODY_RESET_ATTACK )
    {
        m_flags &= ~BODY_RESET_ATTACK;
        setAttackPower( m_requestedAttack );
    }
    bool turned = false;
    bool moved = false;
    if ( m_flags & BODY_REANGLE )
    {
        m_flags &= ~BODY_REANGLE;
        // A zero or broken direction would collapse the body onto its position.
        const bool usable =
            Finite( m_requestedDir ) && DistanceSquared( m_requestedDir, { 0.0f, 0.0f } ) > 0.0f;
        if ( usable && DistanceSquared( m_rot, m_requestedDir ) > MIN_POSE_CHANGE )
        {
            m_rot = m_requestedDir;
            turned = true;
        }
    }
    if ( m_flags & BODY_REPLACE )
    {
        m_flags &= ~BODY_REPLACE;
        // The limit is on the squared distance, so it stands for about 0.001. A move of 0.0005
        // gives 0.00000025 and is dropped, but as m_position stays, small moves in one direction
        // add up until they pass it.
        if ( Finite( m_requestedPos ) && DistanceSquared( m_position, m_requestedPos ) > MIN_POSE_CHANGE )
        {
            m_position = m_requestedPos;
            moved = true;
        }
    }
    if ( m_flags & BODY_SET_PIVOT )
    {
        m_flags &= ~BODY_SET_PIVOT;
        // The pivot replaces a position requested in the same step. A turn from the same step
        // still takes effect, because the placing inside this call uses the new m_rot.
        if ( Finite( m_pivot ) )
            calculateParticleOffsets( m_pivot );
    }
    else if ( turned )
        rearrangeParticles( false );
    else if ( moved )
    {
        // A pure move leaves the rotated offsets valid, so they are reused without a new rotation.
        for ( ParticleData& entry : m_entries )
            if ( TrivialFluidParticle* p = particleOf( entry ) )
            {
                p->prevPos = p->pos;
                p->pos = m_position + entry.rotatedOffset;
            }
    }
}

void TrivialRigidBody::setAverageLife( float life )
{
    for ( const ParticleData& entry : m_entries )
        if ( TrivialFluidParticle* p = particleOf( entry ) )
            p->lifetime = life;
}

void TrivialRigidBody::setAttackPower( float attack )
{
    for ( const ParticleData& entry : m_entries )
        if ( TrivialFluidParticle* p = particleOf( entry ) )
            p->attackPower = attack;
}

// Unlinks the particles first and then lets release decide their fate. The entries stay with their
// offsets, so enable() can fill them with new particles once the body is out of the table. The
// given request flag is cleared along with BODY_ENABLED.
template <class Release> void TrivialRigidBody::releaseParticles( Release release, uint32_t flags )
{
    for ( ParticleData& entry : m_entries )
    {
        if ( TrivialFluidParticle* p = particleOf( entry ) )
        {
            p->owner = nullptr;
            p->ownerSlot = nullptr;
            release( *p );
        }
        entry.index = NO_ENTRY_PARTICLE;
    }
    m_flags &= ~( BODY_ENABLED | flags );
}

void TrivialRigidBody::returnParticles()
{
    // The particles live on without an owner.
    releaseParticles( []( TrivialFluidParticle& p ) { p.flags |= TrivialFluidParticle::FLAG_NEW; },
                      BODY_RETURN );
}

void TrivialRigidBody::melt()
{
    releaseParticles(
        []( TrivialFluidParticle& p )
        {
            // Both ice materials become free ice carriers, all others rock carriers.
            const bool ice = p.type == TFP_ICE || p.type == TFP_ICE_CARRIER;
            MakeFreeCarrier( p, ice ? TFP_ICE_CARRIER : TFP_ROCK_CARRIER );
        },
        BODY_MELT );
}

void TrivialRigidBody::destroy()
{
    // Gives the contact records back to the pool now instead of when the body object dies.
    init();
    releaseParticles( []( TrivialFluidParticle& p ) { p.flags |= TrivialFluidParticle::FLAG_REMOVE; },
                      BODY_DESTROY );
}

int32_t TrivialRigidBody::particleIndexVirtual( int32_t entry ) const
{
    if ( entry < 0 || entry >= countParticles() )
        return TrivialObject::particleIndexVirtual( entry );
    return m_entries[size_t( entry )].index;
}

math::v2 TrivialRigidBody::particleOffset( int32_t entry ) const
{
    if ( entry < 0 || entry >= countParticles() )
        return { 0.0f, 0.0f };
    return m_entries[size_t( entry )].offset;
}

math::v2 TrivialRigidBody::particleBoundDir( int32_t entry ) const
{
    if ( entry < 0 || entry >= countParticles() )
        return { 0.0f, 0.0f };
    return m_entries[size_t( entry )].boundDir;
}

math::v2 TrivialRigidBody::particlePos( int32_t entry ) const
{
    if ( entry < 0 || entry >= countParticles() )
        return { 0.0f, 0.0f };
    // Computed from the pose, not read from the particle, so it also answers for an entry that has
    // no particle.
    return m_position + m_entries[size_t( entry )].rotatedOffset;
}

math::v2 TrivialRigidBody::calcCenterOfGravity()
{
    math::v2 sum{ 0.0f, 0.0f };
    int count = 0;
    for ( const ParticleData& entry : m_entries )
        if ( const TrivialFluidParticle* p = particleOf( entry ) )
        {
            sum = sum + p->pos;
            ++count;
        }
    // The plain mean without weights: {0, 0}, {4, 0} and {2, 3} give {2, 1}. A body without live
    // particles gives {0, 0} and no division by zero.
    return count > 0 ? sum * ( 1.0f / float( count ) ) : sum;
}

TrivialFluidManager* TrivialRigidBody::liveManager() const
{
    return m_manager.get();
}

int32_t TrivialRigidBody::getNextCollidedParticle( int32_t entry ) const
{
    m_cursor.clear();
    // The search starts after entry, so -1 begins at the first one. The 64-bit sum keeps the
    // largest int32_t from overflowing; it simply finds nothing.
    for ( int64_t j = std::max<int64_t>( int64_t( entry ) + 1, 0 ); j < int64_t( m_entries.size() ); ++j )
        if ( !m_entries[size_t( j )].collisions.empty() )
            return int32_t( j );
    return -1;
}

bool TrivialRigidBody::firstCollision( int32_t entry )
{
    // Sets the cursor to the entry's first record. The cursor becomes stale when entries or
    // records change, which is why those methods clear it.
    return entry >= 0 && entry < countParticles() && m_cursor.first( m_entries[size_t( entry )].collisions );
}

} // namespace fluidtest
