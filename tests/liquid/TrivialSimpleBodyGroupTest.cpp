// Body groups natively: the member updates, the timer, the one-shot fluid rules, the member
// searches and the default destroy, also over bullets of a stepping liquid.

#include "liquid/TrivialSimpleBodyGroup.h"
#include "GroupMemberBody.h"
#include "SimpleBodyScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using common::StrongHandle;
using fluidtest::TrivialObject;
using fluidtest::TrivialSimpleBodyGroup;
using liquidtest::GroupMemberBody;
using NextTest = TrivialSimpleBodyGroup::NextTest;

// Pairs a group with the test's own handles to its members, so a member can still be inspected
// after the group has let go of it. While a member sits in both places its strong count is 2, and
// several tests rely on that number falling to 1.
struct Formation
{
    StrongHandle<TrivialSimpleBodyGroup> group;
    // Filled in push order, so members[i] is the body in the group's record i. Emptying a record
    // keeps this pairing, while popping cuts records off the end of the group and leaves the
    // handles here.
    std::vector<StrongHandle<GroupMemberBody>> members;
};

// Each position becomes one new body, pushed right after its handle is stored. The group measures
// a member's offset from groupPos, so a member at (3, 1) in a group at (1, 0) starts with the
// offset (2, 1).
Formation MakeFormation( math::v2 groupPos, const std::vector<math::v2>& positions )
{
    Formation formation{ StrongHandle<TrivialSimpleBodyGroup>( new TrivialSimpleBodyGroup( 4, groupPos ) ),
                         {} };
    for ( math::v2 position : positions )
    {
        formation.members.emplace_back( new GroupMemberBody( position ) );
        formation.group->pushBody( formation.members.back() );
    }
    return formation;
}

// Update, then let each member serve its replace request as the liquid's step would.
void UpdateAndMove( Formation& formation )
{
    formation.group->update();
    for ( const StrongHandle<GroupMemberBody>& member : formation.members )
    {
        // The group only asks for a move and never writes the position itself. Without this copy
        // the next update would again measure the offset from the old place.
        if ( member->flags() & TrivialObject::BODY_REPLACE )
            member->position = member->requestedPos();
        // The request has to go once it is served, otherwise a later update that asks for nothing
        // would look as if it had asked again.
        member->clearFlags( TrivialObject::BODY_REPLACE );
    }
}

// The expected position is target + (member - groupPos) * rotation + velocity, where the product
// is that of complex numbers. The rotation is taken as given, so its length scales the offset: (2,
// 0) turns (1, -1) into (2, -2).
TEST( TrivialSimpleBodyGroup, PlainUpdateTurnsAboutTheGroupMovesToTheTargetAndAddsVelocity )
{
    const struct
    {
        const char* name;
        math::v2 groupPos, target, rotation, velocity, member, expected;
    } cases[] = {
        { "translation", { 0, 0 }, { 5, 5 }, { 1, 0 }, { 0, 0 }, { 1, 2 }, { 6, 7 } },
        { "quarter turn counter-clockwise", { 1, 1 }, { 1, 1 }, { 0, 1 }, { 0, 0 }, { 2, 1 }, { 1, 2 } },
        { "rotation (2, 0) doubles the offset",
          { 0, 0 },
          { 0, 0 },
          { 2, 0 },
          { 0, 0 },
          { 1, -1 },
          { 2, -2 } },
        { "velocity added", { 0, 0 }, { 0, 0 }, { 1, 0 }, { 0.5f, -1 }, { 1, 0 }, { 1.5f, -1 } },
        // d = (2, 1); (1 + i)(2 + i) = 1 + 3i.
        { "unnormalised complex product", { 1, 0 }, { 10, 0 }, { 1, 1 }, { 0, 0 }, { 3, 1 }, { 11, 3 } },
    };
    for ( const auto& c : cases )
    {
        Formation formation = MakeFormation( c.groupPos, { c.member } );
        // The target takes effect inside update, after the offsets have been measured from the old
        // group position. In the translation case the offset is (1, 2) and the result (6, 7); had
        // replace moved the group at once, the offset would be (-4, -3) and the member would stay
        // at (1, 2).
        formation.group->replace( c.target );
        formation.group->reangle( c.rotation );
        formation.group->setVelocity( 0, c.velocity );
        formation.group->update();
        const GroupMemberBody& member = *formation.members[0];
        EXPECT_TRUE( member.flags() & TrivialObject::BODY_REPLACE ) << c.name;
        EXPECT_FLOAT_EQ( member.requestedPos().x, c.expected.x ) << c.name;
        EXPECT_FLOAT_EQ( member.requestedPos().y, c.expected.y ) << c.name;
        // The group ends exactly on its target. Only the offsets are turned, so the rotation and
        // the velocity play no part here.
        EXPECT_EQ( formation.group->groupPos().x, c.target.x ) << c.name;
        EXPECT_EQ( formation.group->groupPos().y, c.target.y ) << c.name;
    }
}

// With neither replace nor reangle called, the target defaults to the construction position and
// the rotation to one that changes nothing, so the first update leaves member 0 where it is.
TEST( TrivialSimpleBodyGroup, AFreshGroupHoldsItsMembersInPlace )
{
    Formation formation = MakeFormation( { 3, 4 }, { { 5, 5 }, { -1, 2 } } );
    formation.group->addVelocity( 1, { 1, 0 } );
    // Added velocities accumulate: 1 + 0.5 = 1.5, which carries member 1 from x = -1 to 0.5. A
    // call that overwrote the first value would end at -0.5.
    formation.group->addVelocity( 1, { 0.5f, 0 } );
    UpdateAndMove( formation );
    EXPECT_EQ( formation.members[0]->position.x, 5.0f );
    EXPECT_EQ( formation.members[0]->position.y, 5.0f );
    EXPECT_EQ( formation.members[1]->position.x, 0.5f );
    EXPECT_EQ( formation.members[1]->position.y, 2.0f );
    EXPECT_EQ( formation.group->groupPos().x, 3.0f );
}

TEST( TrivialSimpleBodyGroup, ScaledUpdateScalesTheTurnedOffsetsWithoutVelocity )
{
    Formation formation = MakeFormation( { 0, 0 }, { { 4, 2 } } );
    formation.group->replace( { 1, 1 } );
    formation.group->reangle( { 0, 1 } );
    formation.group->setVelocity( 0, { 9, 9 } );
    formation.group->setOptionAutoScale( 0.5f );
    // A period of 1 makes the very first update the timer event, so the scale applies at once and
    // no plain update comes before it.
    formation.group->setAutoOptionTimer( 1 );
    formation.group->update();
    // Turned (4, 2) is (-2, 4); halved and moved by (1, 1).
    EXPECT_FLOAT_EQ( formation.members[0]->requestedPos().x, 0.0f );
    // The velocity of (9, 9) is left out of a scaled update; if it were added, y would come to 12
    // instead of 3.
    EXPECT_FLOAT_EQ( formation.members[0]->requestedPos().y, 3.0f );
}

TEST( TrivialSimpleBodyGroup, APositionPastTheFloatRangeIsNotRequested )
{
    // The first offset times the rotation is 1e10 * 1e30 = 1e40, beyond the largest float of about
    // 3.4e38. The second gives 1e30, which still fits, so one member's overflow must not hold back
    // the other or the group's own move.
    Formation formation = MakeFormation( { 0, 0 }, { { 1e10f, 0 }, { 1, 0 } } );
    formation.group->reangle( { 1e30f, 0 } );
    formation.group->replace( { 2, 0 } );
    formation.group->update();
    EXPECT_EQ( formation.members[0]->flags() & TrivialObject::BODY_REPLACE, 0u );
    EXPECT_TRUE( formation.members[1]->flags() & TrivialObject::BODY_REPLACE );
    EXPECT_EQ( formation.group->groupPos().x, 2.0f );
}

// The events are observed indirectly. A plain update keeps a skip mark and a timer event clears
// it, so a mark missing after an update shows that this update was an event.
TEST( TrivialSimpleBodyGroup, TheTimerEventClearsSkipMarksEveryPeriodUpdates )
{
    const struct
    {
        int period;
        // Period 3 fires on updates 3 and 6 of the seven. Period 8 is not reached within them, and
        // zero or a negative period switches the timer off.
        std::vector<int> events; // updates, from 1, that are timer events
    } cases[] = {
        { 3, { 3, 6 } }, { 1, { 1, 2, 3, 4, 5, 6, 7 } }, { 0, {} }, { -1, {} }, { 8, {} },
    };
    for ( const auto& c : cases )
    {
        Formation formation = MakeFormation( { 0, 0 }, { { 1, 0 } } );
        formation.group->setAutoOptionTimer( c.period );
        std::vector<int> events;
        for ( int update = 1; update <= 7; ++update )
        {
            // The mark is set anew on every pass, because an event wipes it and the following
            // plain updates would otherwise be counted as events too.
            formation.group->setSkip( 0 );
            formation.group->update();
            if ( formation.group->record( 0 ).flags == 0 )
                events.push_back( update );
        }
        EXPECT_EQ( events, c.events ) << "period " << c.period;
    }
}

// When scaling and destroying are both set, the event destroys. The period of 2 leaves one
// ordinary update first, which shows that setting the options alone has no effect on the members.
TEST( TrivialSimpleBodyGroup, TheTimerEventDestroysWhenBothOptionsAreSet )
{
    Formation formation = MakeFormation( { 0, 0 }, { { 1, 0 }, { 2, 0 } } );
    formation.group->setOptionAutoScale( 3.0f );
    formation.group->setOptionAutoDestroy();
    formation.group->setAutoOptionTimer( 2 );
    formation.group->replace( { 5, 5 } );
    UpdateAndMove( formation );
    EXPECT_EQ( formation.group->countBodies(), 2 );
    EXPECT_EQ( formation.members[0]->flags() & TrivialObject::BODY_DESTROY, 0u );

    formation.group->update();
    // Here the records themselves are gone, unlike after destroyBody, which empties a record but
    // still counts it.
    EXPECT_EQ( formation.group->countBodies(), 0 );
    for ( const StrongHandle<GroupMemberBody>& member : formation.members )
    {
        EXPECT_TRUE( member->flags() & TrivialObject::BODY_DESTROY );
        EXPECT_EQ( member->strong_count(), 1 ); // the group let go
    }
    // An emptied group stays usable: update has no member to place, yet it still takes over the
    // new target as its position.
    formation.group->replace( { 7, 7 } );
    formation.group->update();
    EXPECT_EQ( formation.group->groupPos().x, 7.0f );
}

// The rules are stored on the group and handed to the members by the next update, which also uses
// them up. Skipped members get none of them, though the rules were set after the skip mark.
TEST( TrivialSimpleBodyGroup, FluidRulesReachUnskippedMembersForOneUpdate )
{
    Formation formation = MakeFormation( { 0, 0 }, { { 1, 0 }, { 2, 0 } } );
    TrivialSimpleBodyGroup& group = *formation.group;
    group.setVelocity( 0, { 1, 2 } );
    group.setSkip( 1 );
    group.killFluid( 0x6, { 1, 2, 0, 1 } );
    // The factor multiplies the member's velocity in the group: (1, 2) * 2 gives the y of 4
    // checked below, and (1, 2) * -1 the x of -1. Both move rules are kept and arrive in the order
    // of the calls.
    group.moveFluidByVelocity( 0x1, 2.0f );
    group.moveFluidByVelocity( 0x2, -1.0f );
    group.update();

    const GroupMemberBody& member = *formation.members[0];
    ASSERT_EQ( member.kills.size(), 1u );
    EXPECT_EQ( member.kills[0].mask, 0x6u );
    EXPECT_EQ( member.kills[0].area.x, 1.0f );
    EXPECT_EQ( member.kills[0].area.w, 1.0f );
    ASSERT_EQ( member.moves.size(), 2u );
    EXPECT_EQ( member.moves[0].mask, 0x1u );
    EXPECT_EQ( member.moves[0].velocity.y, 4.0f );
    EXPECT_EQ( member.moves[1].mask, 0x2u );
    EXPECT_EQ( member.moves[1].velocity.x, -1.0f );
    EXPECT_TRUE( formation.members[1]->kills.empty() );
    EXPECT_TRUE( formation.members[1]->moves.empty() );

    group.update();
    // The two rules run out differently. An update without a kill rule still passes the member a
    // kill with mask 0, so the list grows to two, while moves are passed on only when queued and
    // stay at two.
    ASSERT_EQ( member.kills.size(), 2u );
    EXPECT_EQ( member.kills[1].mask, 0u );
    EXPECT_EQ( member.moves.size(), 2u );
    EXPECT_TRUE( formation.members[1]->kills.empty() ) << "a plain update keeps the skip mark";
}

// The five records are made different so that each search has something to pass over: 0 is plain,
// 1 is skipped, 2 is emptied, 3 touches fluid of mask 0x4 and 4 has a collision record.
TEST( TrivialSimpleBodyGroup, GetNextBodyFindsTheNextRecordPassingItsTest )
{
    Formation formation = MakeFormation( { 0, 0 }, { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } } );
    TrivialSimpleBodyGroup& group = *formation.group;
    // Record 1 matches mask 0x4 just as record 3 does. The searches for that mask must still
    // answer 3, which shows that the skip mark is tested before the fluid.
    formation.members[1]->fluidMask = 0x4; // skipped
    group.setSkip( 1 );
    group.destroyBody( 2 );
    formation.members[3]->fluidMask = 0x4;
    // Particle index 0 is a real collision here and not a sign for none: the COLLIDED search with
    // mask 0x1 finds this record through it.
    formation.members[4]->collidedParticle = 0;

    const struct
    {
        NextTest test;
        // The search begins at the record after this one, so -1 covers the whole group, 4 leaves
        // nothing to look at, and a result can be passed back in to continue.
        int32_t start;
        uint32_t mask;
        int32_t expected;
    } cases[] = {
        { NextTest::VALID, -1, 0, 0 },
        { NextTest::VALID, 0, 0, 3 }, // past a skipped and an emptied record
        { NextTest::VALID, 4, 0, -1 },
        { NextTest::VALID, -5, 0, -1 }, // below -1 finds nothing
        { NextTest::COLLIDED_FLUID, -1, 0x4, 3 },
        { NextTest::COLLIDED_FLUID, -1, 0x1, -1 },
        { NextTest::COLLIDED, -1, 0x1, 4 }, // by its collision records
        { NextTest::COLLIDED, -1, 0x4, 3 }, // by the free liquid
    };
    for ( const auto& c : cases )
        EXPECT_EQ( group.getNextBody( c.test, c.start, c.mask ), c.expected )
            << int( c.test ) << " from " << c.start << " mask " << c.mask;
}

// Destroying by index flags the body, drops the group's handle and resets the record's velocity
// and flags, but leaves the record in place. The count therefore stays 3 and member 2 keeps its
// index.
TEST( TrivialSimpleBodyGroup, DefaultDestroyFlagsTheMemberAndEmptiesItsRecord )
{
    Formation formation = MakeFormation( { 0, 0 }, { { 0, 0 }, { 0, 0 }, { 0, 0 } } );
    TrivialSimpleBodyGroup& group = *formation.group;
    EXPECT_EQ( formation.members[1]->strong_count(), 2 );
    group.setVelocity( 1, { 3, 3 } );
    group.setSkip( 1 );
    group.destroyBody( 1 );
    EXPECT_EQ( formation.members[1]->flags(), TrivialObject::BODY_DESTROY );
    EXPECT_EQ( formation.members[1]->strong_count(), 1 );
    EXPECT_EQ( group.countBodies(), 3 );
    EXPECT_FALSE( group.record( 1 ).body );
    EXPECT_EQ( group.record( 1 ).velocity.x, 0.0f );
    EXPECT_EQ( group.record( 1 ).flags, 0u );

    // The flag is taken off so that a second destroy reaching the old member would show up as a
    // flag set again.
    formation.members[1]->clearFlags( TrivialObject::BODY_DESTROY );
    for ( int32_t index : { 1, -1, 3 } ) // emptied, or out of range: nothing
        group.destroyBody( index );
    EXPECT_EQ( formation.members[1]->flags(), 0u );

    // Popping removes the last record altogether and destroys its body as well, so the count
    // drops, unlike with destroyBody.
    group.popBody();
    EXPECT_EQ( group.countBodies(), 2 );
    EXPECT_EQ( formation.members[2]->flags(), TrivialObject::BODY_DESTROY );
    // The group now holds member 0 and the emptied record 1; destroy has to pass over the empty
    // one and clear both.
    group.destroy();
    EXPECT_EQ( group.countBodies(), 0 );
    EXPECT_EQ( formation.members[0]->flags(), TrivialObject::BODY_DESTROY );
    group.popBody(); // nothing on an empty group
    EXPECT_EQ( group.countBodies(), 0 );
}

// Letting go of a group is not the same as destroying it: its members lose one reference and live
// on, with no destroy request left for the liquid.
TEST( TrivialSimpleBodyGroup, ReleasingTheGroupDropsItsMembersWithoutFlagging )
{
    Formation formation = MakeFormation( { 0, 0 }, { { 0, 0 } } );
    formation.group = nullptr;
    EXPECT_EQ( formation.members[0]->strong_count(), 1 );
    EXPECT_EQ( formation.members[0]->flags(), 0u );
}

TEST( TrivialSimpleBodyGroup, AnyReserveMakesAUsableGroup )
{
    // The reserve is no more than a hint. A negative one must not break the construction, and 1 <<
    // 30 records taken literally would need many gigabytes.
    for ( int32_t reserve : { -7, 0, 3, 1 << 30 } )
    {
        const StrongHandle<TrivialSimpleBodyGroup> group( new TrivialSimpleBodyGroup( reserve, { 0, 0 } ) );
        EXPECT_EQ( group->countBodies(), 0 ) << reserve;
        group->pushBody( StrongHandle<TrivialObject>( new GroupMemberBody() ) );
        EXPECT_EQ( group->countBodies(), 1 ) << reserve;
    }
}

// Group and liquid work in two stages: the group's update leaves requests on the bullets, and the
// liquid's next step carries them out. The offsets (10, 0) and (20, 0) turn into (0, 10) and (0,
// 20), and from the target (100, 120) give y = 130 and 140.
TEST( TrivialSimpleBodyGroup, TheLiquidsStepMovesAndDestroysBullets )
{
    liquidtest::SimpleBodyScene liquid;
    const StrongHandle<TrivialSimpleBodyGroup> group( new TrivialSimpleBodyGroup( 2, { 100, 100 } ) );
    // These handles keep the bullets alive after the group drops them, so that their indices can
    // be read at the end.
    std::vector<StrongHandle<fluidtest::TrivialBullet>> bullets;
    for ( float x : { 110.0f, 120.0f } )
    {
        bullets.push_back( liquid.manager->makeBullet( { x, 100 }, fluidtest::TFP_BODY_12, 0 ) );
        ASSERT_TRUE( bullets.back() );
        group->pushBody( bullets.back() );
    }
    group->reangle( { 0, 1 } );
    group->replace( { 100, 120 } );
    group->update();
    liquid.steps( 1 );
    EXPECT_TRUE( liquidtest::Same( bullets[0]->position(), { 100, 130 } ) );
    EXPECT_TRUE( liquidtest::Same( bullets[1]->position(), { 100, 140 } ) );
    // The bullet's linked particle must have moved too, not just the position the bullet reports.
    EXPECT_TRUE( liquidtest::Same( liquid.at( bullets[1]->particleIndex() ).pos, { 100, 140 } ) );

    // This only flags the bullet and empties its record. The step that follows takes it out of the
    // body table and unlinks its particle, while the other bullet stays.
    group->destroyBody( 0 );
    liquid.steps( 1 );
    EXPECT_EQ( bullets[0]->tableIndex(), -1 );
    EXPECT_EQ( bullets[0]->particleIndex(), fluidtest::TrivialSimpleBody::NO_INDEX );
    EXPECT_NE( bullets[1]->tableIndex(), -1 );
}

} // namespace
