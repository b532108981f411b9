/*
 * Turns the contacts of the bullet's one particle into two things: records that scripts walk with
 * the cursor, and effects on free liquid, most of them left to m_rules. In a step init comes
 * first, then addCollidedParticle for the contacts, then update, which adds the contact-state
 * records and closes the rules' step. The records come from the shared pool s_globals, so init,
 * destroy and the destructor give them back.
 */
#include "liquid/TrivialBullet.h"

#include "liquid/LiquidCollisionPool.h"
#include "liquid/LiquidContactRecords.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/TrivialFluidParticleState.h"
#include "liquid/TrivialRigidBody.h"

#include <algorithm>

namespace fluidtest
{

namespace
{

constexpr uint32_t FREEZE_HOLD_FULL = 255;
constexpr uint32_t MELT_COUNTER_MAX = 31;

} // namespace

TrivialBullet::TrivialBullet( const common::StrongHandle<TrivialFluidManager>& manager,
                              TrivialFluidParticleType material )
    : TrivialSimpleBody( manager, material )
{
}

TrivialBullet::~TrivialBullet()
{
    releaseRecords();
}

void TrivialBullet::releaseRecords()
{
    // The cursor lets go first, so that it does not stay on a record the pool has taken back.
    m_cursor.clear();
    s_globals.releaseAll( m_records );
}

void TrivialBullet::init( TrivialFluidParticleType material )
{
    releaseRecords();
    m_type = material;
    m_interactorState = 0;
    m_rules.reset();
}

void TrivialBullet::init()
{
    releaseRecords();
    m_rules.beginStep();
}

void TrivialBullet::update()
{
    rearrangeParticle();
    if ( !( m_flags & BODY_NO_DIST_MAP_CHECK ) )
    {
        const TrivialFluidParticle* particle = linkedParticle();
        if ( particle != nullptr )
        {
            AppendMaterialContactRecords( m_records, particle->contactTypes, ContactRecordOrder::LavaFirst );
            AppendWallContactRecord( m_records, particle->contactTypes, *m_manager.get(), m_position );
        }
    }
    // Stands outside the flag test, since the rules' step has to end for a bullet without
    // contact-state records too.
    m_rules.endStep();
}

void TrivialBullet::destroy()
{
    releaseRecords();
    TrivialSimpleBody::destroy();
}

void TrivialBullet::addCollidedParticle( int32_t ownIndex, TrivialFluidParticle& own, int32_t otherIndex,
                                         TrivialFluidParticle& other, TrivialObject* otherOwner )
{
    (void)ownIndex, (void)own;
    if ( otherOwner == nullptr )
    {
        m_rules.apply( other, otherIndex, m_manager, ConvertToWater );
        return;
    }
    // When the pool gives no record the contact is dropped without a report.
    if ( CollisionInfo* record = s_globals.take( m_records ) )
    {
        // type takes the owner's unique id, and impulse is the way the other particle has moved:
        // from prevPos (1, 2) to pos (1.5, 2) gives (0.5, 0). The recorded pos is the owner's
        // centre of gravity, not the point of contact.
        record->type = otherOwner->uniqueId();
        record->impulse = other.pos - other.prevPos;
        record->pos = otherOwner->centerOfGravity();
    }
}

void TrivialBullet::ConvertToWater( TrivialFluidParticle& particle,
                                    const TrivialFluidRules::ConvertRule& rule )
{
    if ( rule.material != TFP_WATER || ( particle.type != TFP_WATER && particle.type != TFP_ICE ) )
    {
        TrivialFluidRules::Convert( particle, rule );
        return;
    }
    if ( particle.type == TFP_WATER )
    {
        particle.state = STATE_FREEZE_HOLD.set( particle.state, FREEZE_HOLD_FULL );
        return;
    }
    const uint32_t counter = STATE_HEAT.get( particle.state );
    if ( rule.fixed )
    {
        // The counter is kept within 1 to 31 here: 0 becomes 1, 7 stays 7. The other branch sets
        // just the lower bound.
        particle.state = STATE_HEAT.set( particle.state, std::clamp( counter, 1u, MELT_COUNTER_MAX ) );
        particle.state = ( particle.state | STATE_BOILING ) & ~STATE_GLOW;
    }
    else
    {
        particle.state = STATE_HEAT.set( particle.state, std::max( counter, 1u ) );
        particle.state &= ~( STATE_BOILING | STATE_GLOW );
    }
}

void TrivialBullet::pushFluidToBody( uint32_t mask, TrivialRigidBody* target )
{
    const bool inTable = target != nullptr && target->tableIndex() >= 0;
    m_rules.pushFluidToBody( mask, inTable ? target : nullptr );
}

int32_t TrivialBullet::getNextCollidedParticle( int32_t entry ) const
{
    (void)entry;
    return m_records.empty() ? -1 : 0;
}

bool TrivialBullet::firstCollision( int32_t entry )
{
    (void)entry;
    return m_cursor.first( m_records );
}

} // namespace fluidtest
