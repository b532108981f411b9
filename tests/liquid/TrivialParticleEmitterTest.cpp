// Emitters: the timing of their emissions, the emitted particle, the chain head that gates them by
// its pressure and is renewed after 121 emissions, the 17/18 split, and what holds them back.

#include "SimpleBodyScene.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

using namespace liquidtest;

// The first emitted particle is expected within 0.1 of this point on both axes.
constexpr math::v2 SPOUT{ 100.0f, 100.0f };
// This is a displacement per step, not per second: the emitted particle's prevPos must be SPOUT -
// VELOCITY, here (99, 100.5).
constexpr math::v2 VELOCITY{ 1.0f, -0.5f };

TEST( LiquidEmitter, EmitsInItsTwelfthStepThenEverySecondStepAndRenewsItsChainHead )
{
    // The run leaves 123 particles behind, the emitter's own and 122 emitted ones, so the array
    // needs room well beyond that.
    SimpleBodyScene liquid( 512 );
    SetRadius( TFP_WATER, 4.0f ); // the emitted water touches itself and keeps its life
    const auto emitter = liquid.manager->makeParticleEmitter( SPOUT, VELOCITY, TFP_WATER );
    EXPECT_EQ( emitter->countdown(), TrivialParticleEmitter::START_COUNTDOWN );
    EXPECT_EQ( emitter->chainHead(), TrivialSimpleBody::NO_INDEX );

    std::vector<int> emissionSteps;
    int firstHead = -1;
    // The loop ends as soon as the emitter holds another head. The bound of 260 leaves a small
    // margin over step 254, where that is due, so an emitter that keeps its head forever fails the
    // checks below and does not hang the test.
    for ( int step = 1; step <= 260 && ( firstHead < 0 || emitter->chainHead() == firstHead ); ++step )
    {
        // An emission is recognised by a rise of the number in use. A particle dying in the same
        // step would hide it, which is why the water has to keep its life here.
        const int before = liquid.inUse();
        liquid.steps( 1 );
        if ( liquid.inUse() == before )
            continue;
        emissionSteps.push_back( step );
        if ( emissionSteps.size() == 2 )
        {
            // Just the first particle of a chain is linked to the emitter; the followers carry no
            // ownerSlot.
            EXPECT_EQ( liquid.at( liquid.manager->count() - 1 ).ownerSlot, nullptr ) << "not a head";
        }
        if ( firstHead >= 0 )
            continue;
        // This part runs once, at the first emission, while the new particle is still the last one
        // in the array.
        firstHead = emitter->chainHead();
        ASSERT_EQ( firstHead, liquid.manager->count() - 1 );
        const TrivialFluidParticle& p = liquid.at( firstHead );
        EXPECT_EQ( p.type, TFP_WATER );
        EXPECT_LE( std::abs( p.pos.x - SPOUT.x ), 0.1f );
        EXPECT_LE( std::abs( p.pos.y - SPOUT.y ), 0.1f );
        EXPECT_TRUE( Same( p.prevPos, SPOUT - VELOCITY ) );
        EXPECT_EQ( p.temperature, 30.0f + float( TFP_WATER ) );
        EXPECT_EQ( p.nextTemperature, p.temperature );
        EXPECT_EQ( p.owner, nullptr );
        EXPECT_EQ( p.group, 0 );
        ASSERT_NE( p.ownerSlot, nullptr );
        // The link runs both ways: the emitter stores the head's index, and the head points back
        // at the place where that index is stored.
        EXPECT_EQ( *p.ownerSlot, firstHead );
    }
    // The range of five below would run past the end of a shorter vector, so this has to stop the
    // test.
    ASSERT_GE( emissionSteps.size(), 5u );
    EXPECT_EQ( std::vector<int>( emissionSteps.begin(), emissionSteps.begin() + 5 ),
               ( std::vector<int>{ 12, 14, 16, 18, 20 } ) );

    // The 122nd emission starts a new chain; the old head is left as plain liquid.
    EXPECT_EQ( emissionSteps.size(), 122u );
    // The first emission falls in step 12 and 121 more follow two steps apart: 12 + 242 = 254.
    EXPECT_EQ( emissionSteps.back(), 12 + 2 * 121 );
    // The count starts again with the new head already included.
    EXPECT_EQ( emitter->chainCount(), 1 );
    EXPECT_EQ( emitter->chainHead(), liquid.manager->count() - 1 );
    int heads = 0;
    // An old head that kept its slot would make this three.
    liquid.manager->forEachParticleInUse( [&]( const TrivialFluidParticle& p )
                                          { heads += p.ownerSlot != nullptr; } );
    EXPECT_EQ( heads, 2 ) << "the emitter's own particle and the new head";
}

TEST( LiquidEmitter, MaterialEighteenEmitsSeventeenAndEighteenAboutEqually )
{
    SimpleBodyScene liquid( 512 );
    const auto emitter = liquid.manager->makeParticleEmitter( SPOUT, VELOCITY, TFP_ROCK_B );
    // Eleven steps bring the emitter right up to its first emission, so in the loop the first step
    // emits and the second one idles.
    liquid.steps( 11 );
    int counts[TFP_TYPE_COUNT] = {};
    for ( int i = 0; i < 300; ++i )
    {
        liquid.steps( 1 );
        ++counts[liquid.at( liquid.manager->count() - 1 ).type];
        liquid.steps( 1 );
    }
    EXPECT_EQ( counts[TFP_ROCK_A] + counts[TFP_ROCK_B], 300 );
    // With an even split the mean is 150 and the standard deviation about 8.7, so a count of 110
    // lies more than four deviations away and a random failure is very unlikely.
    EXPECT_GT( counts[TFP_ROCK_A], 110 );
    EXPECT_GT( counts[TFP_ROCK_B], 110 );
}

// The chain head's radius bias over the factor reaching the threshold blocks the emitter, which
// tries again every step; once the head is removed, emission resumes with a new head.
TEST( LiquidEmitter, TheChainHeadsPressureGatesEmissionUntilTheHeadIsRemoved )
{
    // With the fixed bias of 3 a factor of 2 gives 3 / 2 = 1.5, which just reaches the threshold.
    // A factor of 0 switches the gate off.
    for ( const float factor : { 2.0f, 0.0f } )
    {
        SCOPED_TRACE( factor );
        SimpleBodyScene liquid;
        MaterialRecord& water = g_tfp_database[TFP_WATER];
        water.word[MaterialRecord::RADIUS_BIAS_FACTOR].f = factor;
        water.word[MaterialRecord::PRESSURE_THRES].f = 1.5f;
        water.word[MaterialRecord::FIXED_RADIUS_BIAS].f = 3.0f;
        auto emitter = liquid.manager->makeParticleEmitter( SPOUT, VELOCITY, TFP_WATER );
        liquid.steps( 12 );
        const int head = emitter->chainHead();
        ASSERT_NE( head, TrivialSimpleBody::NO_INDEX );
        // The flag is set after the first emission because the gate reads the head, and before
        // step 12 there is none.
        liquid.at( head ).flags |= TrivialFluidParticle::FLAG_FIXED; // its radius bias becomes 3
        const int before = liquid.inUse();
        liquid.steps( 6 );
        if ( factor == 0.0f )
        {
            // Steps 13 to 18 contain the emissions of steps 14, 16 and 18.
            EXPECT_EQ( liquid.inUse(), before + 3 ) << "no factor, no gate";
            continue;
        }
        EXPECT_EQ( liquid.inUse(), before );
        // A blocked emitter stays at 1 and does not start a new interval, so it can emit as soon
        // as the gate opens.
        EXPECT_EQ( emitter->countdown(), 1 );

        liquid.at( head ).flags |= TrivialFluidParticle::FLAG_REMOVE;
        // One step takes the head away and clears the emitter's index; the emission itself follows
        // in the next step.
        liquid.steps( 1 );
        EXPECT_EQ( emitter->chainHead(), TrivialSimpleBody::NO_INDEX );
        liquid.steps( 1 );
        ASSERT_NE( emitter->chainHead(), TrivialSimpleBody::NO_INDEX );
        EXPECT_EQ( liquid.at( emitter->chainHead() ).type, TFP_WATER );
        EXPECT_EQ( emitter->chainCount(), 1 );

        // Destroyed, the emitter lets its head go before it can be freed.
        const int newHead = emitter->chainHead();
        emitter->setFlags( TrivialObject::BODY_DESTROY );
        liquid.steps( 1 );
        EXPECT_EQ( emitter->chainHead(), TrivialSimpleBody::NO_INDEX );
        EXPECT_EQ( liquid.at( newHead ).ownerSlot, nullptr );
        // With the test's handle gone, the two steps run while the former head may still be in the
        // scene, so a slot left pointing into the emitter would matter here.
        emitter = nullptr;
        liquid.steps( 2 );
    }
}

TEST( LiquidEmitter, PauseSwitchAndFullArrayHoldItBack )
{
    enum Hold
    {
        PAUSED,
        SWITCHED_OFF,
        FULL
    };
    for ( const Hold hold : { PAUSED, SWITCHED_OFF, FULL } )
    {
        SCOPED_TRACE( hold );
        SimpleBodyScene liquid( 16 );
        const auto emitter = liquid.manager->makeParticleEmitter( SPOUT, VELOCITY, TFP_WATER );
        // Five of the twelve steps before the first emission are used up before the hold begins.
        liquid.steps( 5 );
        int spare = -1;
        if ( hold == PAUSED )
            liquid.manager->setPaused( true );
        else if ( hold == SWITCHED_OFF )
            emitter->setEmission( false );
        else
        {
            // The spare is added before the array is filled so that its index is known and one
            // place can be freed later. It lies far from the spout.
            spare = liquid.add( TFP_WATER, { 20.0f, 20.0f } );
            liquid.fill();
        }
        const int before = liquid.inUse();
        liquid.steps( 20 );
        EXPECT_EQ( liquid.inUse(), before );
        // A pause freezes the countdown, so it still reads -5 after 20 more steps. The other two
        // holds let it run on to 1, where it waits.
        EXPECT_EQ( emitter->countdown(), hold == PAUSED ? -5 : 1 );

        if ( hold == PAUSED )
            liquid.manager->setPaused( false );
        else if ( hold == SWITCHED_OFF )
            emitter->setEmission( true );
        else
            liquid.at( spare ).flags |= TrivialFluidParticle::FLAG_REMOVE;
        // After the pause the remaining 12 - 5 = 7 steps are still due. The others are ready at
        // once, but with a full array the first step is needed to carry out the removal.
        liquid.steps( hold == PAUSED ? 7 : 2 );
        EXPECT_NE( emitter->chainHead(), TrivialSimpleBody::NO_INDEX );
    }
}

} // namespace
