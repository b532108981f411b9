#pragma once
// A spout: a one-particle body of material 10 that adds a particle of its emitted material at
// most every second step while the liquid in front of it is not too compressed. The pressure is
// read at the chain head, the oldest of the last emitted particles, whose ownerSlot points at
// chainHead so that the manager keeps the index right and writes NO_INDEX when it goes.

#include "liquid/TrivialSimpleBody.h"

namespace fluidtest
{

class TrivialParticleEmitter : public TrivialSimpleBody
{
public:
    // Emissions a chain head serves before the next emission starts a new chain.
    static constexpr int32_t CHAIN_LENGTH = 120;
    // Steps a new emitter waits before its first emission is tried.
    static constexpr int32_t START_COUNTDOWN = -10;

    TrivialParticleEmitter( const common::StrongHandle<TrivialFluidManager>& manager,
                            TrivialFluidParticleType emitted, math::v2 velocity );
    // Lets go of the chain head.
    ~TrivialParticleEmitter() override;

    // Re-use with a new particle: emitting emitted at velocity from the start countdown.
    void init( TrivialFluidParticleType emitted, math::v2 velocity );
    // The per-step init of every body stays reachable beside the re-use init.
    using TrivialSimpleBody::init;

    // Replace, then one emission when the countdown, the switch, the chain head's pressure and
    // the room in the particle array allow it.
    void update() override;
    void destroy() override;
    void returnParticles() override;
    void melt() override;
    void setEmission( bool on ) override { m_emissionOn = on; }

    int32_t countdown() const { return m_countdown; }
    int32_t chainHead() const { return m_chainHead; }
    int32_t chainCount() const { return m_chainCount; }
    TrivialFluidParticleType emitType() const { return m_emitType; }
    math::v2 emitVelocity() const { return m_emitVelocity; }
    float emitTemperature() const { return m_emitTemperature; }
    bool emissionOn() const { return m_emissionOn; }

private:
    // The chain head's pressure has reached its material's threshold.
    bool blocked( const TrivialFluidManager& manager ) const;
    void emit( TrivialFluidManager& manager, math::v2 from );
    // Clears the chain head's ownerSlot (while it points here) and forgets the head.
    void releaseChainHead();

    int32_t m_countdown = START_COUNTDOWN;
    TrivialFluidParticleType m_emitType;
    math::v2 m_emitVelocity;
    float m_emitTemperature;
    bool m_emissionOn = true;
    int32_t m_chainHead = NO_INDEX;
    int32_t m_chainCount = 0;
};

} // namespace fluidtest
