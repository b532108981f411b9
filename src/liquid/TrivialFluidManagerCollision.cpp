/*
 * Turns the particle pairs stored per grid cell into contact effects, emptying each cell's list on
 * the way. Pairs without a particle of materials 11 to 16 get the free rules, run once in each
 * direction, for capture by carriers and absorption. In other pairs each owning body may record
 * the contact and then acts on the particle it touched. A stamp matrix limits two different bodies
 * to one handled contact per pass, so the pair lists must be filled before each pass.
 */
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/TrivialFluidParticleState.h"

#include <algorithm>

namespace fluidtest
{

namespace
{

constexpr uint32_t CARRIER_READY = 8;

// Materials 11..16 hand their contacts to their bodies.
bool HandsContactsToBody( int32_t type )
{
    return type >= TFP_BODY_11 && type <= TFP_BODY_16;
}

// self is captured by other, an owned carrier that has touched long enough; a carrier that has
// carried long enough is let go.
void CaptureByCarrier( TrivialFluidParticle& self, TrivialFluidParticle& other, int32_t carrier )
{
    const uint32_t counter = STATE_CARRIER_COUNTER.get( other.state );
    if ( other.type != carrier || other.owner == nullptr || counter < CARRIER_READY )
        return;
    // self is handled before the release test, so the contact that frees other still captures
    // self.
    MakeFreeCarrier( self, carrier );
    // The sum is signed 64-bit, so a negative life can't wrap to a huge limit. A life of 20
    // releases at counter 28; a life of -1 gives 7 and releases at the first ready contact.
    if ( int64_t( counter ) >= int64_t( g_tfp_misc_param[TFP_ICE_CARRIEE_LIFE].i ) + CARRIER_READY )
    {
        ReleaseFromOwner( other );
        MakeFreeCarrier( other, carrier );
    }
    else if ( counter < ( STATE_CARRIER_COUNTER.mask() >> STATE_CARRIER_COUNTER.shift ) )
    {
        // Counting stops at the largest value the field can hold.
        other.state = STATE_CARRIER_COUNTER.set( other.state, counter + 1 );
    }
}

// Only self's type selects the rule, so the caller runs it both ways; the second run sees what the
// first changed.
void FreeParticleRules( TrivialFluidParticle& self, TrivialFluidParticle& other )
{
    if ( self.type == TFP_LAVA || self.type == TFP_SOFT_WALL )
        CaptureByCarrier( self, other, TFP_ROCK_CARRIER );
    else if ( self.type == TFP_ICE )
        CaptureByCarrier( self, other, TFP_ICE_CARRIER );
    else if ( self.type == TFP_ABSORBER && self.owner != nullptr )
        self.owner->absorb( other );
}

// What a body's particles do to the particles they touch: 2 clears the radius bias, 1 warms
// rocks to 40 degrees.
void ApplyInteractor( int32_t state, TrivialFluidParticle& other )
{
    if ( state == 2 )
        other.radiusBias = 0.0f;
    else if ( state == 1 && ( other.type == TFP_ROCK_A || other.type == TFP_ROCK_B ) &&
              other.temperature < 40.0f )
    {
        other.temperature = 40.0f;
        other.nextTemperature = 40.0f;
    }
}

void Notify( TrivialObject& owner, bool notified, int32_t ownIndex, TrivialFluidParticle& own,
             int32_t otherIndex, TrivialFluidParticle& other, TrivialObject* otherOwner )
{
    // The notified flag and BODY_NO_COLLISION suppress only the record; the interactor effect
    // below applies regardless.
    if ( notified && !( owner.flags() & TrivialObject::BODY_NO_COLLISION ) )
        owner.addCollidedParticle( ownIndex, own, otherIndex, other, otherOwner );
    ApplyInteractor( owner.getInteractorState(), other );
}

bool InTable( const TrivialObject& body )
{
    return body.tableIndex() >= 0 && body.tableIndex() < TrivialFluidManager::BODY_CAPACITY;
}

} // namespace

void TrivialFluidManager::processCollisions()
{
    // A new counter value makes all stamps of earlier passes stale, so the matrix needs no
    // clearing.
    ++m_stampCounter;
    // Cell order is row by row, y outer and x inner.
    for ( int cell = 0; cell < m_grid.cellTotal(); ++cell )
    {
        // The count is copied before it is reset, and capped so that reading stays within the
        // list.
        const int n = std::min( m_grid.pairCount( cell ), LiquidGrid::PAIR_CAPACITY );
        m_grid.pairCount( cell ) = 0;
        const LiquidPair* pairs = m_grid.pairList( cell );
        for ( int k = 0; k < n; ++k )
        {
            // Pairs hold older indices; forward gives the current slot, and a result outside 0 to
            // m_count - 1 drops the pair.
            const int32_t ia = m_particles[pairs[k].first].forward;
            const int32_t ib = m_particles[pairs[k].second].forward;
            if ( ia < 0 || ib < 0 || ia >= m_count || ib >= m_count )
                continue;
            TrivialFluidParticle& a = m_particles[size_t( ia )];
            TrivialFluidParticle& b = m_particles[size_t( ib )];
            if ( !HandsContactsToBody( a.type ) && !HandsContactsToBody( b.type ) )
            {
                FreeParticleRules( a, b );
                FreeParticleRules( b, a );
                continue;
            }
            TrivialObject* ownerA = a.owner;
            TrivialObject* ownerB = b.owner;
            bool notifyA = ownerA != nullptr;
            bool notifyB = ownerB != nullptr;
            if ( ownerA != nullptr && ownerB != nullptr )
            {
                // Bodies outside the table have no row in the stamp matrix.
                if ( !InTable( *ownerA ) || !InTable( *ownerB ) )
                    continue;
                int32_t& stampBA = m_bodyPairStamp[size_t( ownerB->tableIndex() ) * BODY_CAPACITY +
                                                   size_t( ownerA->tableIndex() )];
                if ( stampBA == m_stampCounter )
                    continue;
                stampBA = m_stampCounter;
                // Both orders are stamped because a later pair may name the same bodies the other
                // way round.
                m_bodyPairStamp[size_t( ownerA->tableIndex() ) * BODY_CAPACITY +
                                size_t( ownerB->tableIndex() )] = m_stampCounter;
                // Equal tags end the contact for both sides, including two bodies tagged 0.
                if ( ownerA->ownerTag() == ownerB->ownerTag() )
                    continue;
                // A body is notified only about a tagged partner: with tags 0 for A and 3 for B,
                // only A is notified.
                notifyA = ownerB->ownerTag() != 0;
                notifyB = ownerA->ownerTag() != 0;
            }
            if ( ownerA != nullptr )
                Notify( *ownerA, notifyA, ia, a, ib, b, ownerB );
            if ( ownerB != nullptr )
                Notify( *ownerB, notifyB, ib, b, ia, a, ownerA );
        }
    }
}

} // namespace fluidtest
