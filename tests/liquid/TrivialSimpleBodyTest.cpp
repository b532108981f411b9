// The one-particle bodies' life: the manager's make and enable operations, the particle each links,
// leaving the table by destroy, return or melt, re-use, full arrays and tables, and Replace.

#include "SimpleBodyScene.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

using namespace liquidtest;

// Every kind is made and enabled at this one point, so ExpectLinked can check the positions
// without being told where the body should be.
constexpr math::v2 AT{ 100.0f, 100.0f };

// One row per way of making a body: how to make it, how to give it a new particle, and what the
// linked result must look like. The tests loop over the rows, so a new kind is covered by adding
// one.
struct Kind
{
    const char* name;
    // Yields a null handle when the particle array or the body table is full.
    std::function<common::StrongHandle<TrivialSimpleBody>( TrivialFluidManager& )> make;
    // Gives a destroyed body of this kind a new particle at AT.
    std::function<void( TrivialFluidManager&, TrivialSimpleBody& )> enable;
    // The material of the linked particle, which can differ from the body's own type: an absorber
    // made with TFP_TYPE_9 has a TFP_TYPE_9 particle, yet the body reports TFP_ABSORBER.
    int particleType;
    int group;
    // The material whose tabled temperature the particle starts with. For the absorber this is the
    // body's material and not the particle's.
    int temperatureOf;
    int bodyType;
    // The state expected after making and again after enabling; the regulator is the one row where
    // it is not zero.
    int interactorState;
};

// Built on first use and then shared. The downcasts in the enable functions hold only because a
// test passes a row's enable a body that came from the same row's make.
const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds{
        { "bullet", []( TrivialFluidManager& m ) { return m.makeBullet( AT, TFP_TYPE_9, 7 ); },
          []( TrivialFluidManager& m, TrivialSimpleBody& b )
          { m.enableBullet( static_cast<TrivialBullet&>( b ), AT, TFP_TYPE_9, 7 ); },
          TFP_TYPE_9, 7, TFP_TYPE_9, TFP_TYPE_9, 0 },
        { "emitter",
          []( TrivialFluidManager& m ) {
              return m.makeParticleEmitter( AT, { 1.0f, 0.0f }, TFP_TYPE_9 );
          },
          []( TrivialFluidManager& m, TrivialSimpleBody& b ) {
              m.enableParticleEmitter( static_cast<TrivialParticleEmitter&>( b ), AT, { 1.0f, 0.0f },
                                       TFP_TYPE_9 );
          },
          TFP_EMITTER, 0, TFP_EMITTER, TFP_EMITTER, 0 },
        { "absorber", []( TrivialFluidManager& m ) { return m.makeParticleAbsorber( AT, TFP_TYPE_9 ); },
          []( TrivialFluidManager& m, TrivialSimpleBody& b )
          { m.enableParticleAbsorber( static_cast<TrivialParticleAbsorber&>( b ), AT, TFP_TYPE_9 ); },
          TFP_TYPE_9, 0, TFP_ABSORBER, TFP_ABSORBER, 0 },
        { "regulator", []( TrivialFluidManager& m ) { return m.makeParticleRegulator( AT ); },
          []( TrivialFluidManager& m, TrivialSimpleBody& b )
          { m.enableParticleRegulator( static_cast<TrivialBullet&>( b ), AT ); },
          TFP_BODY_11, 0, TFP_BODY_11, TFP_BODY_11, 2 },
    };
    return kinds;
}

// Checks the link from both ends: the body knows its particle's index, and the particle names the
// body and points at the slot where that index is stored. A failed ASSERT leaves this helper only,
// and the calling test goes on.
void ExpectLinked( SimpleBodyScene& liquid, const TrivialSimpleBody& body, const Kind& kind )
{
    // Without a particle there is no valid index to look up, so the helper stops before reading
    // the array.
    ASSERT_NE( body.particleIndex(), TrivialSimpleBody::NO_INDEX );
    const TrivialFluidParticle& p = liquid.at( body.particleIndex() );
    EXPECT_EQ( p.type, kind.particleType );
    EXPECT_EQ( p.group, kind.group );
    // The scene's material table gives each type a temperature of 30 plus its number, so a
    // temperature taken from the wrong material shows up.
    EXPECT_EQ( p.temperature, 30.0f + float( kind.temperatureOf ) );
    EXPECT_EQ( p.nextTemperature, p.temperature );
    EXPECT_EQ( p.owner, &body );
    ASSERT_NE( p.ownerSlot, nullptr );
    // The slot must hold the current index, since it is the way from the particle back to the
    // body's record of it.
    EXPECT_EQ( *p.ownerSlot, body.particleIndex() );
    EXPECT_TRUE( Same( p.pos, AT ) );
    EXPECT_TRUE( Same( body.position(), AT ) );
    EXPECT_EQ( body.type(), kind.bodyType );
    EXPECT_EQ( body.getInteractorState(), kind.interactorState );
    EXPECT_TRUE( body.flags() & TrivialObject::BODY_ENABLED );
    EXPECT_GE( body.tableIndex(), 0 );
    EXPECT_EQ( body.countParticles(), 1 );
    // A body of one particle answers with that particle whatever position is asked for, even 5,
    // which is past its count of 1.
    EXPECT_EQ( body.particleIndexVirtual( 5 ), body.particleIndex() );
    EXPECT_TRUE( Same( body.centerOfGravity(), AT ) );
}

TEST( LiquidSimpleBodies, MakeAndEnableLinkOneNewParticleOfTheTabledMaterialAndEnterTheTable )
{
    for ( const Kind& kind : Kinds() )
    {
        SCOPED_TRACE( kind.name );
        SimpleBodyScene liquid;
        const auto body = kind.make( *liquid.manager );
        ASSERT_TRUE( body );
        EXPECT_EQ( liquid.manager->count(), 1 );
        EXPECT_EQ( liquid.manager->body( 0 ), body.get() );
        ExpectLinked( liquid, *body, kind );

        // A second enable of a linked body changes nothing.
        kind.enable( *liquid.manager, *body );
        body->enable();
        EXPECT_EQ( liquid.manager->count(), 1 );
        EXPECT_EQ( liquid.manager->bodyCount(), 1 );

        // Destroyed, the same object takes a new particle and is reset.
        body->setFlags( TrivialObject::BODY_DESTROY );
        // No row expects 1, so the later ExpectLinked fails for every kind unless enabling resets
        // the state.
        body->setInteractorState( 1 );
        // The flag is only a request; the step is what removes the body and its particle. Enabling
        // before it would find the body still linked and do nothing.
        liquid.steps( 1 );
        EXPECT_EQ( liquid.inUse(), 0 );
        kind.enable( *liquid.manager, *body );
        EXPECT_EQ( liquid.inUse(), 1 );
        ExpectLinked( liquid, *body, kind );

        // A body of another liquid is not linked to this one's particles.
        SimpleBodyScene other;
        const auto stranger = kind.make( *other.manager );
        // The stranger is taken out of its own liquid first. Otherwise the refusal could be put
        // down to its still having a particle instead of to its belonging elsewhere.
        stranger->setFlags( TrivialObject::BODY_DESTROY );
        other.steps( 1 );
        kind.enable( *liquid.manager, *stranger );
        EXPECT_EQ( liquid.inUse(), 1 );
        EXPECT_EQ( stranger->tableIndex(), -1 );
    }
}

// The body's own enable knows only the body's type, so the absorber returns with a TFP_ABSORBER
// particle, where the manager's enable would use the TFP_TYPE_9 passed to it. The position is the
// one the body last had.
TEST( LiquidSimpleBodies, TheirOwnEnableMakesAParticleOfTheBodyMaterial )
{
    SimpleBodyScene liquid;
    const auto absorber = liquid.manager->makeParticleAbsorber( AT, TFP_TYPE_9 );
    absorber->setFlags( TrivialObject::BODY_DESTROY );
    liquid.steps( 1 );
    absorber->enable();
    ASSERT_EQ( liquid.inUse(), 1 );
    const TrivialFluidParticle& p = liquid.at( absorber->particleIndex() );
    EXPECT_EQ( p.type, TFP_ABSORBER );
    EXPECT_EQ( p.owner, absorber.get() );
    EXPECT_EQ( absorber->tableIndex(), 0 );
    EXPECT_TRUE( Same( absorber->position(), AT ) );
}

// Destroy removes the particle; return and melt leave it as free liquid, unless its material
// exists only inside bodies. Either way no particle names the body once it is out of the table,
// and leaving again is harmless.
TEST( LiquidSimpleBodies, LeavingTheTableLetsTheParticleGo )
{
    for ( const Kind& kind : Kinds() )
        for ( const uint32_t request :
              { TrivialObject::BODY_DESTROY, TrivialObject::BODY_RETURN, TrivialObject::BODY_MELT } )
        {
            SCOPED_TRACE( std::string( kind.name ) + " request " + std::to_string( request ) );
            SimpleBodyScene liquid;
            auto body = kind.make( *liquid.manager );
            liquid.steps( 1 );
            // Cleared by hand so that finding the flag set again further down can only come from
            // the body letting the particle go.
            liquid.at( body->particleIndex() ).flags &= ~TrivialFluidParticle::FLAG_NEW;
            // A move is requested along with the departure. It must not outlive the body's stay in
            // the table, which is why all flags are expected to be zero afterwards.
            body->setFlags( request | TrivialObject::BODY_REPLACE );
            liquid.steps( 1 );

            EXPECT_EQ( body->tableIndex(), -1 );
            EXPECT_EQ( body->particleIndex(), TrivialSimpleBody::NO_INDEX );
            EXPECT_EQ( body->flags(), 0u );
            // The materials from TFP_EMITTER upwards are those that cannot exist as free liquid.
            // The emitter's particle is thus removed under all three requests, while a kept one
            // needs both a request other than destroy and a lower material.
            const bool kept = request != TrivialObject::BODY_DESTROY && kind.particleType < TFP_EMITTER;
            ASSERT_EQ( liquid.inUse(), kept ? 1 : 0 );
            if ( kept )
            {
                EXPECT_EQ( liquid.at( 0 ).owner, nullptr );
                EXPECT_EQ( liquid.at( 0 ).ownerSlot, nullptr );
                EXPECT_EQ( liquid.at( 0 ).type, kind.particleType );
                EXPECT_TRUE( liquid.at( 0 ).flags & TrivialFluidParticle::FLAG_NEW );
            }

            // The body has no particle any more, so these three calls must neither touch the
            // particle left behind nor remove it.
            body->destroy();
            body->returnParticles();
            body->melt();
            EXPECT_EQ( liquid.inUse(), kept ? 1 : 0 );
            body = nullptr; // freed: the liquid must not reach it any more
            // Adding a particle and stepping makes the liquid work through its arrays again, which
            // would bring out a leftover pointer to the freed body. The count has to rise by
            // exactly this one particle.
            liquid.add( TFP_TYPE_9 );
            liquid.steps( 2 );
            EXPECT_EQ( liquid.inUse(), kept ? 2 : 1 );
        }
}

// The two limits are tested apart: first a full particle array with an empty body table, then a
// full body table with no particles at all.
TEST( LiquidSimpleBodies, AFullArrayOrTableMakesNothingAndEnablesNothing )
{
    for ( const Kind& kind : Kinds() )
    {
        SCOPED_TRACE( kind.name );
        SimpleBodyScene liquid( 8 );
        // Made and destroyed before the array is filled, since no body could be made afterwards.
        // It then stands ready to be enabled, and only the lack of room stops it.
        const auto waiting = kind.make( *liquid.manager );
        waiting->setFlags( TrivialObject::BODY_DESTROY );
        liquid.steps( 1 );
        liquid.fill();

        const int32_t nextId = TrivialObject::s_next_unique_id;
        EXPECT_FALSE( kind.make( *liquid.manager ) );
        // An unchanged counter shows that the lack of room is noticed before any object is
        // constructed, not by making one and throwing it away.
        EXPECT_EQ( TrivialObject::s_next_unique_id, nextId );
        kind.enable( *liquid.manager, *waiting );
        waiting->enable();
        EXPECT_EQ( waiting->tableIndex(), -1 );
        EXPECT_EQ( waiting->particleIndex(), TrivialSimpleBody::NO_INDEX );
        EXPECT_EQ( liquid.manager->count(), liquid.manager->capacity() );
        EXPECT_EQ( liquid.manager->bodyCount(), 0 );
    }

    SimpleBodyScene liquid;
    // These bodies take up table entries without particles, so the array still has room and the
    // table alone causes the refusal.
    while ( liquid.manager->bodyCount() < TrivialFluidManager::BODY_CAPACITY )
        liquid.body();
    for ( const Kind& kind : Kinds() )
        EXPECT_FALSE( kind.make( *liquid.manager ) ) << kind.name;
    // A refused make must not leave behind a particle that it took before finding the table full.
    EXPECT_EQ( liquid.manager->count(), 0 );
}

TEST( LiquidSimpleBodies, MaterialsOutsideTheTableMakeAndEnableNothing )
{
    SimpleBodyScene liquid;
    const auto bullet = liquid.manager->makeBullet( AT, TFP_TYPE_9, 0 );
    const auto emitter = liquid.manager->makeParticleEmitter( AT, {}, TFP_WATER );
    const auto absorber = liquid.manager->makeParticleAbsorber( AT, TFP_ABSORBER );
    // All three are unlinked first, so a refused enable below is due to the material and not to a
    // particle the body still has. The list type is spelled out because the three pointers have
    // different types.
    for ( TrivialSimpleBody* body :
          std::initializer_list<TrivialSimpleBody*>{ bullet.get(), emitter.get(), absorber.get() } )
        body->setFlags( TrivialObject::BODY_DESTROY );
    liquid.steps( 1 );
    // The values just outside both ends of the material table, so a check of one bound alone would
    // let the other through.
    for ( const auto bad : { TrivialFluidParticleType( -1 ), TFP_TYPE_COUNT } )
    {
        EXPECT_FALSE( liquid.manager->makeBullet( AT, bad, 0 ) );
        EXPECT_FALSE( liquid.manager->makeParticleEmitter( AT, {}, bad ) );
        EXPECT_FALSE( liquid.manager->makeParticleAbsorber( AT, bad ) );
        liquid.manager->enableBullet( *bullet, AT, bad, 0 );
        liquid.manager->enableParticleEmitter( *emitter, AT, {}, bad );
        liquid.manager->enableParticleAbsorber( *absorber, AT, bad );
    }
    EXPECT_EQ( liquid.inUse(), 0 );
    EXPECT_EQ( liquid.manager->bodyCount(), 0 );
    // A refused enable must leave the body as it was; the bad material may not be stored before it
    // is checked.
    EXPECT_EQ( bullet->type(), TFP_TYPE_9 );
    EXPECT_EQ( emitter->emitType(), TFP_WATER );
}

// The step moves the particle to the new place but sets its previous position to the old one, so
// the difference acts as its velocity: from (100, 100) to (120, 90) that is (20, -10).
TEST( LiquidSimpleBodies, ReplaceTeleportsTheParticleWithTheJumpAsVelocityAndOnlyReplaceMovesTheBody )
{
    SimpleBodyScene liquid;
    const auto bullet = liquid.manager->makeBullet( AT, TFP_TYPE_9, 0 );
    liquid.steps( 1 );
    bullet->replace( { 120.0f, 90.0f } );
    liquid.steps( 1 );
    const TrivialFluidParticle& p = liquid.at( bullet->particleIndex() );
    EXPECT_TRUE( Same( p.pos, math::v2{ 120.0f, 90.0f } ) );
    EXPECT_TRUE( Same( p.prevPos, AT ) );
    EXPECT_TRUE( Same( bullet->position(), math::v2{ 120.0f, 90.0f } ) );
    EXPECT_FALSE( bullet->flags() & TrivialObject::BODY_REPLACE );

    liquid.at( bullet->particleIndex() ).pos = { 130.0f, 95.0f }; // drifting with the liquid
    liquid.steps( 1 );
    // The body's position follows replace alone. The particle was pushed to (130, 95), yet the
    // body still reports (120, 90), and particlePos gives the body's position as well, not the
    // drifting one.
    EXPECT_TRUE( Same( bullet->position(), math::v2{ 120.0f, 90.0f } ) );
    EXPECT_TRUE( Same( bullet->particlePos( 0 ), bullet->position() ) );

    // Without a particle, Replace is only stored.
    bullet->setFlags( TrivialObject::BODY_DESTROY );
    liquid.steps( 1 );
    bullet->replace( { 10.0f, 10.0f } );
    // Called by hand, because the body has left the table. It must cope with having no particle
    // and may not make a new one.
    bullet->update();
    EXPECT_TRUE( Same( bullet->position(), math::v2{ 10.0f, 10.0f } ) );
    EXPECT_EQ( liquid.inUse(), 0 );
}

} // namespace
