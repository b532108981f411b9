#pragma once
// The fluid rules a body applies to the free liquid touching it (kill, convert, move, push) and
// the per-material contact statistics it keeps. Scripts set the rules between two steps; they act
// in the contact phase of the next step only and are cleared at the end of the body's update.
// Masks give material m bit m - 1; material 0 and bits above the last material name nothing.

#include "core/maths/Vector.h"
#include "core/support/WeakHandle.h"
#include "liquid/TrivialFluidParticleType.h"

#include <array>
#include <cstdint>

namespace fluidtest
{

struct TrivialFluidParticle;
class TrivialFluidManager;
class TrivialRigidBody;

class TrivialFluidRules
{
public:
    static constexpr int STAT_COUNT = 32;
    static constexpr int MAX_CONVERT_RULES = 4;
    // The bits that name a material.
    static constexpr uint32_t MATERIAL_BITS = ( 1u << ( TFP_TYPE_COUNT - 1 ) ) - 1;

    // Contacts of one material in the last step; entry k belongs to material k + 1.
    struct FluidStat
    {
        math::v2 moveVelocity{ 0.0f, 0.0f }; // set by moveFluid, kept across steps
        math::v2 velocitySum{ 0.0f, 0.0f };  // the mean velocity once the step has ended
        uint32_t count = 0;
    };

    struct ConvertRule
    {
        uint32_t mask;
        TrivialFluidParticleType material;
        bool fixed; // the converted particle is fixed and at rest
    };

    // Turns particle into rule's material.
    using Converter = void ( * )( TrivialFluidParticle& particle, const ConvertRule& rule );
    static void Convert( TrivialFluidParticle& particle, const ConvertRule& rule );

    // Start of a step: clears the statistics (move velocities stay) and the kill counter.
    void beginStep();
    // End of the body's update: turns the velocity sums into means and drops every rule.
    void endStep();
    // A body re-used with a new particle: every statistic (move velocities too), the kill counter
    // and every rule but the queued conversions dropped.
    void reset();

    // The rules for the free particle of index particleIndex touching the body: statistics, then
    // kill (which stops), the first matching conversion (done by convert), move and push.
    void apply( TrivialFluidParticle& particle, int32_t particleIndex,
                const common::WeakHandle<TrivialFluidManager>& manager, Converter convert = Convert );

    void killFluid( uint32_t mask, math::v4 killParam );
    // Queues a conversion; a fifth one in a step, or one to no material, is ignored.
    void convertFluid( uint32_t mask, TrivialFluidParticleType material, bool fixed );
    void pushFluidToBody( uint32_t mask, TrivialRigidBody* target );
    // Sets the move velocity of the mask's materials; only a non-zero one moves the liquid.
    void moveFluid( uint32_t mask, math::v2 velocity );

    // The mean velocity of the mask's materials in the last step, averaged over the mask's bits
    // (an untouched material counts as (0, 0)); (0, 0) for a mask of no material.
    math::v2 getFluidVel( uint32_t mask ) const;
    int32_t getNumFluidParticles( uint32_t mask ) const;
    int32_t killFluidCounter() const { return m_killCounter; }

    const FluidStat& stat( TrivialFluidParticleType material ) const
    {
        return m_stats[size_t( material - 1 )];
    }

private:
    std::array<FluidStat, STAT_COUNT> m_stats;
    uint32_t m_killMask = 0;
    math::v4 m_killParam{};
    int32_t m_killCounter = 0;
    uint32_t m_moveMask = 0;
    std::array<ConvertRule, MAX_CONVERT_RULES> m_convertRules{};
    int32_t m_convertCount = 0;
    TrivialRigidBody* m_pushTarget = nullptr;
    uint32_t m_pushMask = 0;
};

} // namespace fluidtest
