/*
 * Applies one step of a particle's material rule, changing the particle in place and queuing
 * events for whatever must happen outside it. A particle enters by the type it had after
 * integration; a carrier's rule passes on into the rule of the solid it carries, and the lava rule
 * ends in the step that turns owned solids back into carriers. A type given during a step is
 * therefore mostly acted on in the next one. The rules draw from one shared random sequence, so
 * adding, dropping or reordering a draw changes the outcome for every later particle of the job.
 */
#include "liquid/LiquidMaterialRules.h"

#include "liquid/TrivialFluidParticleState.h"

#include <algorithm>
#include <cmath>

namespace fluidtest
{

namespace
{

using P = TrivialFluidParticle;

constexpr uint32_t Bit( int type )
{
    return 1u << type;
}

constexpr uint32_t STATE_WATER_EAGER = 1u << 7; // water near ice freezes more readily
constexpr uint32_t FREEZE_HOLD_MELTED = 0xff00; // freezing suspended for 255 steps
constexpr uint32_t LAVA_CARRIER_SETTLES_ON =
    CONTACT_WALL | Bit( TFP_MAGMA ) | Bit( TFP_LAVA ) | Bit( TFP_ICE ) | Bit( TFP_SOFT_WALL );
constexpr uint32_t ICE_CARRIER_SETTLES_ON =
    CONTACT_WALL | Bit( TFP_WATER ) | Bit( TFP_LAVA ) | Bit( TFP_ICE ) | Bit( TFP_SOFT_WALL );
// Pins the masks to the material numbering, so renumbering a material stops the build. The two
// differ in bits 2 and 1 alone: lava carriers settle on magma (0x9c has bit 2), ice carriers on
// water (0x9a has bit 1).
static_assert( LAVA_CARRIER_SETTLES_ON == 0x8000009cu && ICE_CARRIER_SETTLES_ON == 0x8000009au );
// Steps an owned carrier counts before it may ask for release, and the count a carrier made by the
// global effect starts with.
constexpr uint32_t CARRIER_FRESH = 8;
constexpr uint32_t COUNTER_MAX = 63; // 6-bit glow, melt and size counters
constexpr uint32_t STEPS_MAX = 255;
constexpr float CARRIER_RELEASE_INTRUSION = 5.0f;
constexpr float MAGMA_JITTER = 5000.0f;
constexpr float LAVA_EMIT_OFFSET = 10.0f;
constexpr float LAVA_EMIT_SPEED = 2.5f;
constexpr float ROCK_BURN_TEMPERATURE = 100.0f;
constexpr float ROCK_IGNITION_TEMPERATURE = 30.0f;

bool Touches( const P& p, int type )
{
    return ( p.contactTypes & Bit( type ) ) != 0;
}

float Clamp01( float v )
{
    return std::clamp( v, 0.0f, 1.0f );
}

// A free carrier touching one of the settling contacts counts down; true once the count has run
// out.
bool CarrierRunsOut( P& p, uint32_t settlesOn )
{
    // A step without a settling contact leaves the count where it is; it is not reset.
    if ( ( p.contactTypes & settlesOn ) == 0 )
        return false;
    const uint32_t counter = STATE_CARRIER_COUNTER.get( p.state );
    // A count of 8 thus takes eight touching steps to reach 0 and settles on the ninth; a count of
    // 0 settles at the first touch.
    if ( counter == 0 )
        return true;
    p.state = STATE_CARRIER_COUNTER.set( p.state, counter - 1 );
    return false;
}

float Length( math::v2 v )
{
    return std::sqrt( v.x * v.x + v.y * v.y );
}

// Writes the current and the coming value together, so an older nextTemperature cannot replace the
// one just set.
void SetTemperature( P& p, float t )
{
    p.temperature = t;
    p.nextTemperature = t;
}

// 1 / (hi - lo), or 0 for an empty range, so the fraction through the range is then 0.
float InverseRange( float lo, float hi )
{
    return hi > lo ? 1.0f / ( hi - lo ) : 0.0f;
}

float Misc( TfpMiscParam key )
{
    return g_tfp_misc_param[key].f;
}

} // namespace

// The two inverse ranges read m_rockBoilingLo and m_iceFreezeVelLo, so those members must stay
// declared before them in the class. The tables are read once here: a parameter changed later has
// no effect on this instance. The random sequence, output and magnets are held by reference or
// pointer and must outlive it.
LiquidMaterialRules::LiquidMaterialRules( const LiquidUpdateInput& input, math::Rand1Sequence& random,
                                          LiquidUpdateOutput& output )
    : m_random( random ), m_output( output ), m_magnets( input.magnets ),
      m_globalEffect( input.globalEffect ), m_settled( input.settled ),
      m_waterVaporizeTemp( Misc( TFP_WATER_VAPORIZE_TEMP ) ),
      m_magmaSolidTemp( Misc( TFP_MAGMA_SOLIDIFICATE_TEMP ) ), m_lavaMeltTemp( Misc( TFP_LAVA_MELT_TEMP ) ),
      m_lavaHeatColorTemp( Misc( TFP_LAVA_HEAT_COLOR_TEMP ) ), m_iceMeltTemp( Misc( TFP_ICE_MELT_TEMP ) ),
      m_rockBoilingLo( Misc( TFP_ROCK_BOILING_TEMP_LO ) ),
      m_rockBoilingInvRange( InverseRange( m_rockBoilingLo, Misc( TFP_ROCK_BOILING_TEMP_HI ) ) ),
      m_rockBoilingEmitProb( Misc( TFP_ROCK_BOILING_EMIT_PROB ) ),
      m_forceIntrusion( Misc( TFP_FORCE_SOLIDIFICATE_INTRUSION ) ),
      m_iceFreezeVelLo( Misc( TFP_ICE_FREEZE_VEL_LO ) ),
      m_iceFreezeVelInvRange( InverseRange( m_iceFreezeVelLo, Misc( TFP_ICE_FREEZE_VEL_HI ) ) ),
      m_iceFreezeProbMin( Misc( TFP_ICE_FREEZE_PROB_MIN ) ),
      m_iceFreezeProbMax( Misc( TFP_ICE_FREEZE_PROB_MAX ) ),
      m_surfaceRadBiasThres( Misc( TFP_WATER_SURFACE_RAD_BIAS_THRES ) ),
      m_surfaceAvgVelThres( Misc( TFP_WATER_SURFACE_AVG_VEL_THRES ) ),
      m_surfaceFreezeProb( Misc( TFP_WATER_SURFACE_FREEZE_PROB ) ),
      m_magmaDeltaTemp( Misc( TFP_MAGMA_DELTA_TEMP ) ), m_lavaDeltaTemp( Misc( TFP_LAVA_DELTA_TEMP ) ),
      m_iceGelWaterRatio( Misc( TFP_ICE_GEL_WATER_RATIO ) ),
      m_waterInitialTemp( g_tfp_database[TFP_WATER].initialTemperature() ),
      m_iceInitialTemp( g_tfp_database[TFP_ICE].initialTemperature() ),
      m_rockInitialTemp( g_tfp_database[TFP_ROCK_A].initialTemperature() )
{
}

// Picks the rule by the type on entry to the switch; types without a case are left as they are.
void LiquidMaterialRules::applyOther( const LiquidRuleParticle& rp )
{
    switch ( rp.p.type )
    {
    case TFP_MAGMA:
        magma( rp );
        break;
    case TFP_ROCK_CARRIER:
        lavaCarrier( rp );
        break;
    case TFP_LAVA:
        lava( rp );
        break;
    case TFP_SOFT_WALL:
        rockEnd( rp );
        break;
    case TFP_ICE_CARRIER:
        iceCarrier( rp );
        break;
    case TFP_ICE:
        ice( rp );
        break;
    case TFP_TYPE_5:
        material5( rp );
        break;
    case TFP_ROCK_A:
    case TFP_ROCK_B:
        rock( rp );
        break;
    case TFP_MAGNETIC:
        magnetic( rp );
        break;
    default:
        break;
    }
}

float LiquidMaterialRules::quietIntrusion() const
{
    // The rules compare q with two limits: forced() with m_forceIntrusion, when settled, and
    // ownedCarrier with 5. Both tests are strict, so a q at or below the smaller limit fails them
    // all. Settled with a force limit of 3 gives 3; not settled gives 5 whatever that limit is.
    return m_settled && m_forceIntrusion < CARRIER_RELEASE_INTRUSION ? m_forceIntrusion
                                                                     : CARRIER_RELEASE_INTRUSION;
}

void LiquidMaterialRules::water( const LiquidRuleParticle& rp )
{
    P& p = rp.p;
    // Owned water asks for its release but still goes through the rest of the rule in this step.
    if ( p.owner != nullptr )
        postIndex( TFP_EVENT_RELEASE_ICE, rp.index );

    const float t = p.temperature;
    if ( t > m_waterVaporizeTemp )
    {
        p.flags |= P::FLAG_REMOVE;
        post( TFP_EVENT_VAPORIZED, p.pos );
        return;
    }
    if ( Touches( p, TFP_MAGNETIC ) )
    {
        p.flags |= P::FLAG_REMOVE;
        post( TFP_EVENT_WATER_MAGNETIC, p.pos );
        return;
    }
    // While the hold lasts, the step neither freezes nor splashes; it just counts down.
    const uint32_t hold = STATE_FREEZE_HOLD.get( p.state );
    if ( hold != 0 )
    {
        p.state = STATE_FREEZE_HOLD.set( p.state, hold - 1 );
        return;
    }
    if ( waterFreezes( rp, forced( rp.q ) ) )
    {
        SetTemperature( p, m_iceInitialTemp );
        // Ice appears where the particle was before this step's integration. Equal pos and prevPos
        // leave it no velocity, and the cleared state drops the calm count so that it does not
        // carry over into the ice.
        p.pos = rp.x0;
        p.prevPos = rp.x0;
        p.type = TFP_ICE;
        p.flags |= P::FLAG_FIXED;
        p.state = 0;
        post( TFP_EVENT_FROZEN, rp.x0 );
    }
    else if ( rp.surplus > 1.0f && p.avgSpeed > 1.0f )
    {
        post( TFP_EVENT_SPLASH, p.pos, p.pos - p.prevPos );
    }
}

// The tests run from certain to random, and each draw is made only if the ones before did not
// decide.
inline bool LiquidMaterialRules::waterFreezes( const LiquidRuleParticle& rp, bool forced )
{
    const P& p = rp.p;
    const bool ice = Touches( p, TFP_ICE );
    if ( forced && ice )
        return true;
    // Water calm for 60 steps freezes at once beside ice and otherwise by the surface probability;
    // its speed no longer counts.
    if ( STATE_CALM.get( p.state ) >= CALM_FROZEN )
        return ice || r() < m_surfaceFreezeProb;
    if ( !ice )
        return false;
    if ( ( p.state & STATE_WATER_EAGER ) != 0 && r() < 0.15f )
        return true;
    // Slow water gets the maximum probability and fast water the minimum. With a maximum of 0.5
    // and a minimum of 0.1, a speed halfway through the range gives 0.3. An empty range makes l 0,
    // hence the maximum.
    const float l = Clamp01( ( p.avgSpeed - m_iceFreezeVelLo ) * m_iceFreezeVelInvRange );
    return r() < m_iceFreezeProbMax + ( m_iceFreezeProbMin - m_iceFreezeProbMax ) * l;
}

void LiquidMaterialRules::magma( const LiquidRuleParticle& rp )
{
    P& p = rp.p;
    const float t = p.temperature;
    const bool isForced = forced( rp.q );
    const uint32_t calm = STATE_CALM.get( p.state );
    // Magma stays liquid only while it is hot enough and not forced; either failing sends it to
    // the solidifying part below.
    if ( t >= m_magmaSolidTemp && !isForced )
    {
        if ( t < rp.m.initialTemperature() )
            SetTemperature( p, t + m_magmaDeltaTemp );
        if ( Touches( p, TFP_MAGMA ) )
        {
            // The product of three draws gathers near zero, so most kicks are weak: three draws of
            // 0.5 give 0.125, an acceleration of 625 out of 5000.
            const float x = R() * R() * R();
            const float y = R() * R() * R();
            p.accel = p.accel + math::v2{ x, y } * MAGMA_JITTER;
        }
        if ( Touches( p, TFP_MAGNETIC ) && r() < 0.5f )
        {
            p.flags |= P::FLAG_REMOVE;
            post( TFP_EVENT_MAGMA_MAGNETIC, p.pos );
        }
        // For magma the calm field is a countdown, and it runs only in steps where the magma stays
        // liquid. While it is not yet 0, forced magma is removed instead of turning into lava.
        if ( calm != 0 )
            p.state = STATE_CALM.set( p.state, calm - 1 );
        return;
    }
    // Without ice contact, and with no countdown left or no force, 30% of solidifying magma
    // vanishes and 70% becomes lava.
    if ( Touches( p, TFP_ICE ) || r() < 0.3f || ( isForced && calm != 0 ) )
    {
        p.flags |= P::FLAG_REMOVE;
    }
    else
    {
        p.type = TFP_LAVA;
        p.pos = rp.x0;
        p.prevPos = rp.x0;
        p.flags |= P::FLAG_FIXED;
    }
    // Forced magma may still be hotter than the solidifying temperature, so it is set to that
    // value, and it posts no event. Unforced magma is already below it and keeps its own
    // temperature.
    if ( isForced )
        SetTemperature( p, m_magmaSolidTemp );
    else
        post( TFP_EVENT_SOLIDIFIED, p.pos );
}

void LiquidMaterialRules::lavaCarrier( const LiquidRuleParticle& rp )
{
    P& p = rp.p;
    if ( p.owner != nullptr )
    {
        ownedCarrier( rp, Bit( TFP_LAVA ) | Bit( TFP_SOFT_WALL ), TFP_EVENT_RELEASE_LAVA );
    }
    else
    {
        // Cleared in every free step so the carrier keeps moving until it settles.
        p.flags &= ~P::FLAG_FIXED;
        if ( CarrierRunsOut( p, LAVA_CARRIER_SETTLES_ON ) )
        {
            p.type = TFP_LAVA;
            p.prevPos = p.pos;
            p.flags |= P::FLAG_FIXED | P::FLAG_NEW;
        }
    }
    // Runs whether or not the carrier settled, so carriers also heat, glow and melt. rp.m is still
    // the record of the carrier's material, not that of lava.
    lava( rp );
}

void LiquidMaterialRules::lava( const LiquidRuleParticle& rp )
{
    P& p = rp.p;
    const float t = p.temperature;
    if ( t > m_lavaMeltTemp )
    {
        p.type = TFP_MAGMA;
        p.flags &= ~P::FLAG_FIXED;
        p.state = 0;
        post( TFP_EVENT_MELTED, p.pos );
    }
    else
    {
        if ( t > rp.m.initialTemperature() )
            SetTemperature( p, t + m_lavaDeltaTemp );
        const uint32_t glow = STATE_HEAT.get( p.state );
        // The count delays the glow in both directions. From 0, 63 hot steps fill it and the 64th
        // sets STATE_GLOW; from 63, it takes 63 cooler steps to empty and a 64th to clear the bit.
        if ( t > m_lavaHeatColorTemp )
        {
            if ( glow + 1 > COUNTER_MAX )
                p.state = STATE_HEAT.set( p.state, COUNTER_MAX ) | STATE_GLOW;
            else
                p.state = STATE_HEAT.set( p.state, glow + 1 );
        }
        else if ( glow > 0 )
        {
            p.state = STATE_HEAT.set( p.state, glow - 1 );
        }
        else
        {
            p.state &= ~STATE_GLOW;
        }
        // One touch of water is enough: the boiling goes on after the contact ends, until
        // lavaBoiling's draw stops it.
        if ( Touches( p, TFP_WATER ) )
            p.state |= STATE_BOILING;
        if ( ( p.state & STATE_BOILING ) != 0 )
            lavaBoiling( p, t );
    }
    // Reached by freshly melted lava too, which is magma by now and so cannot become a carrier
    // there.
    rockEnd( rp );
}

void LiquidMaterialRules::lavaBoiling( TrivialFluidParticle& p, float t )
{
    const float l = Clamp01( ( t - m_rockBoilingLo ) * m_rockBoilingInvRange );
    if ( r() < l * m_rockBoilingEmitProb )
    {
        // Drawn into locals because C++ leaves the order in which function arguments are evaluated
        // open; this fixes which draw goes to which component.
        const float ox = R();
        const float oy = R();
        const float vx = R();
        const float vy = R();
        post( TFP_EVENT_BOIL, p.pos + math::v2{ ox, oy } * LAVA_EMIT_OFFSET,
              math::v2{ vx, vy } * LAVA_EMIT_SPEED );
    }
    // Ends the boiling after 200 steps on average, unless water touches the lava again.
    if ( r() < 0.005f )
        p.state &= ~STATE_BOILING;
}

void LiquidMaterialRules::rockEnd( const LiquidRuleParticle& rp )
{
    P& p = rp.p;
    rockCandidate( rp );
    // A solid that has gained an owner becomes a carrier with a count of 0, so it must be held for
    // eight steps before ownedCarrier can ask for its release.
    if ( ( p.type == TFP_LAVA || p.type == TFP_SOFT_WALL ) && p.owner != nullptr )
    {
        p.type = TFP_ROCK_CARRIER;
        p.state = STATE_CARRIER_COUNTER.set( p.state, 0 );
        p.flags &= ~P::FLAG_NEW;
    }
}

void LiquidMaterialRules::iceCarrier( const LiquidRuleParticle& rp )
{
    P& p = rp.p;
    if ( p.owner != nullptr )
    {
        ownedCarrier( rp, Bit( TFP_ICE ), TFP_EVENT_RELEASE_ICE );
    }
    else
    {
        p.flags &= ~P::FLAG_FIXED;
        // Whether the carrier is gel is drawn once, in its first free step; the speed cap applies
        // from the following step on.
        if ( ( p.state & STATE_GEL_CHOSEN ) != 0 )
        {
            if ( ( p.state & STATE_GEL ) != 0 )
                p.speedCap = 0.6f;
        }
        else
        {
            p.state |= STATE_GEL_CHOSEN;
            if ( r() < m_iceGelWaterRatio )
                p.state |= STATE_GEL;
        }
        if ( CarrierRunsOut( p, ICE_CARRIER_SETTLES_ON ) )
        {
            if ( ( p.state & STATE_GEL ) == 0 )
            {
                p.type = TFP_ICE;
                p.prevPos = p.pos;
                p.flags |= P::FLAG_FIXED | P::FLAG_NEW;
            }
            else if ( r() < 0.001f )
            {
                // Gel never settles as ice. Once its count has run out, each touching step has a
                // chance of one in a thousand to make it water, about 1000 such steps on average.
                p.type = TFP_WATER;
                p.state = 0;
            }
        }
    }
    ice( rp );
}

void LiquidMaterialRules::ice( const LiquidRuleParticle& rp )
{
    P& p = rp.p;
    // Only flags the removal; the rest of the rule still runs. Owned ice is exempt.
    if ( p.temperature > m_iceMeltTemp && p.owner == nullptr )
    {
        p.flags |= P::FLAG_REMOVE;
        post( TFP_EVENT_VAPORIZED, p.pos );
    }
    const uint32_t melt = STATE_HEAT.get( p.state );
    // A count of 0 means no melting is under way, and this rule does not start one. From 1 the
    // count climbs to 63, where the ice turns to water, or, with STATE_BOILING set, STATE_GLOW
    // reverses it and it falls back to 0.
    if ( melt != 0 )
    {
        if ( ( p.state & STATE_GLOW ) != 0 )
        {
            p.state = STATE_HEAT.set( p.state, melt - 1 );
            if ( melt == 1 )
                p.state &= ~STATE_GLOW;
        }
        else if ( melt == COUNTER_MAX )
        {
            if ( ( p.state & STATE_BOILING ) != 0 )
            {
                p.state |= STATE_GLOW;
            }
            else
            {
                p.type = TFP_WATER;
                // Replaces the whole state, so the new water also starts with a calm count of 0.
                p.state = FREEZE_HOLD_MELTED;
                SetTemperature( p, m_waterInitialTemp );
                p.flags &= ~P::FLAG_FIXED;
            }
        }
        else
        {
            p.state = STATE_HEAT.set( p.state, melt + 1 );
        }
    }
    // The type is tested again because the melting above may have made this particle water.
    if ( p.type == TFP_ICE && p.owner != nullptr )
    {
        p.type = TFP_ICE_CARRIER;
        p.state = STATE_CARRIER_COUNTER.set( p.state, 0 );
        p.flags &= ~P::FLAG_NEW;
    }
    rockCandidate( rp );
    // Comes last so that it overrides whatever the step decided before. The count returns to 8 in
    // each step inside the effect, so a free carrier starts running it down only after leaving.
    if ( m_globalEffect.active != 0 && m_globalEffect.isInside( p.pos ) )
    {
        p.type = TFP_ICE_CARRIER;
        p.flags &= ~( P::FLAG_FIXED | P::FLAG_NEW );
        p.state = STATE_CARRIER_COUNTER.set( p.state, CARRIER_FRESH );
    }
}

void LiquidMaterialRules::material5( const LiquidRuleParticle& rp )
{
    P& p = rp.p;
    const uint32_t steps = STATE_STEPS.get( p.state );
    const float t = p.temperature;
    if ( steps != 0 )
    {
        // Once started, the warming ignores temperature and magma. The step that starts it stores
        // 1, the 119 after it reach 120, and the next makes water.
        if ( steps == 120 )
            p.type = TFP_WATER;
        else
            p.state = STATE_STEPS.set( p.state, steps + 1 );
    }
    else if ( t > 40.0f && t < 60.0f )
    {
        p.state = STATE_STEPS.set( p.state, 1 );
    }
    else if ( Touches( p, TFP_MAGMA ) )
    {
        p.type = r() >= 0.5f ? TFP_ROCK_B : TFP_ROCK_A;
        // The glow bit keeps rockStage from igniting the new rock in stage 0.
        p.state = STATE_GLOW;
    }
}

void LiquidMaterialRules::rock( const LiquidRuleParticle& rp )
{
    P& p = rp.p;
    // Held at 255, as one more would not fit the count's range.
    p.state = STATE_STEPS.set( p.state, std::min( STATE_STEPS.get( p.state ) + 1, STEPS_MAX ) );
    // The look is drawn once, on the rock's first step, which returns before any growth or
    // burning.
    if ( ( p.state & STATE_DECO_CHOSEN ) == 0 )
    {
        // A draw of 0 gives variant 8; a draw of 1 would give 16 and is held at 15.
        const uint32_t variant = uint32_t( std::min( std::floor( ( R() + 1.0f ) * 8.0f ), 15.0f ) );
        // A draw of -1 gives 4, 0 gives 32, and 1 would give 61 and is held at 60. Rocks keep this
        // size in the STATE_HEAT field, which lava and ice use as their counters.
        const uint32_t size =
            uint32_t( std::clamp( std::floor( ( R() + 1.0f ) * 28.5f + 4.0f ), 4.0f, 60.0f ) );
        p.state = STATE_DECO_VARIANT.set( p.state, variant );
        p.state = STATE_HEAT.set( p.state, size ) | STATE_DECO_SIZED;
        if ( r() < 0.2f )
            p.state |= STATE_DECO_MIRRORED;
        p.state |= STATE_DECO_CHOSEN;
        p.type = r() >= 0.5f ? TFP_ROCK_B : TFP_ROCK_A;
        return;
    }
    const uint32_t size = STATE_HEAT.get( p.state );
    // Beside rock of the same type the size tends to grow, elsewhere to shrink. STATE_DECO_SIZED
    // is dropped on growing past 63 and comes back only on shrinking at 0, so sizes in between
    // keep what they had.
    if ( Touches( p, p.type ) )
    {
        if ( r() < 0.7f )
        {
            if ( size + 1 > COUNTER_MAX )
                p.state = STATE_HEAT.set( p.state, COUNTER_MAX ) & ~STATE_DECO_SIZED;
            else
                p.state = STATE_HEAT.set( p.state, size + 1 );
        }
    }
    else if ( r() < 0.5f )
    {
        if ( size == 0 )
            p.state = STATE_HEAT.set( p.state, 0 ) | STATE_DECO_SIZED;
        else
            p.state = STATE_HEAT.set( p.state, size - 1 );
    }
    rockStage( rp );
}

// Burning is a fixed sequence kept in the stage field: 0 waits for heat, 1 posts the first event,
// 2 to 15 hold the initial temperature, 16 to 30 burn, and 31 posts again and removes the rock.
// Once past stage 0, water no longer stops it.
void LiquidMaterialRules::rockStage( const LiquidRuleParticle& rp )
{
    P& p = rp.p;
    const float initial = rp.m.initialTemperature();
    const uint32_t stage = STATE_BURN_STAGE.get( p.state );
    if ( stage == 0 )
    {
        if ( Touches( p, TFP_WATER ) || ( p.state & STATE_GLOW ) != 0 )
            SetTemperature( p, initial );
        else if ( p.temperature > ROCK_IGNITION_TEMPERATURE )
            p.state = STATE_BURN_STAGE.set( p.state, 1 );
    }
    else if ( stage == 1 )
    {
        post( TFP_EVENT_ROCK_BURN, p.pos );
        SetTemperature( p, initial );
        p.state = STATE_BURN_STAGE.set( p.state, 2 );
    }
    else if ( stage <= 15 )
    {
        SetTemperature( p, initial );
        p.state = STATE_BURN_STAGE.set( p.state, stage + 1 );
    }
    else if ( stage <= 30 )
    {
        SetTemperature( p, ROCK_BURN_TEMPERATURE );
        // The contact radius is the material radius plus this bias, so a burning rock reaches
        // three times its usual radius.
        p.radiusBias = 2.0f * rp.m.radius();
        p.state = STATE_BURN_STAGE.set( p.state, stage + 1 );
    }
    else
    {
        post( TFP_EVENT_ROCK_BURN, p.pos );
        p.flags |= P::FLAG_REMOVE;
    }
}

void LiquidMaterialRules::magnetic( const LiquidRuleParticle& rp )
{
    P& p = rp.p;
    if ( m_magnets != nullptr )
        p.accel = m_magnets->pull( p.pos );
    if ( Touches( p, TFP_WATER ) )
    {
        // An empty state makes the rock rule draw a look for it in the next step.
        p.state = 0;
        p.type = TFP_ROCK_A;
        SetTemperature( p, m_rockInitialTemp );
    }
    if ( Touches( p, TFP_MAGMA ) && r() < 0.1f )
        p.flags |= P::FLAG_REMOVE;
}

// The request is only an event; ownership is not changed here, and it is posted again in each step
// in which the conditions hold.
void LiquidMaterialRules::ownedCarrier( const LiquidRuleParticle& rp, uint32_t heldBy, int32_t releaseEvent )
{
    P& p = rp.p;
    const uint32_t counter = STATE_CARRIER_COUNTER.get( p.state );
    if ( counter < CARRIER_FRESH )
        p.state = STATE_CARRIER_COUNTER.set( p.state, counter + 1 );
    else if ( rp.q > CARRIER_RELEASE_INTRUSION && ( p.contactTypes & heldBy ) == 0 &&
              Length( p.pos - p.prevPos ) > 1.0f )
        postIndex( releaseEvent, rp.index );
}

void LiquidMaterialRules::rockCandidate( const LiquidRuleParticle& rp )
{
    const uint32_t settledBare = STATE_DECO_CHOSEN | STATE_DECO_MIRRORED;
    // Skips only particles with CHOSEN and MIRRORED set and SIZED clear; any other combination is
    // listed.
    if ( ( rp.p.state & ( settledBare | STATE_DECO_SIZED ) ) == settledBare )
        return;
    // Once the list is full, further candidates are dropped.
    if ( m_output.rockCandidateCount < LiquidUpdateOutput::ROCK_CANDIDATE_CAPACITY )
        m_output.rockCandidates[m_output.rockCandidateCount++] = rp.index;
}

void LiquidMaterialRules::post( int32_t type, math::v2 pos, math::v2 vel )
{
    m_output.events->write( TFP_EventInfo{ type, pos, vel, 0 } );
}

void LiquidMaterialRules::postIndex( int32_t type, int index )
{
    // The particle is named by index alone, which must fit 16 bits; the position is left at zero.
    m_output.events->write( TFP_EventInfo{ type, { 0.0f, 0.0f }, { 0.0f, 0.0f }, uint16_t( index ) } );
}

} // namespace fluidtest
