/*
 * Thins and acts on a step's events, and evaluates the magnets and the global effect.
 * ProcessEvents walks the event list once, dropping some events at random and turning released
 * particles into free carriers. Magnets pass through two lists: add fills the queue, activate
 * copies it and derives the falloff, and pull reads the active list alone, so a queued magnet has
 * no effect until activate runs.
 */
#include "liquid/LiquidEvents.h"

#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidParticleState.h"
#include "liquid/TrivialObject.h"

namespace fluidtest
{

namespace
{

// Contact counter of a carrier that has just left its body.
constexpr uint32_t FREE_CARRIER_COUNTER = 8;

// Keeps an event with probability p (r < p), halving p when it is kept.
bool KeepThinned( float& p, math::Rand1Sequence& random )
{
    // Takes one draw per event, kept or not. Starting at 0.25, the chance goes to 0.125 and 0.0625
    // as events are kept; a dropped event leaves it unchanged.
    if ( Uniform01( random.next() ) > p )
    {
        return false;
    }
    p *= 0.5f;
    return true;
}

// Types 9 and 10: the particle that posted the event, if it survived the compaction and still has
// an owner, leaves it; ice (type 9) and every type-10 particle become free carriers.
void ReleaseCarrier( const TFP_EventInfo& event, TrivialFluidParticle* particles )
{
    // The event holds the index from before the compaction; a negative forward means the particle
    // is gone.
    const int32_t q = particles[event.particleIndex].forward;
    if ( q < 0 )
    {
        return;
    }
    TrivialFluidParticle& particle = particles[q];
    if ( particle.owner == nullptr )
    {
        return;
    }
    // Done for either event type: a type 9 particle that is not ice leaves its owner without
    // becoming a carrier.
    ReleaseFromOwner( particle );
    if ( event.type == TFP_EVENT_RELEASE_LAVA )
    {
        MakeFreeCarrier( particle, TFP_ROCK_CARRIER );
    }
    else if ( particle.type == TFP_ICE )
    {
        MakeFreeCarrier( particle, TFP_ICE_CARRIER );
    }
}

} // namespace

void TFP_Magnets::add( math::v2 pos, float radius, float innerFraction, float strength )
{
    if ( m_incomingCount >= CAPACITY )
    {
        return;
    }
    TFP_MagnetInfo& magnet = m_incoming[m_incomingCount++];
    magnet.pos = pos;
    magnet.radius = radius;
    magnet.innerRadius = 0.0f;
    magnet.innerFraction = innerFraction;
    magnet.falloff = 0.0f;
    // Gravity is read when the magnet is queued, not when it becomes active.
    magnet.strength = strength * g_tfp_database[TFP_MAGNETIC].gravity();
}

void TFP_Magnets::activate()
{
    // Replaces the whole active set, so a step with nothing queued ends the previous magnets.
    m_activeCount = m_incomingCount;
    for ( int i = 0; i < m_activeCount; ++i )
    {
        TFP_MagnetInfo& magnet = m_active[i];
        magnet = m_incoming[i];
        magnet.innerRadius = magnet.radius * magnet.innerFraction;
        // No falloff band (inner radius at or beyond the radius): the whole range pulls fully, and
        // the falloff stays finite.
        const float band = magnet.radius - magnet.innerRadius;
        magnet.falloff = band > 0.0f ? 1.0f / band : 0.0f;
    }
    m_incomingCount = 0;
}

void TFP_Magnets::clear()
{
    m_incomingCount = 0;
    m_activeCount = 0;
}

math::v2 TFP_Magnets::pull( math::v2 p ) const
{
    math::v2 sum{ 0.0f, 0.0f };
    for ( int i = 0; i < m_activeCount; ++i )
    {
        const TFP_MagnetInfo& magnet = m_active[i];
        const math::v2 towards = magnet.pos - p;
        const float e = math::length( towards );
        // The negated test also skips a NaN distance; zero is skipped because e divides below.
        if ( !( e < magnet.radius ) || e == 0.0f )
        {
            continue;
        }
        // With radius 10 and innerFraction 0.5 the falloff is 0.2, so a particle at distance 7.5
        // gets w = 0.5.
        const float w = e <= magnet.innerRadius ? 1.0f : 1.0f - ( e - magnet.innerRadius ) * magnet.falloff;
        sum = sum + towards * ( magnet.strength * w / e );
    }
    return sum;
}

// Tests the shape alone; whether the effect is active is left to the caller.
bool TFP_GlobalEffect::isInside( math::v2 p ) const
{
    switch ( shape )
    {
    case SHAPE_CIRCLE:
        return math::length( p - math::v2{ area[0], area[1] } ) <= area[2];
    case SHAPE_BOX:
        return area[0] <= p.x && p.x <= area[2] && area[1] <= p.y && p.y <= area[3];
    default:
        return false;
    }
}

void ProcessEvents( TFP_EventList& events, TrivialFluidParticle* particles, math::Rand1Sequence& random )
{
    // Both chances start afresh on each call, so thinning in one step does not affect the next.
    float rockBurnChance = 1.0f;
    float splashChance = 0.25f;
    int i = 0;
    while ( i < events.count() )
    {
        const TFP_EventInfo& event = events[i];
        bool keep = true;
        switch ( event.type )
        {
        case TFP_EVENT_ROCK_BURN:
            keep = KeepThinned( rockBurnChance, random );
            break;
        case TFP_EVENT_SPLASH:
            keep = KeepThinned( splashChance, random );
            break;
        case TFP_EVENT_RELEASE_ICE:
        case TFP_EVENT_RELEASE_LAVA:
            ReleaseCarrier( event, particles );
            break;
        default:
            break;
        }
        if ( keep )
        {
            ++i;
        }
        else
        {
            // i stays put so that the event swapped in is examined too.
            events.removeSwapLast( i );
        }
    }
}

void ReleaseFromOwner( TrivialFluidParticle& particle )
{
    if ( particle.owner != nullptr )
    {
        particle.owner->eraseParticle( particle.ownerSlot );
    }
}

void MakeFreeCarrier( TrivialFluidParticle& particle, int32_t carrier )
{
    particle.type = carrier;
    particle.flags &= ~( TrivialFluidParticle::FLAG_FIXED | TrivialFluidParticle::FLAG_NEW );
    particle.state = STATE_CARRIER_COUNTER.set( particle.state, FREE_CARRIER_COUNTER );
}

} // namespace fluidtest
