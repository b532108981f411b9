#pragma once
// A drain: a one-particle body of material 8 that removes the touching particles of chosen
// materials with a given chance per contact. The manager hands it the contacts of its particle
// while that particle is of material 8.

#include "liquid/TrivialSimpleBody.h"

namespace fluidtest
{

class TrivialParticleAbsorber : public TrivialSimpleBody
{
public:
    TrivialParticleAbsorber( const common::StrongHandle<TrivialFluidManager>& manager,
                             TrivialFluidParticleType material );

    // Re-use with a new particle: switch on, no material absorbed, speed 1, counts 0.
    void init( TrivialFluidParticleType material );
    // The per-step init of every body stays reachable beside the re-use init.
    using TrivialSimpleBody::init;

    // Replace, then this step's count becomes the last step's.
    void update() override;
    // other touched the absorber's particle: removed with chance absorbSpeed when its material is
    // absorbed and absorption is on.
    void absorb( TrivialFluidParticle& other ) override;

    void setAbsorption( bool on ) override { m_absorptionOn = on; }
    // Material k (taken modulo 32) is absorbed or not.
    void setAbsorptionType( TrivialFluidParticleType material, bool on ) override;
    void setAbsorptionSpeed( float speed ) override { m_absorbSpeed = speed; }
    // Particles absorbed in the last step.
    int32_t getAbsorbedCount() const override { return m_absorbedLastStep; }

    TrivialFluidParticleType absorbType() const { return m_absorbType; }
    uint32_t absorbMask() const { return m_absorbMask; }

private:
    TrivialFluidParticleType m_absorbType;
    bool m_absorptionOn = true;
    uint32_t m_absorbMask = 0; // bit k: material k
    float m_absorbSpeed = 1.0f;
    int32_t m_absorbedLastStep = 0;
    int32_t m_absorbedThisStep = 0;
};

} // namespace fluidtest
