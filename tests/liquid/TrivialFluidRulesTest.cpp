// The fluid rules a body applies to free liquid touching it: statistics, kill, convert, move and
// push in that order, their per-step lifetime, and the queries scripts read after a step.

#include "liquid/TrivialFluidRules.h"
#include "LiquidManagerFixture.h"
#include "liquid/TrivialRigidBody.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace liquidtest;

// The bit of a material in a rule mask: material 1 is bit 0, material 22 is bit 21. The argument
// must be from 1 to 32, because 0 would shift by -1, which is undefined.
constexpr uint32_t Mask( int material )
{
    return 1u << ( material - 1 );
}

// A push target that records the particles pushed into it.
class PushTarget : public TrivialRigidBody
{
public:
    PushTarget() : TrivialRigidBody( nullptr ) {}
    void update() override {}
    void destroy() override {}
    int32_t countParticles() const override { return 0; }
    // Only notes the index. The particle itself stays as it was, so the tests see what the rules
    // alone did to it.
    void pushBack( int32_t particleIndex ) override { pushed.push_back( particleIndex ); }

    std::vector<int32_t> pushed;
};

// A rule set applied by hand to particles of a real manager. The member order matters: weak is
// built from liquid.
struct FluidRules : ::testing::Test
{
    // Runs after the members are built, so the ice temperature is written after any set-up that
    // liquid does.
    FluidRules() { g_tfp_database[TFP_ICE].word[MaterialRecord::INITIAL_TEMPERATURE].f = -5.0f; }

    // A free particle of material moving by velocity per step.
    int add( int material, math::v2 velocity = { 0.0f, 0.0f } )
    {
        const int i = liquid.add( material );
        // The velocity of a particle is pos - prevPos, so it is set by moving the previous
        // position back.
        liquid.at( i ).prevPos = liquid.at( i ).pos - velocity;
        return i;
    }
    // Stands for one contact with the body: each call applies the whole rule set once.
    void touch( int i ) { rules.apply( liquid.at( i ), i, weak ); }

    LiquidManagerFixture liquid;
    common::WeakHandle<TrivialFluidManager> weak{ liquid.manager.get() };
    TrivialFluidRules rules;
    PushTarget target;
};

TEST_F( FluidRules, KillStopsTheRulesAndTheFirstMatchingConversionWins )
{
    rules.killFluid( Mask( TFP_WATER ), { 0.0f, 0.0f, 0.0f, 0.0f } );
    // The masks overlap on purpose. Water matches kill, convert, move and push, so each rule that
    // leaves it alone shows that the kill ended the chain. Magma matches two conversions.
    rules.convertFluid( Mask( TFP_WATER ) | Mask( TFP_MAGMA ), TFP_ICE, true );
    rules.convertFluid( Mask( TFP_MAGMA ), TFP_TYPE_5, false );
    rules.moveFluid( Mask( TFP_WATER ) | Mask( TFP_MAGMA ), { 2.0f, 0.0f } );
    rules.pushFluidToBody( Mask( TFP_WATER ) | Mask( TFP_MAGMA ), &target );

    const int water = add( TFP_WATER, { 1.0f, 0.0f } );
    touch( water );
    touch( water ); // already marked: not killed twice
    EXPECT_TRUE( liquid.at( water ).flags & TrivialFluidParticle::FLAG_REMOVE );
    EXPECT_EQ( liquid.at( water ).type, TFP_WATER );
    EXPECT_EQ( liquid.at( water ).prevPos.x, liquid.at( water ).pos.x - 1.0f ); // not moved
    EXPECT_EQ( rules.killFluidCounter(), 1 );
    // Statistics come before the kill and count touches, so the particle already marked counts
    // again: 2 touches, 1 kill.
    EXPECT_EQ( rules.getNumFluidParticles( Mask( TFP_WATER ) ), 2 );

    const int magma = add( TFP_MAGMA, { 1.0f, 1.0f } );
    touch( magma );
    const TrivialFluidParticle& p = liquid.at( magma );
    EXPECT_EQ( p.type, TFP_ICE ); // the first rule, fixed, at the ice's initial temperature
    EXPECT_TRUE( p.flags & TrivialFluidParticle::FLAG_FIXED );
    EXPECT_EQ( p.temperature, -5.0f );
    EXPECT_EQ( p.nextTemperature, -5.0f );
    // The rule replaces the velocity rather than adding to it: (1, 1) becomes (2, 0), where a sum
    // would be (3, 1).
    EXPECT_EQ( p.pos.x - p.prevPos.x, 2.0f ); // then moved
    EXPECT_EQ( p.pos.y - p.prevPos.y, 0.0f );
    EXPECT_EQ( target.pushed, ( std::vector<int32_t>{ magma } ) ); // then pushed
    EXPECT_FALSE( p.flags & TrivialFluidParticle::FLAG_NEW );
}

TEST_F( FluidRules, AnUnfixedConversionFreesTheParticleAndPushSkipsRemovedOrOwnParticles )
{
    rules.convertFluid( Mask( TFP_ICE ), TFP_WATER, false );
    // The push names ice, but the conversion above has turned the particle to water by then. It is
    // still pushed, as the material is looked up once, before the conversion.
    rules.pushFluidToBody( Mask( TFP_ICE ), &target );
    const int ice = add( TFP_ICE );
    liquid.at( ice ).flags |= TrivialFluidParticle::FLAG_FIXED;
    touch( ice );
    EXPECT_EQ( liquid.at( ice ).type, TFP_WATER );
    EXPECT_FALSE( liquid.at( ice ).flags & TrivialFluidParticle::FLAG_FIXED );
    EXPECT_EQ( target.pushed, ( std::vector<int32_t>{ ice } ) ); // the rules follow the material it had

    const int removed = add( TFP_ICE );
    liquid.at( removed ).flags |= TrivialFluidParticle::FLAG_REMOVE;
    const int owned = add( TFP_ICE );
    liquid.at( owned ).owner = &target;
    touch( removed );
    touch( owned );
    // Still the one push from before: the removed ice and the ice that the target already owns
    // both match the mask and are passed over.
    EXPECT_EQ( target.pushed.size(), 1u );
}

TEST_F( FluidRules, MaterialMasksSkipMaterialZeroAndBitsBeyondTheLastMaterial )
{
    // All 32 bits set, yet material 0 has no bit of its own, so even this mask can't reach it.
    rules.killFluid( ~0u, { 0.0f, 0.0f, 0.0f, 0.0f } );
    const int none = add( TFP_TYPE_0, { 1.0f, 0.0f } );
    touch( none );
    EXPECT_FALSE( liquid.at( none ).flags & TrivialFluidParticle::FLAG_REMOVE );
    EXPECT_EQ( rules.getNumFluidParticles( ~0u ), 0 );

    const int carrier = add( TFP_ROCK_CARRIER, { 4.0f, 0.0f } ); // material 22, bit 21
    touch( carrier );
    EXPECT_TRUE( liquid.at( carrier ).flags & TrivialFluidParticle::FLAG_REMOVE );
    // The mean velocity is read after endStep(), while the counts in the first test are read
    // without it.
    rules.endStep();
    // Bits 22 to 31 name no material, so they do not dilute the mean.
    EXPECT_EQ( rules.getFluidVel( Mask( TFP_ROCK_CARRIER ) | 0xffc00000u ).x, 4.0f );
}

TEST_F( FluidRules, MoveStoresEveryVelocityButOnlyANonZeroOneMoves )
{
    rules.moveFluid( 0, { 3.0f, 0.0f } ); // mask 0: nothing at all
    EXPECT_EQ( rules.stat( TFP_WATER ).moveVelocity.x, 0.0f );

    rules.moveFluid( Mask( TFP_WATER ), { 3.0f, 0.0f } );
    // Overwrites the 3 stored by the call before, so the last call decides.
    rules.moveFluid( Mask( TFP_WATER ), { 0.0f, 0.0f } );
    EXPECT_EQ( rules.stat( TFP_WATER ).moveVelocity.x, 0.0f );
    const int water = add( TFP_WATER, { 1.0f, 0.0f } );
    touch( water );
    // The water keeps its own velocity of 1: a zero rule is stored but not applied, so it can't be
    // used to bring liquid to rest.
    EXPECT_EQ( liquid.at( water ).pos.x - liquid.at( water ).prevPos.x, 1.0f );
}

TEST_F( FluidRules, StatisticsDescribeTheLastStepAndRulesLastOneStep )
{
    rules.moveFluid( Mask( TFP_LAVA ), { 0.0f, 5.0f } );
    rules.killFluid( Mask( TFP_MAGMA ), { 0.0f, 0.0f, 0.0f, 0.0f } );
    rules.convertFluid( Mask( TFP_WATER ), TFP_ICE, false );
    rules.pushFluidToBody( Mask( TFP_WATER ), &target );
    // Rules set before beginStep() hold for the step it opens. They are gone once endStep() and
    // the next beginStep() have run.
    rules.beginStep();
    touch( add( TFP_WATER, { 2.0f, 0.0f } ) ); // converted to ice, then pushed
    touch( add( TFP_LAVA, { 4.0f, 2.0f } ) );
    touch( add( TFP_LAVA, { 2.0f, 2.0f } ) );
    touch( add( TFP_MAGMA ) );
    rules.endStep();

    // One water and two lava. The water counts under the material it had when touched, not as the
    // ice it became.
    EXPECT_EQ( rules.getNumFluidParticles( Mask( TFP_WATER ) | Mask( TFP_LAVA ) ), 3 );
    // (4 + 2) / 2 = 3. The y mean below stays at 2 although the move rule gives the lava 5,
    // because statistics are taken before the move.
    EXPECT_EQ( rules.getFluidVel( Mask( TFP_LAVA ) ).x, 3.0f ); // the mean
    EXPECT_EQ( rules.getFluidVel( Mask( TFP_LAVA ) ).y, 2.0f );
    // An untouched material counts with (0, 0): half the lava's mean.
    EXPECT_EQ( rules.getFluidVel( Mask( TFP_LAVA ) | Mask( TFP_ICE ) ).x, 1.5f );
    EXPECT_EQ( rules.getFluidVel( 0 ).x, 0.0f );
    EXPECT_EQ( rules.getNumFluidParticles( 0 ), 0 );
    EXPECT_EQ( rules.killFluidCounter(), 1 );
    EXPECT_EQ( target.pushed.size(), 1u );

    // The next step: statistics and counter restart, the rules are gone, the move velocity stays.
    rules.beginStep();
    EXPECT_EQ( rules.getNumFluidParticles( ~0u ), 0 );
    EXPECT_EQ( rules.killFluidCounter(), 0 );
    // The stored velocity outlives its rule without acting: the lava touched below keeps a y
    // velocity of 0.
    EXPECT_EQ( rules.stat( TFP_LAVA ).moveVelocity.y, 5.0f );
    const int water = add( TFP_WATER );
    const int lava = add( TFP_LAVA, { 1.0f, 0.0f } );
    const int magma = add( TFP_MAGMA );
    for ( const int i : { water, lava, magma } )
        touch( i );
    EXPECT_EQ( liquid.at( water ).type, TFP_WATER );
    EXPECT_EQ( liquid.at( lava ).pos.y - liquid.at( lava ).prevPos.y, 0.0f );
    EXPECT_FALSE( liquid.at( magma ).flags & TrivialFluidParticle::FLAG_REMOVE );
    EXPECT_EQ( target.pushed.size(), 1u );
}

TEST_F( FluidRules, AFifthConversionAndOneToNoMaterialAreIgnored )
{
    // Four conversions fill the table, so the one for magma after them finds no room and the magma
    // stays magma.
    for ( int material : { 4, 5, 6, 9 } )
        rules.convertFluid( Mask( material ), TFP_WATER, false );
    rules.convertFluid( Mask( TFP_MAGMA ), TFP_WATER, false );
    rules.convertFluid( Mask( TFP_LAVA ), TrivialFluidParticleType( TFP_TYPE_COUNT ), false );
    const int magma = add( TFP_MAGMA );
    touch( magma );
    EXPECT_EQ( liquid.at( magma ).type, TFP_MAGMA );
}

} // namespace
