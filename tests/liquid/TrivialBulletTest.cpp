// Bullets and regulators: their conversions to water, the records of the bodies and contact states
// they touched, the one-list collision queries, and the regulator clearing the radius bias.

#include "SimpleBodyScene.h"
#include "liquid/LiquidContactRecords.h"
#include "liquid/TrivialFluidParticleState.h"
#include "liquid/TrivialRigidBody.h"

#include <gtest/gtest.h>

namespace
{

using namespace liquidtest;

// The material mask used by the bullet's rules and counts: material 1 is bit 0, so Bit( 9 ) is
// 0x100. The material must be from 1 to 32; 0 would shift by a negative amount.
constexpr uint32_t Bit( int material )
{
    return 1u << ( material - 1 );
}

TEST( LiquidBullet, ConvertingToWaterKeepsWaterAndIceAndConvertsTheRest )
{
    constexpr uint32_t B27 = STATE_BOILING;
    constexpr uint32_t B28 = STATE_GLOW;
    struct Case
    {
        int type;
        bool fixed;
        uint32_t heat;    // melt counter before
        uint32_t bits;    // bits 27 and 28 before
        int expectedType; // after
        uint32_t expectedHeat;
        uint32_t expectedBits;
    };
    // Ice stays ice, with bit 28 cleared and a melt counter of at least 1. With fixed set the
    // counter is also capped at 31 and bit 27 is set, so 0, 40 and 12 become 1, 31 and 12. Without
    // it 40 stays 40 and bit 27 is cleared.
    for ( const Case c : {
              Case{ TFP_ICE, true, 0, B28, TFP_ICE, 1, B27 },
              Case{ TFP_ICE, true, 40, 0, TFP_ICE, 31, B27 },
              Case{ TFP_ICE, true, 12, B27 | B28, TFP_ICE, 12, B27 },
              Case{ TFP_ICE, false, 0, B27 | B28, TFP_ICE, 1, 0 },
              Case{ TFP_ICE, false, 40, B27, TFP_ICE, 40, 0 },
          } )
    {
        SCOPED_TRACE( testing::Message() << "fixed " << c.fixed << " heat " << c.heat );
        TrivialFluidParticle p( TrivialFluidParticleType( c.type ), { 1.0f, 2.0f } );
        // The 5 in the low four bits is a marker, to show that the conversion changes only its own
        // fields of the packed state.
        p.state = STATE_HEAT.set( c.bits | 0x5u, c.heat );
        p.temperature = -7.0f;
        // The mask ~0u admits each material, so the outcome depends on the particle's type and on
        // fixed alone.
        TrivialBullet::ConvertToWater( p, { ~0u, TFP_WATER, c.fixed } );
        EXPECT_EQ( p.type, c.expectedType );
        EXPECT_EQ( STATE_HEAT.get( p.state ), c.expectedHeat );
        EXPECT_EQ( p.state & ( B27 | B28 ), c.expectedBits );
        EXPECT_EQ( p.state & 0xfu, 0x5u ); // other fields kept
        EXPECT_EQ( p.temperature, -7.0f );
        // The rule's fixed setting shows in the state bits and the counter; it does not become the
        // particle's own flag.
        EXPECT_FALSE( p.flags & TrivialFluidParticle::FLAG_FIXED );
    }
}

// Through the collision pass: water stays water with its freezing suspended, material 9 becomes water,
// and the move rule still follows a conversion.
TEST( LiquidBullet, TouchedFreeLiquidGetsTheRulesWithTheWaterConversions )
{
    SimpleBodyScene liquid;
    SimpleBodyScene::Touching( TFP_BODY_12, TFP_WATER );
    SimpleBodyScene::Touching( TFP_BODY_12, TFP_TYPE_9 );
    const auto bullet = liquid.manager->makeBullet( { 100.0f, 100.0f }, TFP_BODY_12, 0 );
    const int water = liquid.add( TFP_WATER, { 103.0f, 100.0f } );
    const int other9 = liquid.add( TFP_TYPE_9, { 97.0f, 100.0f } );
    // The flag and the temperature of 5 let the later checks tell water that was left as it was
    // from water that was made anew.
    liquid.at( water ).flags |= TrivialFluidParticle::FLAG_FIXED;
    liquid.at( water ).temperature = liquid.at( water ).nextTemperature = 5.0f;
    liquid.steps( 2 ); // the pair test of the second step finds the contacts

    // The rules are given once the contacts are known and take effect in the next step.
    bullet->convertFluid( Bit( TFP_WATER ) | Bit( TFP_TYPE_9 ), TFP_WATER, false );
    // Only material 9 is named here, although that particle is water by the end of the step. Its
    // displacement of 0.5 shows that the move still applied.
    bullet->moveFluid( Bit( TFP_TYPE_9 ), { 0.5f, 0.0f } );
    liquid.steps( 1 );

    const TrivialFluidParticle& w = liquid.at( water );
    EXPECT_EQ( w.type, TFP_WATER );
    EXPECT_EQ( STATE_FREEZE_HOLD.get( w.state ), 255u );
    EXPECT_TRUE( w.flags & TrivialFluidParticle::FLAG_FIXED );
    EXPECT_EQ( w.temperature, 5.0f );
    const TrivialFluidParticle& l = liquid.at( other9 );
    EXPECT_EQ( l.type, TFP_WATER );
    // A converted particle takes on a new temperature, while the water touched above keeps its 5.
    EXPECT_EQ( l.temperature, 30.0f + float( TFP_WATER ) );
    EXPECT_TRUE( Same( l.pos - l.prevPos, math::v2{ 0.5f, 0.0f } ) );
    EXPECT_EQ( bullet->getNumFluidParticles( Bit( TFP_WATER ) | Bit( TFP_TYPE_9 ) ), 2 );
}

// A bullet touching another body's particle and free ice: a body record (the other's id, its
// particle's velocity, its centre), then the ice contact state; the queries answer for any entry.
TEST( LiquidBullet, RecordsBodiesAndContactStatesInOneList )
{
    // With the flag set the ice contact state is not recorded, but the body record still is.
    for ( const bool noWallCheck : { false, true } )
    {
        SCOPED_TRACE( noWallCheck );
        SimpleBodyScene liquid;
        SimpleBodyScene::Touching( TFP_BODY_11, TFP_BODY_11 );
        SimpleBodyScene::Touching( TFP_BODY_11, TFP_ICE );
        // Raised so that the free particle is still ice when its contact is recorded.
        g_tfp_misc_param[TFP_ICE_MELT_TEMP].f = 1000.0f;
        const auto bullet = liquid.manager->makeBullet( { 100.0f, 100.0f }, TFP_BODY_11, 0 );
        const auto other = liquid.manager->makeBullet( { 110.0f, 100.0f }, TFP_BODY_11, 0 );
        liquid.add( TFP_ICE, { 97.0f, 100.0f } );
        bullet->setOwnerTag( 1 );
        other->setOwnerTag( 2 );
        if ( noWallCheck )
            bullet->setFlags( TrivialObject::BODY_NO_DIST_MAP_CHECK );
        // Before any step there are no records: the particle query gives -1 and the collision
        // query false.
        EXPECT_EQ( bullet->getNextCollidedParticle( -1 ), -1 );
        EXPECT_FALSE( bullet->firstCollision( 0 ) );
        liquid.steps( 1 );
        // The jump from x = 110 to 104 after the first step gives the particle its velocity of -6,
        // which the body record returns as the impulse.
        other->replace( { 104.0f, 100.0f } );
        liquid.steps( 2 );

        for ( const int entry : { -1, 0, 3 } )
            EXPECT_EQ( bullet->getNextCollidedParticle( entry ), 0 ) << entry;
        ASSERT_TRUE( bullet->firstCollision( 9 ) );
        EXPECT_EQ( bullet->getCollisionType(), other->uniqueId() );
        EXPECT_TRUE( Same( bullet->getCollisionImpulse(), math::v2{ -6.0f, 0.0f } ) );
        EXPECT_TRUE( Same( bullet->getCollisionPos(), math::v2{ 104.0f, 100.0f } ) );
        if ( !noWallCheck )
        {
            ASSERT_TRUE( bullet->nextCollision() );
            // Contact states are offset by CONTACT_STATE, where a body record gives the id of the
            // other body.
            EXPECT_EQ( bullet->getCollisionType(), CollisionInfo::CONTACT_STATE + CONTACT_CODE_ICE );
            EXPECT_EQ( bullet->getCollisionUserData(), 0 );
        }
        // Stepping past the last record returns false and leaves a type of 0.
        EXPECT_FALSE( bullet->nextCollision() );
        EXPECT_EQ( bullet->getCollisionType(), 0 );

        // The handle keeps the bullet alive after it is destroyed in the liquid, so it can still
        // be asked and must report no contact.
        bullet->setFlags( TrivialObject::BODY_DESTROY );
        liquid.steps( 1 );
        EXPECT_EQ( bullet->getNextCollidedParticle( 0 ), -1 );
    }
}

// A body out of the table may be freed before the next step uses the rule: it is never taken.
TEST( LiquidBullet, PushesTouchedLiquidOnlyIntoABodyInTheTable )
{
    for ( const bool inTable : { true, false } )
    {
        SCOPED_TRACE( inTable );
        SimpleBodyScene liquid;
        SimpleBodyScene::Touching( TFP_BODY_12, TFP_TYPE_9 );
        const auto bullet = liquid.manager->makeBullet( { 100.0f, 100.0f }, TFP_BODY_12, 0 );
        const int touched = liquid.add( TFP_TYPE_9, { 103.0f, 100.0f } );
        auto target = liquid.manager->makeEmptyBody( TFP_TYPE_9 );
        // The flag is set before the two steps, so the body has left the table by the time the
        // rule is given.
        if ( !inTable )
            target->setFlags( TrivialObject::BODY_DESTROY );
        liquid.steps( 2 );
        // The rule gets a plain pointer, which does not keep the target alive; the table has to
        // decide whether it may be used.
        bullet->pushFluidToBody( Bit( TFP_TYPE_9 ), target.get() );
        if ( !inTable )
            target = nullptr; // the script let go of it
        liquid.steps( 1 );
        // In the second pass target is null by now, so this expects the particle to have no owner.
        EXPECT_EQ( liquid.at( touched ).owner, target.get() );
        if ( inTable )
        {
            EXPECT_EQ( target->countParticles(), 1 );
        }
    }
}

// Both particles start with a bias of 3 and lie 3 units from their body, one at the regulator and
// one at an ordinary bullet. The second must stay above 2, so the 0 of the first comes from the
// regulator and not from the steps alone.
TEST( LiquidBullet, ARegulatorClearsTheRadiusBiasOfWhatItTouches )
{
    SimpleBodyScene liquid;
    SimpleBodyScene::Touching( TFP_BODY_11, TFP_WATER );
    const auto regulator = liquid.manager->makeParticleRegulator( { 100.0f, 100.0f } );
    const auto bullet = liquid.manager->makeBullet( { 100.0f, 150.0f }, TFP_BODY_11, 0 );
    const int near = liquid.add( TFP_WATER, { 103.0f, 100.0f } );
    const int control = liquid.add( TFP_WATER, { 103.0f, 150.0f } );
    liquid.at( near ).radiusBias = liquid.at( control ).radiusBias = 3.0f;
    liquid.steps( 3 );
    EXPECT_EQ( liquid.at( near ).radiusBias, 0.0f );
    EXPECT_GT( liquid.at( control ).radiusBias, 2.0f );
}

} // namespace
