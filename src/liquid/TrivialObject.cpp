/*
 * Hands out the unique ids of bodies and records the requests made of them. Each request method
 * stores its value and sets the matching flag, which marks the value as valid for the body's
 * update. A later request of the same kind overwrites the stored value.
 */
#include "liquid/TrivialObject.h"

#include "liquid/TrivialFluidManager.h"
#include "script/support/BinaryStreamer.h"

namespace fluidtest
{

int32_t TrivialObject::s_next_unique_id = 0;

// The counter is read before it is raised, so the first body gets id 0.
TrivialObject::TrivialObject( const common::StrongHandle<TrivialFluidManager>& manager )
    : m_uniqueId( s_next_unique_id++ ), m_manager( manager.get() )
{
}

void TrivialObject::replace( math::v2 position )
{
    m_flags |= BODY_REPLACE;
    m_requestedPos = position;
}

void TrivialObject::reangle( math::v2 direction )
{
    m_flags |= BODY_REANGLE;
    m_requestedDir = direction;
}

void TrivialObject::setPivot( math::v2 pivot )
{
    m_flags |= BODY_SET_PIVOT;
    m_pivot = pivot;
}

void TrivialObject::resetLife( float life )
{
    m_flags |= BODY_RESET_LIFE;
    m_requestedLife = life;
}

void TrivialObject::resetAttack( float attack )
{
    m_flags |= BODY_RESET_ATTACK;
    m_requestedAttack = attack;
}

void TrivialObject::save( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream ) const
{
    (void)stream;
}

void TrivialObject::load( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream )
{
    (void)stream;
}

} // namespace fluidtest
