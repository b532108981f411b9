/*
 * Creates the liquid's one-particle bodies (bullets, emitters, absorbers and regulators) and puts
 * existing ones back into use. Each kind has a make method that allocates a body and an enable
 * method that initialises a given one again, and both end in LinkNewParticle, which adds the
 * particle and enters the body into the table. The checks for material and room come before
 * anything is changed, so a refused call leaves the manager as it was. A refused make returns
 * null, while a refused enable returns without a sign to the caller.
 */
#include "liquid/TrivialBullet.h"
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/TrivialParticleAbsorber.h"
#include "liquid/TrivialParticleEmitter.h"

namespace fluidtest
{

namespace
{

// Set on a TrivialBullet of TFP_BODY_11, this is what makes it a regulator here.
constexpr int32_t REGULATOR_INTERACTOR_STATE = 2;

// The material later indexes g_tfp_database, so a number cast to the enum from outside must be
// stopped here. The valid range is 0 to TFP_TYPE_COUNT - 1.
bool IsMaterial( int32_t material )
{
    return material >= 0 && material < TFP_TYPE_COUNT;
}

// A body of this manager that may take a new particle.
bool Enableable( const TrivialFluidManager& manager, const TrivialSimpleBody& body )
{
    return body.manager().get() == &manager && body.canEnable();
}

// Appends a particle of material at position in group, at the initial temperature of
// temperatureOf, links it to body and enters body into the table.
void LinkNewParticle( TrivialFluidManager& manager, TrivialSimpleBody& body, math::v2 position,
                      TrivialFluidParticleType material, int32_t group,
                      TrivialFluidParticleType temperatureOf )
{
    // The caller must have made sure of room: the body is linked to whatever particle is last
    // after addParticle, which is the new one only if it was really appended.
    TrivialFluidParticle particle( material, position );
    particle.group = group;
    // Both temperatures get the same value, so the particle starts without a pending change.
    particle.temperature = particle.nextTemperature = g_tfp_database[temperatureOf].initialTemperature();
    manager.addParticle( particle );
    body.setParticleIndex( manager.count() - 1 );
    manager.addRigidBody( common::StrongHandle<TrivialObject>( &body ) );
}

} // namespace

// The bullet's particle is of the given material and starts at that material's own temperature. Of
// the kinds made here, this is the one whose group the caller chooses; the others use group 0.
common::StrongHandle<TrivialBullet>
TrivialFluidManager::makeBullet( math::v2 position, TrivialFluidParticleType material, int32_t group )
{
    if ( !IsMaterial( material ) || !TrivialSimpleBody::HasRoom( *this ) )
        return nullptr;
    common::StrongHandle<TrivialBullet> bullet(
        new TrivialBullet( common::StrongHandle<TrivialFluidManager>( this ), material ) );
    LinkNewParticle( *this, *bullet, position, material, group, material );
    return bullet;
}

void TrivialFluidManager::enableBullet( TrivialBullet& bullet, math::v2 position,
                                        TrivialFluidParticleType material, int32_t group )
{
    if ( !IsMaterial( material ) || !Enableable( *this, bullet ) )
        return;
    // The body is initialised before it is linked, so it enters the table with its new material
    // already set.
    bullet.init( material );
    LinkNewParticle( *this, bullet, position, material, group, material );
}

// Two types are in play: the body's own particle is TFP_EMITTER, while emitted and velocity are
// handed to the emitter and do not affect that particle.
common::StrongHandle<TrivialParticleEmitter>
TrivialFluidManager::makeParticleEmitter( math::v2 position, math::v2 velocity,
                                          TrivialFluidParticleType emitted )
{
    if ( !IsMaterial( emitted ) || !TrivialSimpleBody::HasRoom( *this ) )
        return nullptr;
    common::StrongHandle<TrivialParticleEmitter> emitter(
        new TrivialParticleEmitter( common::StrongHandle<TrivialFluidManager>( this ), emitted, velocity ) );
    LinkNewParticle( *this, *emitter, position, TFP_EMITTER, 0, TFP_EMITTER );
    return emitter;
}

void TrivialFluidManager::enableParticleEmitter( TrivialParticleEmitter& emitter, math::v2 position,
                                                 math::v2 velocity, TrivialFluidParticleType emitted )
{
    if ( !IsMaterial( emitted ) || !Enableable( *this, emitter ) )
        return;
    emitter.init( emitted, velocity );
    LinkNewParticle( *this, emitter, position, TFP_EMITTER, 0, TFP_EMITTER );
}

// The particle has the given material but starts at the initial temperature of TFP_ABSORBER, not
// at that of its material.
common::StrongHandle<TrivialParticleAbsorber>
TrivialFluidManager::makeParticleAbsorber( math::v2 position, TrivialFluidParticleType material )
{
    if ( !IsMaterial( material ) || !TrivialSimpleBody::HasRoom( *this ) )
        return nullptr;
    common::StrongHandle<TrivialParticleAbsorber> absorber(
        new TrivialParticleAbsorber( common::StrongHandle<TrivialFluidManager>( this ), material ) );
    LinkNewParticle( *this, *absorber, position, material, 0, TFP_ABSORBER );
    return absorber;
}

void TrivialFluidManager::enableParticleAbsorber( TrivialParticleAbsorber& absorber, math::v2 position,
                                                  TrivialFluidParticleType material )
{
    if ( !IsMaterial( material ) || !Enableable( *this, absorber ) )
        return;
    absorber.init( material );
    LinkNewParticle( *this, absorber, position, material, 0, TFP_ABSORBER );
}

// No material check is needed because the type is fixed; room is the one condition.
common::StrongHandle<TrivialBullet> TrivialFluidManager::makeParticleRegulator( math::v2 position )
{
    if ( !TrivialSimpleBody::HasRoom( *this ) )
        return nullptr;
    common::StrongHandle<TrivialBullet> regulator(
        new TrivialBullet( common::StrongHandle<TrivialFluidManager>( this ), TFP_BODY_11 ) );
    regulator->setInteractorState( REGULATOR_INTERACTOR_STATE );
    LinkNewParticle( *this, *regulator, position, TFP_BODY_11, 0, TFP_BODY_11 );
    return regulator;
}

void TrivialFluidManager::enableParticleRegulator( TrivialBullet& regulator, math::v2 position )
{
    if ( !Enableable( *this, regulator ) )
        return;
    regulator.init( TFP_BODY_11 );
    // Set after init, so the regulator's state stands whatever init does to it.
    regulator.setInteractorState( REGULATOR_INTERACTOR_STATE );
    LinkNewParticle( *this, regulator, position, TFP_BODY_11, 0, TFP_BODY_11 );
}

} // namespace fluidtest
