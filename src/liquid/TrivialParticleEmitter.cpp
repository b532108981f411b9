/*
 * Emits single particles at the emitter's own particle and throttles itself by the pressure at an
 * earlier emitted one, the chain head. update() runs the countdown, drops a head it has lost and
 * checks switch, pressure and room before emit() adds a particle. The head's ownerSlot holds the
 * address of m_chainHead, so destruction, re-use, return and melting clear that pointer first.
 */
#include "liquid/TrivialParticleEmitter.h"

#include "liquid/LiquidEvents.h"
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"

namespace fluidtest
{

namespace
{

constexpr float JITTER = 0.1f;

} // namespace

TrivialParticleEmitter::TrivialParticleEmitter( const common::StrongHandle<TrivialFluidManager>& manager,
                                                TrivialFluidParticleType emitted, math::v2 velocity )
    : TrivialSimpleBody( manager, TFP_EMITTER ), m_emitType( emitted ), m_emitVelocity( velocity ),
      m_emitTemperature( g_tfp_database[emitted].initialTemperature() )
{
}

TrivialParticleEmitter::~TrivialParticleEmitter()
{
    releaseChainHead();
}

void TrivialParticleEmitter::init( TrivialFluidParticleType emitted, math::v2 velocity )
{
    m_type = TFP_EMITTER;
    m_interactorState = 0;
    m_countdown = START_COUNTDOWN;
    m_emitType = emitted;
    m_emitVelocity = velocity;
    m_emissionOn = true;
    releaseChainHead();
    m_emitTemperature = g_tfp_database[emitted].initialTemperature();
}

void TrivialParticleEmitter::update()
{
    rearrangeParticle();
    TrivialFluidManager* manager = m_manager.get();
    if ( manager == nullptr || manager->paused() )
        return;
    // A new emitter counts from -10 to 1 in eleven updates and tries on the twelfth. emit() sets
    // 0, so one update passes between two emissions. When a later check refuses, the countdown
    // stays at 1 and the next update tries again.
    if ( m_countdown <= 0 )
    {
        ++m_countdown;
        return;
    }
    // A head pushed into a body is no longer kept by the manager for the emitter.
    if ( m_chainHead != NO_INDEX && manager->particle( m_chainHead ).ownerSlot != &m_chainHead )
        m_chainHead = NO_INDEX;
    const TrivialFluidParticle* own = linkedParticle();
    if ( !m_emissionOn || own == nullptr || blocked( *manager ) || manager->count() >= manager->capacity() )
        return;
    emit( *manager, own->pos );
}

bool TrivialParticleEmitter::blocked( const TrivialFluidManager& manager ) const
{
    if ( m_chainHead == NO_INDEX )
        return false;
    const TrivialFluidParticle& head = manager.particles()[m_chainHead];
    const MaterialRecord& material = g_tfp_database[head.type];
    const float factor = material.radiusBiasFactor();
    // A factor of 0 or less never blocks and never reaches the division. A bias of 1.5 with factor
    // 0.5 gives pressure 3, which a threshold of 3 already blocks.
    return factor > 0.0f && head.radiusBias / factor >= material.pressureThres();
}

void TrivialParticleEmitter::emit( TrivialFluidManager& manager, math::v2 from )
{
    TrivialFluidParticleType material = m_emitType;
    if ( material == TFP_ROCK_B )
        material = Uniform01( manager.random().next() ) >= 0.5f ? TFP_ROCK_B : TFP_ROCK_A;
    const float r1 = manager.random().next();
    const float r2 = manager.random().next();
    TrivialFluidParticle particle( material, { from.x + JITTER * r1, from.y + JITTER * r2 } );
    // The start velocity is given as the distance from prevPos to pos: from {5, 5} with velocity
    // {2, 0}, prevPos is {3, 5}. The jitter is in pos only, so it also varies the velocity
    // slightly.
    particle.prevPos = from - m_emitVelocity;
    particle.temperature = particle.nextTemperature = m_emitTemperature;
    if ( m_chainHead == NO_INDEX || m_chainCount > CHAIN_LENGTH )
    {
        releaseChainHead();
        // The new particle will sit at the present count, so the index is read before
        // addParticle(). The head itself counts as 1, and a new chain starts once the count is
        // 121.
        m_chainHead = manager.count();
        m_chainCount = 0;
        particle.ownerSlot = &m_chainHead;
    }
    manager.addParticle( particle );
    m_countdown = 0;
    ++m_chainCount;
}

void TrivialParticleEmitter::releaseChainHead()
{
    TrivialFluidManager* manager = m_manager.get();
    if ( manager != nullptr && m_chainHead != NO_INDEX )
    {
        TrivialFluidParticle& head = manager->particle( m_chainHead );
        // A body may have taken the particle over since; its slot pointer must then stay.
        if ( head.ownerSlot == &m_chainHead )
            head.ownerSlot = nullptr;
    }
    m_chainHead = NO_INDEX;
}

void TrivialParticleEmitter::destroy()
{
    releaseChainHead();
    TrivialSimpleBody::destroy();
}

void TrivialParticleEmitter::returnParticles()
{
    releaseChainHead();
    TrivialSimpleBody::returnParticles();
}

void TrivialParticleEmitter::melt()
{
    releaseChainHead();
    TrivialSimpleBody::melt();
}

} // namespace fluidtest
