// The manager's body table: bounded entry, the update loop that serves destroy, return and melt
// requests with swap-removal, and the collision pass that hands reported pairs to the bodies.

#include "LiquidManagerFixture.h"
#include "liquid/TrivialFluidParticleState.h"

#include <gtest/gtest.h>

namespace
{

using namespace liquidtest;

// Entry can fail for two reasons, a full table or a body that is already in one, and the caller
// learns of it only through the returned bool.
TEST( LiquidManagerBodies, TableRefusesTheBodyPastItsCapacityAndBodiesAlreadyEntered )
{
    LiquidManagerFixture liquid;
    // The handle made here is gone after each pass, so the table has to hold its own reference for
    // body( 3 ) to be usable further down.
    for ( int i = 0; i < TrivialFluidManager::BODY_CAPACITY; ++i )
        ASSERT_TRUE( liquid.manager->addRigidBody(
            common::StrongHandle<TrivialObject>( new liquidtest::TestBody() ) ) )
            << i;
    const common::StrongHandle<TrivialObject> extra( new liquidtest::TestBody() );
    EXPECT_FALSE( liquid.manager->addRigidBody( extra ) );
    // A refused body must keep -1; an index left behind would make it look like a table member.
    EXPECT_EQ( extra->tableIndex(), -1 );
    EXPECT_EQ( liquid.manager->bodyCount(), TrivialFluidManager::BODY_CAPACITY );

    // The second manager is empty, so space cannot be the reason for refusing: a body belongs to
    // at most one table at a time, even across managers.
    LiquidManagerFixture other;
    EXPECT_FALSE(
        other.manager->addRigidBody( common::StrongHandle<TrivialObject>( liquid.manager->body( 3 ) ) ) );
}

// When a body asks for several things at once, one request is served: destroy comes before return,
// and return before melt. The body then leaves the table whichever it was.
TEST( LiquidManagerBodies, RequestsAreServedInOrderAndTheMovedBodyIsUpdatedInTheSamePass )
{
    struct Case
    {
        uint32_t request;
        int destroys, returns, melts;
    };
    for ( const Case c :
          { Case{ TrivialObject::BODY_DESTROY | TrivialObject::BODY_RETURN | TrivialObject::BODY_MELT, 1, 0,
                  0 },
            Case{ TrivialObject::BODY_RETURN | TrivialObject::BODY_MELT, 0, 1, 0 },
            Case{ TrivialObject::BODY_MELT, 0, 0, 1 } } )
    {
        LiquidManagerFixture liquid;
        const auto first = liquid.body();
        // The leaving body sits at index 1 of 3, so its removal has to move the last body from
        // index 2 into the gap.
        const auto leaving = liquid.body();
        const auto last = liquid.body();
        leaving->requestOnUpdate = c.request;

        liquid.manager->updateBodies();
        EXPECT_EQ( leaving->destroys, c.destroys );
        EXPECT_EQ( leaving->returns, c.returns );
        EXPECT_EQ( leaving->melts, c.melts );
        EXPECT_EQ( leaving->tableIndex(), -1 );
        EXPECT_EQ( liquid.manager->bodyCount(), 2 );
        EXPECT_EQ( liquid.manager->body( 1 ), last.get() );
        // The moved body's own index must follow it to 1, or a later removal would act on the
        // wrong slot.
        EXPECT_EQ( last->tableIndex(), 1 );
        EXPECT_EQ( first->updates, 1 );
        // Exactly one update is the point here. If the loop stepped on after the swap, last would
        // get 0 updates; if it also went on to the old index 2, it could get 2.
        EXPECT_EQ( last->updates, 1 );
    }

    // Here the body moved into the gap wants to leave too. Once slot 0 is emptied and refilled,
    // the same slot has to be looked at again, until the count reaches 0 within a single pass.
    LiquidManagerFixture liquid;
    const auto a = liquid.body();
    const auto b = liquid.body();
    a->requestOnUpdate = TrivialObject::BODY_DESTROY;
    b->requestOnUpdate = TrivialObject::BODY_DESTROY;
    liquid.manager->updateBodies();
    EXPECT_EQ( a->destroys + b->destroys, 2 );
    EXPECT_EQ( liquid.manager->bodyCount(), 0 );
}

// A pair of owned body particles (material 11) reported in cell 0.
struct BodyPair
{
    // Both particles are added before commit(), and the tests report pairs only after it. The tags
    // are parameters because they decide which body is notified.
    BodyPair( uint32_t tagA, uint32_t tagB ) : a( liquid.body( tagA ) ), b( liquid.body( tagB ) )
    {
        pa = liquid.addOwned( TFP_BODY_11, a.get() );
        pb = liquid.addOwned( TFP_BODY_11, b.get() );
        liquid.commit();
    }

    // Must stay the first member: members are initialized in declaration order, and a and b are
    // made by calling liquid.body().
    LiquidManagerFixture liquid;
    common::StrongHandle<TestBody> a;
    common::StrongHandle<TestBody> b;
    int pa = 0;
    int pb = 0;
};

// A body hears of a contact when the other body's tag is not 0 and differs from its own. With 1/2
// both hear, with 3/3 neither does, and with 0/5 only the body tagged 0 hears, because its partner
// has a tag and it has none.
TEST( LiquidManagerCollisions, OneNotificationPerBodyPairAndStepAndTagsDecideWhoHears )
{
    struct Case
    {
        uint32_t tagA, tagB;
        size_t heardByA, heardByB;
    };
    for ( const Case c : { Case{ 1, 2, 1, 1 }, Case{ 3, 3, 0, 0 }, Case{ 0, 5, 1, 0 }, Case{ 0, 0, 0, 0 } } )
    {
        BodyPair pair( c.tagA, c.tagB );
        // Three reports of one pair stand for many touching particles; they must still lead to a
        // single notification in the step.
        for ( int i = 0; i < 3; ++i )
            pair.liquid.report( pair.pa, pair.pb );
        pair.liquid.manager->processCollisions();
        EXPECT_EQ( pair.a->collided.size(), c.heardByA ) << c.tagA << "/" << c.tagB;
        EXPECT_EQ( pair.b->collided.size(), c.heardByB ) << c.tagA << "/" << c.tagB;
        // The pass empties the cell's pair list, so old contacts are not handled again in the next
        // step.
        EXPECT_EQ( pair.liquid.manager->grid().pairCount( 0 ), 0 );
        if ( c.heardByA > 0 )
        {
            EXPECT_EQ( pair.a->collided[0].ownIndex, pair.pa );
            EXPECT_EQ( pair.a->collided[0].otherIndex, pair.pb );
            EXPECT_EQ( pair.a->collided[0].otherOwner, pair.b.get() );
        }

        // The next step hears of the pair again.
        pair.liquid.report( pair.pb, pair.pa );
        pair.liquid.manager->processCollisions();
        // The pair is reported in reverse order this time and still counts for the same two
        // bodies. The total goes from 1 to 2, so the rule of one notification holds per pass and
        // is forgotten between passes.
        EXPECT_EQ( pair.a->collided.size(), 2 * c.heardByA );
    }
}

// State 1 raises a rock particle to at least 40 degrees: 20 becomes 40, 50 stays 50, and water is
// left alone. State 2 sets the radius bias to 0. In the last case both tags are 1, so state 2
// changes nothing.
TEST( LiquidManagerCollisions, InteractorStatesActOnTheOtherParticleUnlessTheTagsMatch )
{
    struct Case
    {
        uint32_t tagB;
        int32_t state;
        int otherType;
        float otherTemperature;
        float expectTemperature;
        float expectBias;
    };
    for ( const Case c :
          { Case{ 2, 1, TFP_ROCK_A, 20.0f, 40.0f, 3.0f }, Case{ 2, 1, TFP_ROCK_B, 50.0f, 50.0f, 3.0f },
            Case{ 2, 1, TFP_WATER, 20.0f, 20.0f, 3.0f }, Case{ 2, 2, TFP_ROCK_A, 20.0f, 20.0f, 0.0f },
            Case{ 1, 2, TFP_ROCK_A, 20.0f, 20.0f, 3.0f } } )
    {
        BodyPair pair( 1, c.tagB );
        pair.a->setInteractorState( c.state );
        // The flag silences the callback of b only. Its particle is still heated or has its bias
        // cleared, so the flag must not make the pass drop the whole pair.
        pair.b->setFlags( TrivialObject::BODY_NO_COLLISION );
        // The particle is rewritten in place after the commit and still belongs to b; only its
        // type and values vary from case to case.
        TrivialFluidParticle& other = pair.liquid.at( pair.pb );
        other.type = c.otherType;
        other.temperature = c.otherTemperature;
        // Starts away from 0 so that clearing it by state 2 can be told apart from leaving it
        // alone.
        other.radiusBias = 3.0f;
        pair.liquid.report( pair.pa, pair.pb );
        pair.liquid.manager->processCollisions();
        EXPECT_EQ( other.temperature, c.expectTemperature ) << c.state << " " << c.otherType;
        EXPECT_EQ( other.radiusBias, c.expectBias ) << c.state << " " << c.otherType;
        EXPECT_TRUE( pair.b->collided.empty() ); // BODY_NO_COLLISION
    }
}

// A body tagged 0 is notified by free liquid, although the tag rule for two bodies would keep it
// silent towards a partner tagged 0. Free particles have no owner whose tag could be compared.
TEST( LiquidManagerCollisions, FreeLiquidTouchingABodyNotifiesItAndOwnersOutsideTheTableAreSkipped )
{
    LiquidManagerFixture liquid;
    const auto body = liquid.body( 0 );
    const int owned = liquid.addOwned( TFP_BODY_12, body.get() );
    const int free = liquid.add( TFP_WATER );
    liquidtest::TestBody stray; // never entered in a table
    const int strayOwned = liquid.addOwned( TFP_BODY_12, &stray );
    liquid.commit();

    liquid.report( free, owned );
    liquid.report( owned, strayOwned );
    liquid.manager->processCollisions();
    // One entry, from the free water. The pair with the stray owner must be dropped for both
    // sides, so body does not hear of it either.
    ASSERT_EQ( body->collided.size(), 1u );
    EXPECT_EQ( body->collided[0].otherIndex, free );
    EXPECT_EQ( body->collided[0].otherOwner, nullptr );
    EXPECT_TRUE( stray.collided.empty() );
}

// Pairs carry the indices particles had when they were reported. Before use, each is translated
// through forward, where -1 marks a removed particle and another value gives its new index.
TEST( LiquidManagerCollisions, PairsAreMappedThroughForwardAndRemovedParticlesSkipped )
{
    LiquidManagerFixture liquid;
    const auto body = liquid.body();
    const int owned = liquid.addOwned( TFP_BODY_11, body.get() );
    const int gone = liquid.add( TFP_WATER );
    const int moved = liquid.add( TFP_WATER );
    liquid.commit();
    liquid.at( gone ).forward = -1;
    // moved now lives in the slot that gone had. The first pair is skipped, and the second arrives
    // with otherIndex equal to gone, the new place and not the reported one.
    liquid.at( moved ).forward = gone;
    liquid.report( owned, gone );
    liquid.report( owned, moved );
    liquid.manager->processCollisions();
    ASSERT_EQ( body->collided.size(), 1u );
    EXPECT_EQ( body->collided[0].otherIndex, gone );
}

// The one pair a body can hear of is put in the last slot, so a loop that stops one entry early
// would notify nobody.
TEST( LiquidManagerCollisions, EveryStoredPairOfAFullCellIsRead )
{
    LiquidManagerFixture liquid;
    const auto body = liquid.body( 0 );
    const int owned = liquid.addOwned( TFP_BODY_11, body.get() );
    const int free = liquid.add( TFP_WATER );
    liquid.commit();
    for ( int i = 0; i < LiquidGrid::PAIR_CAPACITY - 1; ++i )
        liquid.report( free, free ); // free liquid with itself: no body hears
    liquid.report( owned, free );
    liquid.manager->processCollisions();
    EXPECT_EQ( body->collided.size(), 1u ); // the 2048th pair
    EXPECT_EQ( liquid.manager->grid().pairCount( 0 ), 0 );
}

// A carrier turns a touching particle into its own type and counts it. Lava goes to the rock
// carrier and ice to the ice carrier; ice on a rock carrier and water on an ice carrier stay as
// they are. Counting starts at 8: from 12 with a life of 4 the limit is reached, the carrier is
// released and its counter returns to 8. At 31 the counter stays put instead of wrapping round.
TEST( LiquidManagerCollisions, CarriersCaptureTouchingLavaAndIceAndLetGoWhenTheyHaveCarriedEnough )
{
    struct Case
    {
        int selfType;
        int carrierType;
        uint32_t counter;
        int life;
        bool captured;
        bool released;
        uint32_t counterAfter;
    };
    for ( const Case c : { Case{ TFP_LAVA, TFP_ROCK_CARRIER, 8, 5, true, false, 9 },
                           Case{ TFP_SOFT_WALL, TFP_ROCK_CARRIER, 7, 5, false, false, 7 },
                           Case{ TFP_ICE, TFP_ICE_CARRIER, 12, 4, true, true, 8 },
                           Case{ TFP_ICE, TFP_ROCK_CARRIER, 12, 4, false, false, 12 },
                           Case{ TFP_WATER, TFP_ICE_CARRIER, 12, 4, false, false, 12 },
                           Case{ TFP_LAVA, TFP_ROCK_CARRIER, 31, 40, true, false, 31 } } )
    {
        LiquidManagerFixture liquid;
        // The parameter table is global, so the value has to be set for each case before the pass
        // reads it.
        g_tfp_misc_param[TFP_ICE_CARRIEE_LIFE].i = c.life;
        const auto body = liquid.body();
        const int self = liquid.add( c.selfType );
        // Set beforehand so that the check below can see the capture clear it; a captured particle
        // has to be free to move.
        liquid.at( self ).flags |= TrivialFluidParticle::FLAG_FIXED;
        const int carrier = liquid.addOwned( c.carrierType, body.get() );
        int32_t slot = carrier;
        // The particle keeps a pointer to this local, which therefore has to live until
        // processCollisions has returned.
        liquid.at( carrier ).ownerSlot = &slot;
        liquid.at( carrier ).state = STATE_CARRIER_COUNTER.set( 0, c.counter );
        liquid.commit();
        liquid.report( carrier, self );
        liquid.manager->processCollisions();

        const TrivialFluidParticle& s = liquid.at( self );
        EXPECT_EQ( s.type, c.captured ? c.carrierType : c.selfType ) << c.selfType << " " << c.counter;
        if ( c.captured )
        {
            // The captured particle starts its own count at 8, whatever its carrier had reached.
            EXPECT_EQ( STATE_CARRIER_COUNTER.get( s.state ), 8u );
            EXPECT_FALSE( s.flags & TrivialFluidParticle::FLAG_FIXED );
        }
        // Release shows up as one erase call on the owning body; a capture below the limit must
        // not cause one.
        EXPECT_EQ( body->erased.size(), c.released ? 1u : 0u ) << c.selfType << " " << c.counter;
        EXPECT_EQ( STATE_CARRIER_COUNTER.get( liquid.at( carrier ).state ), c.counterAfter ) << c.selfType;
    }
}

// The water touches two absorber particles, but only one has an owner. The count of 1 shows that
// the contact with the free absorber is not credited to this body.
TEST( LiquidManagerCollisions, AbsorberContactsGoToTheOwningBodysAbsorb )
{
    LiquidManagerFixture liquid;
    const auto body = liquid.body();
    const int absorber = liquid.addOwned( TFP_ABSORBER, body.get() );
    const int water = liquid.add( TFP_WATER );
    const int freeAbsorber = liquid.add( TFP_ABSORBER );
    liquid.commit();
    liquid.report( water, absorber );
    liquid.report( water, freeAbsorber );
    liquid.manager->processCollisions();
    EXPECT_EQ( body->absorbed, 1 );
}

} // namespace
