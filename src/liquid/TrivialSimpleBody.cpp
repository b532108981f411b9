/*
 * Ties one body object to one particle in the manager's array. enable() appends the particle and
 * setParticleIndex() writes the links both ways, after which linkedParticle() is the gate for
 * later moves and releases. A stored replace request reaches the particle when update() runs.
 * Destroy, return, melt and the destructor all end in releaseParticle() and differ only in the
 * flag they leave on the particle.
 */
#include "liquid/TrivialSimpleBody.h"

#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"

namespace fluidtest
{

namespace
{

// Materials whose particles make sense only inside a body: emitters, regulators, probes.
bool IsBodyOnlyMaterial( int32_t material )
{
    return material >= TFP_EMITTER && material <= TFP_BODY_16;
}

} // namespace

TrivialSimpleBody::TrivialSimpleBody( const common::StrongHandle<TrivialFluidManager>& manager,
                                      TrivialFluidParticleType material )
    : TrivialObject( manager )
{
    m_type = material;
}

TrivialSimpleBody::~TrivialSimpleBody()
{
    // Passing 0 adds no flag, so the particle stays in the liquid; only its pointers back into
    // this object are cleared.
    releaseParticle( 0 );
}

void TrivialSimpleBody::update()
{
    rearrangeParticle();
}

TrivialFluidParticle* TrivialSimpleBody::linkedParticle() const
{
    TrivialFluidManager* manager = m_manager.get();
    if ( manager == nullptr || m_particleIndex == NO_INDEX )
        return nullptr;
    TrivialFluidParticle& particle = manager->particle( m_particleIndex );
    return particle.ownerSlot == &m_particleIndex ? &particle : nullptr;
}

bool TrivialSimpleBody::HasRoom( const TrivialFluidManager& manager )
{
    return manager.count() < manager.capacity() && manager.bodyCount() < TrivialFluidManager::BODY_CAPACITY;
}

bool TrivialSimpleBody::canEnable() const
{
    const TrivialFluidManager* manager = m_manager.get();
    return manager != nullptr && !( m_flags & BODY_ENABLED ) && m_tableIndex < 0 && HasRoom( *manager );
}

void TrivialSimpleBody::enable()
{
    if ( !canEnable() )
        return;
    TrivialFluidManager& manager = *m_manager.get();
    TrivialFluidParticle particle( m_type, m_position );
    particle.temperature = particle.nextTemperature = g_tfp_database[m_type].initialTemperature();
    manager.addParticle( particle );
    m_interactorState = 0;
    // The appended particle is the last one, so with 41 particles now held its index is 40. This
    // has to be read before anything else is appended.
    setParticleIndex( manager.count() - 1 );
    manager.addRigidBody( common::StrongHandle<TrivialObject>( this ) );
}

void TrivialSimpleBody::setParticleIndex( int32_t index )
{
    m_particleIndex = index;
    m_flags |= BODY_ENABLED;
    TrivialFluidManager* manager = m_manager.get();
    if ( manager == nullptr )
        return;
    TrivialFluidParticle& particle = manager->particle( index );
    particle.owner = this;
    particle.ownerSlot = &m_particleIndex;
    m_position = particle.pos;
}

void TrivialSimpleBody::rearrangeParticle()
{
    if ( !( m_flags & BODY_REPLACE ) )
        return;
    m_position = m_requestedPos;
    m_flags &= ~BODY_REPLACE;
    if ( TrivialFluidParticle* particle = linkedParticle() )
    {
        // With pos (2, 0) and a request for (5, 0), prevPos becomes (2, 0) and pos (5, 0), a
        // displacement of (3, 0).
        particle->prevPos = particle->pos;
        particle->pos = m_position;
    }
}

void TrivialSimpleBody::releaseParticle( uint32_t particleFlags )
{
    if ( TrivialFluidParticle* particle = linkedParticle() )
    {
        particle->owner = nullptr;
        particle->ownerSlot = nullptr;
        particle->flags |= particleFlags;
    }
    // Done even when no particle was linked, so a body whose particle has gone also stops counting
    // as enabled. Clearing the flags drops a pending replace request too.
    m_particleIndex = NO_INDEX;
    m_flags = 0;
}

void TrivialSimpleBody::destroy()
{
    releaseParticle( TrivialFluidParticle::FLAG_REMOVE );
}

void TrivialSimpleBody::returnParticles()
{
    // The type is read before the release, which cuts the link. It is the particle's present type
    // that decides, not m_type.
    const TrivialFluidParticle* particle = linkedParticle();
    const bool bodyOnly = particle != nullptr && IsBodyOnlyMaterial( particle->type );
    releaseParticle( bodyOnly ? TrivialFluidParticle::FLAG_REMOVE : TrivialFluidParticle::FLAG_NEW );
}

void TrivialSimpleBody::melt()
{
    returnParticles();
}

} // namespace fluidtest
