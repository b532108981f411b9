#pragma once
// The built-in behaviour of the liquid's materials, run by the update job on each particle after
// its integration: water freezing and boiling, magma cooling, lava melting, glowing and boiling,
// carriers settling, ice melting, material 5 warming, rocks burning, magnetic material pulled.
// One instance per job: it loads the tuning parameters once and writes the job's events and rock
// candidates.

#include "liquid/LiquidUpdate.h"
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidParticleState.h"

#include <algorithm>

namespace fluidtest
{

// What the update hands to the rule of one particle.
struct LiquidRuleParticle
{
    TrivialFluidParticle& p;
    const MaterialRecord& m; // the record of the material the particle had on entry
    int index;
    math::v2 x0;   // position on entry, before the integration
    float q;       // wall intrusion: contact radius - (5 - wall distance)
    float surplus; // pressure - radiusBias, both as they were on entry
};

class LiquidMaterialRules
{
public:
    LiquidMaterialRules( const LiquidUpdateInput& input, math::Rand1Sequence& random,
                         LiquidUpdateOutput& output );

    // The first part of the rules, run on each particle after its integration (temperature
    // already taken over): true when it was the whole rule. Most of the liquid is water that only
    // counts its calm steps; the caller builds the rule's LiquidRuleParticle only where it is not.
    bool ruleDone( TrivialFluidParticle& p, float surplus ) const
    {
        return p.type == TFP_WATER && waterOnlyCalms( p, surplus );
    }
    // The rest of the particle's rule, after ruleDone returned false. Water goes straight to its
    // rule.
    void apply( const LiquidRuleParticle& rp )
    {
        if ( rp.p.type == TFP_WATER )
            water( rp );
        else
            applyOther( rp );
    }
    // The largest wall intrusion q that every rule treats as no wall at all.
    float quietIntrusion() const;

private:
    static constexpr uint32_t CALM_FROZEN = 60; // water this calm freezes
    static constexpr uint32_t CALM_MAX = 63;

    void applyOther( const LiquidRuleParticle& rp );
    // Counts the water particle's calm steps (reset when it is restless); true when that is all its
    // rule does: free, not boiling, touching neither magnetic material nor ice, no freezing
    // suspended, not calm enough to freeze and not splashing.
    bool waterOnlyCalms( TrivialFluidParticle& p, float surplus ) const
    {
        const bool restless = p.radiusBias >= m_surfaceRadBiasThres || p.avgSpeed >= m_surfaceAvgVelThres;
        const uint32_t calm = STATE_CALM.get( p.state );
        p.state = restless ? STATE_CALM.set( p.state, 0 )
                           : p.state + ( uint32_t( calm < CALM_MAX ) << STATE_CALM.shift );
        constexpr uint32_t changingContacts = ( 1u << TFP_MAGNETIC ) | ( 1u << TFP_ICE );
        // The hold lies above the calm count: both fields read as one number are below
        // CALM_FROZEN only when no freezing is suspended and the water is not calm enough to freeze.
        constexpr uint32_t holdAndCalm = STATE_FREEZE_HOLD.mask() | STATE_CALM.mask();
        static_assert( STATE_FREEZE_HOLD.shift >= STATE_CALM.shift + STATE_CALM.width && STATE_CALM.shift == 0 );
        return p.owner == nullptr && !( p.temperature > m_waterVaporizeTemp ) &&
               ( p.contactTypes & changingContacts ) == 0 && ( p.state & holdAndCalm ) < CALM_FROZEN &&
               !( surplus > 1.0f && p.avgSpeed > 1.0f );
    }
    // The rest of the water rule, after waterOnlyCalms.
    void water( const LiquidRuleParticle& rp );
    // Inlined into the water rule, which asks it for almost every water particle in every step.
    [[gnu::always_inline]] bool waterFreezes( const LiquidRuleParticle& rp, bool forced );
    void magma( const LiquidRuleParticle& rp );
    void lavaCarrier( const LiquidRuleParticle& rp );
    void lava( const LiquidRuleParticle& rp );
    void lavaBoiling( TrivialFluidParticle& p, float t );
    void rockEnd( const LiquidRuleParticle& rp );
    void iceCarrier( const LiquidRuleParticle& rp );
    void ice( const LiquidRuleParticle& rp );
    void material5( const LiquidRuleParticle& rp );
    void rock( const LiquidRuleParticle& rp );
    void rockStage( const LiquidRuleParticle& rp );
    // Kept out of line: inlined, it made apply save and restore registers for every particle.
    [[gnu::noinline]] void magnetic( const LiquidRuleParticle& rp );

    // An owned carrier counts its steps up to 8; past them, deep in a wall, moving and touching
    // none of heldBy, it asks to be released.
    void ownedCarrier( const LiquidRuleParticle& rp, uint32_t heldBy, int32_t releaseEvent );
    void rockCandidate( const LiquidRuleParticle& rp );
    // Out of line: few particles post, and the rules that do keep fewer registers without them.
    [[gnu::noinline]] void post( int32_t type, math::v2 pos, math::v2 vel = { 0.0f, 0.0f } );
    [[gnu::noinline]] void postIndex( int32_t type, int index );
    bool forced( float q ) const { return m_settled && q > m_forceIntrusion; }
    float r() { return Uniform01( m_random.next() ); }
    float R() { return m_random.next(); }

    math::Rand1Sequence& m_random;
    LiquidUpdateOutput& m_output;
    const TFP_Magnets* m_magnets;
    TFP_GlobalEffect m_globalEffect;
    bool m_settled;

    float m_waterVaporizeTemp;
    float m_magmaSolidTemp;
    float m_lavaMeltTemp;
    float m_lavaHeatColorTemp;
    float m_iceMeltTemp;
    float m_rockBoilingLo;
    float m_rockBoilingInvRange; // 0 when the boiling range is empty
    float m_rockBoilingEmitProb;
    float m_forceIntrusion;
    float m_iceFreezeVelLo;
    float m_iceFreezeVelInvRange; // 0 when the freezing range is empty
    float m_iceFreezeProbMin;
    float m_iceFreezeProbMax;
    float m_surfaceRadBiasThres;
    float m_surfaceAvgVelThres;
    float m_surfaceFreezeProb;
    float m_magmaDeltaTemp;
    float m_lavaDeltaTemp;
    float m_iceGelWaterRatio;
    float m_waterInitialTemp;
    float m_iceInitialTemp;
    float m_rockInitialTemp;
};

} // namespace fluidtest
