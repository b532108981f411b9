/*
 * Builds a particle at rest with neutral defaults, then adds the two things that vary: random
 * noise and the drawn flag looked up by material.
 */
#include "liquid/TrivialFluidParticle.h"

#include "core/maths/Rand1.h"
#include "liquid/TrivialFluidDatabase.h"

namespace fluidtest
{

// Equal pos and prevPos mean zero velocity.
TrivialFluidParticle::TrivialFluidParticle( TrivialFluidParticleType type, math::v2 position )
    : pos( position ), prevPos( position ), accel{ 0.0f, 0.0f }, noise{ 0.0f, 0.0f }, type( type ),
      flags( FLAG_NEW ), group( 0 ), pressure( 0.0f ), radiusBias( 0.0f ), avgSpeed( 0.0f ), life( 1.0f ),
      forward( -1 ), owner( nullptr ), ownerSlot( nullptr ), temperature( 20.0f ), nextTemperature( 20.0f ),
      lifetime( 1.0f ), lifetimeRate( 0.0f ), attackPower( 1.0f ), speedCap( 1.0f ), contactTypes( 0 ),
      state( 0 )
{
    // Two separate statements keep the draws in order: x first, then y.
    noise.x = ( math::Rand1() + 1.0f ) * 0.5f;
    noise.y = ( math::Rand1() + 1.0f ) * 0.5f;
    // The material indexes the table directly, so type must be a valid entry.
    if ( g_tfp_database[type].renderFluid() != 0 )
        flags |= FLAG_DRAWN;
}

} // namespace fluidtest
