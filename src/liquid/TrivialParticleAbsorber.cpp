/*
 * Marks touching particles for removal and counts the marks of the running step. absorb() filters
 * a contact and rolls the chance, and update() hands the running count over to the readable
 * last-step count, so a step's contacts have to come before its update().
 */
#include "liquid/TrivialParticleAbsorber.h"

#include "liquid/LiquidEvents.h"
#include "liquid/TrivialFluidManager.h"

namespace fluidtest
{

TrivialParticleAbsorber::TrivialParticleAbsorber( const common::StrongHandle<TrivialFluidManager>& manager,
                                                  TrivialFluidParticleType material )
    : TrivialSimpleBody( manager, TFP_ABSORBER ), m_absorbType( material )
{
}

void TrivialParticleAbsorber::init( TrivialFluidParticleType material )
{
    m_type = TFP_ABSORBER;
    m_interactorState = 0;
    m_absorbType = material;
    m_absorptionOn = true;
    m_absorbMask = 0;
    m_absorbSpeed = 1.0f;
    m_absorbedLastStep = 0;
    m_absorbedThisStep = 0;
}

void TrivialParticleAbsorber::update()
{
    rearrangeParticle();
    m_absorbedLastStep = m_absorbedThisStep;
    m_absorbedThisStep = 0;
}

void TrivialParticleAbsorber::absorb( TrivialFluidParticle& other )
{
    TrivialFluidManager* manager = m_manager.get();
    // A particle already marked is skipped, so two contacts in one step count it once. The range
    // test stands before the shift because shifting 1u by 32 or more is undefined.
    if ( manager == nullptr || ( other.flags & TrivialFluidParticle::FLAG_REMOVE ) || !m_absorptionOn ||
         uint32_t( other.type ) >= 32 || !( m_absorbMask & ( 1u << other.type ) ) )
        return;
    if ( Uniform01( manager->random().next() ) < m_absorbSpeed )
    {
        other.flags |= TrivialFluidParticle::FLAG_REMOVE;
        ++m_absorbedThisStep;
    }
}

void TrivialParticleAbsorber::setAbsorptionType( TrivialFluidParticleType material, bool on )
{
    // The mask keeps the shift defined: material 33 sets bit 1.
    const uint32_t bit = 1u << ( uint32_t( material ) & 31u );
    if ( on )
        m_absorbMask |= bit;
    else
        m_absorbMask &= ~bit;
}

} // namespace fluidtest
