// The rigid body through real steps of a manager: pose requests and how they place the particles,
// giving a particle up, return, melt and destroy, rebuilding, pushing particles in, and the
// collision records it borrows from the pool.

#include "liquid/TrivialRigidBody.h"
#include "LiquidManagerFixture.h"
#include "liquid/LiquidCollisionPool.h"
#include "liquid/TrivialFluidParticleState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using namespace liquidtest;

constexpr float kDt = 1.0f / 120.0f;
// An entry has this index when the body still knows its place in the shape but holds no particle
// for it.
constexpr int32_t kNone = TrivialRigidBody::NO_ENTRY_PARTICLE;

// Records on the pool's free list (taken out and given back in order).
int FreeRecords()
{
    // The pool can't be asked for its size, so the helper drains it and counts. It must not be
    // used while records are needed from the pool.
    CollisionList all;
    int count = 0;
    // A null result means the pool is empty and ends the count.
    while ( s_globals.take( all ) != nullptr )
        ++count;
    // Without this the pool would stay drained and later contacts would find no record.
    s_globals.releaseAll( all );
    return count;
}

struct RigidBody : ::testing::Test
{
    // The pool is a global shared by the tests, so it is set up afresh for each of them; otherwise
    // records kept by one test would change the counts in the next.
    RigidBody() { s_globals.init(); }

    // An empty body of material 12 holding free particles at positions, enabled at pose.
    common::StrongHandle<TrivialRigidBody> makeBody( const std::vector<math::v2>& positions, math::v2 pose,
                                                     const std::vector<int>& types = {} )
    {
        common::StrongHandle<TrivialRigidBody> body = liquid.manager->makeEmptyBody( TFP_BODY_12 );
        std::vector<int> indices;
        // A types list shorter than positions is allowed; the remaining particles become material
        // 12. Entry i of the body belongs to positions[i], which the tests rely on.
        for ( size_t i = 0; i < positions.size(); ++i )
            indices.push_back( liquid.add( i < types.size() ? types[i] : TFP_BODY_12, positions[i] ) );
        liquid.commit();
        for ( const int i : indices )
            body->pushBack( i );
        // Enabling comes last because it fixes the shape: the offsets are taken from where the
        // pushed particles lie relative to pose.
        body->enableEmptyBody( pose );
        return body;
    }

    // Takes an entry of the body, not an index into the manager's array. The entry must still hold
    // a particle, since kNone would be passed on as an index.
    TrivialFluidParticle& particleOf( const TrivialRigidBody& body, int entry )
    {
        return liquid.at( body.particleIndexVirtual( entry ) );
    }

    // The velocity is the displacement of one step, pos - prevPos, and is not divided by kDt.
    void expectAt( const TrivialRigidBody& body, int entry, math::v2 pos, math::v2 velocity )
    {
        const TrivialFluidParticle& p = liquid.at( body.particleIndexVirtual( entry ) );
        EXPECT_NEAR( p.pos.x, pos.x, 1e-4f ) << entry;
        EXPECT_NEAR( p.pos.y, pos.y, 1e-4f ) << entry;
        EXPECT_NEAR( p.pos.x - p.prevPos.x, velocity.x, 1e-4f ) << entry;
        EXPECT_NEAR( p.pos.y - p.prevPos.y, velocity.y, 1e-4f ) << entry;
    }

    LiquidManagerFixture liquid;
};

TEST_F( RigidBody, PoseRequestsPlaceTheParticlesWithTheDisplacementAsVelocity )
{
    const auto body = makeBody( { { 20.0f, 20.0f }, { 30.0f, 20.0f } }, { 25.0f, 20.0f } );
    ASSERT_TRUE( body->flags() & TrivialObject::BODY_ENABLED );
    // The offset is the particle's place minus the pose: 30 - 25 = 5.
    EXPECT_EQ( body->particleOffset( 1 ).x, 5.0f );

    // A move within 1e-3 moves nothing and gives no velocity.
    body->replace( { 25.0005f, 20.0f } );
    liquid.manager->step( kDt );
    expectAt( *body, 0, { 20.0f, 20.0f }, { 0.0f, 0.0f } );

    // The small request before has left the body at 25, so this is a move by exactly 10. Entry 0
    // goes to 35 - 5 = 30 and entry 1 to 35 + 5 = 40.
    body->replace( { 35.0f, 20.0f } );
    liquid.manager->step( kDt );
    expectAt( *body, 0, { 30.0f, 20.0f }, { 10.0f, 0.0f } );
    EXPECT_EQ( body->particlePos( 1 ).x, 40.0f );

    // Replace and Reangle in one step: one rearrangement, the whole displacement as velocity.
    body->replace( { 35.0f, 30.0f } );
    // The direction (0, 1) is a quarter turn: the offsets (-5, 0) and (5, 0) become (0, -5) and
    // (0, 5). Around (35, 30) that gives (35, 25) and (35, 35). Coming from (30, 20) and (40, 20),
    // the particles get the velocities (5, 5) and (-5, 15).
    body->reangle( { 0.0f, 1.0f } );
    liquid.manager->step( kDt );
    expectAt( *body, 0, { 35.0f, 25.0f }, { 5.0f, 5.0f } );
    expectAt( *body, 1, { 35.0f, 35.0f }, { -5.0f, 15.0f } );

    // A zero direction and a broken position are ignored.
    body->reangle( { 0.0f, 0.0f } );
    body->replace( { NAN, 0.0f } );
    liquid.manager->step( kDt );
    EXPECT_EQ( particleOf( *body, 1 ).pos.y, 35.0f );
    EXPECT_EQ( body->position().x, 35.0f );
    EXPECT_EQ( body->rot().y, 1.0f );
    // An ignored request must still be taken off the flags, or it would stay pending for later
    // steps.
    EXPECT_EQ( body->flags() & ( TrivialObject::BODY_REANGLE | TrivialObject::BODY_REPLACE ), 0u );
}

TEST_F( RigidBody, SetPivotKeepsTheParticlesInPlaceAndLaterTurnsAreAboutIt )
{
    const auto body = makeBody( { { 20.0f, 20.0f }, { 30.0f, 20.0f } }, { 25.0f, 20.0f } );
    // The body is moved first so that the pivot has to be read against the present places: entry 0
    // now lies at 21, not at 20.
    body->replace( { 26.0f, 20.0f } );
    liquid.manager->step( kDt );

    body->setPivot( { 21.0f, 20.0f } );
    body->replace( { 40.0f, 40.0f } ); // overwritten by the pivot
    liquid.manager->step( kDt );
    // Both velocities are zero although the step before moved the particles by 1, so a new pivot
    // also stops the body.
    expectAt( *body, 0, { 21.0f, 20.0f }, { 0.0f, 0.0f } );
    expectAt( *body, 1, { 31.0f, 20.0f }, { 0.0f, 0.0f } );
    EXPECT_EQ( body->centerOfGravity().x, 21.0f );

    // The pivot is now on entry 0, which therefore stays. Entry 1 has the offset (10, 0), turned
    // to (0, 10), and goes from (31, 20) to (21, 30).
    body->reangle( { 0.0f, 1.0f } );
    liquid.manager->step( kDt );
    expectAt( *body, 0, { 21.0f, 20.0f }, { 0.0f, 0.0f } );
    expectAt( *body, 1, { 21.0f, 30.0f }, { -10.0f, 10.0f } );
}

TEST_F( RigidBody, LifeAndAttackRequestsReachEveryParticle )
{
    const auto body = makeBody( { { 20.0f, 20.0f }, { 30.0f, 20.0f } }, { 25.0f, 20.0f } );
    // The requests are stored in the body and handed to the particles by its next update, hence
    // the step before the checks.
    body->resetLife( 0.25f );
    body->resetAttack( 3.0f );
    liquid.manager->step( kDt );
    for ( int i = 0; i < 2; ++i )
    {
        EXPECT_EQ( particleOf( *body, i ).lifetime, 0.25f );
        EXPECT_EQ( particleOf( *body, i ).attackPower, 3.0f );
    }
}

TEST_F( RigidBody, PushedParticlesStayLinkedWhileTheEntriesGrow )
{
    // The body is filled directly and not by makeBody, because the links are to be checked without
    // enabling. Forty pushes are meant to make the entries' storage move at least once; each
    // particle's ownerSlot points into that storage and has to follow it.
    common::StrongHandle<TrivialRigidBody> body = liquid.manager->makeEmptyBody( TFP_BODY_12 );
    for ( int i = 0; i < 40; ++i )
        body->pushBack( liquid.add( TFP_WATER, { 10.0f + float( i ), 20.0f } ) );
    ASSERT_EQ( body->countParticles(), 40 );
    for ( int i = 0; i < 40; ++i )
    {
        const TrivialFluidParticle& p = particleOf( *body, i );
        EXPECT_EQ( p.owner, body.get() );
        ASSERT_NE( p.ownerSlot, nullptr );
        EXPECT_EQ( *p.ownerSlot, i );             // reads through the slot: stale storage would trip ASan
        EXPECT_EQ( p.pos.x, 10.0f + float( i ) ); // pushing does not move the particle
    }
    // Owned particles, unknown indices and bodies out of the table are refused.
    body->pushBack( 3 );
    body->pushBack( 1000 );
    body->pushBack( -1 );
    // Created directly and not by the manager, this body has no place in the manager's table, so
    // it may neither take particles nor be enabled.
    const common::StrongHandle<TrivialRigidBody> loose( new TrivialRigidBody( liquid.manager, TFP_BODY_12 ) );
    loose->pushBack( liquid.add( TFP_WATER ) );
    EXPECT_EQ( body->countParticles(), 40 );
    EXPECT_EQ( loose->countParticles(), 0 );
    loose->enableEmptyBody( { 0.0f, 0.0f } );
    EXPECT_FALSE( loose->flags() & TrivialObject::BODY_ENABLED );
}

TEST_F( RigidBody, ErasingSwapsTheLastEntryInWithItsRecords )
{
    const auto body = makeBody( { { 20.0f, 20.0f }, { 30.0f, 20.0f }, { 40.0f, 20.0f } }, { 30.0f, 20.0f } );
    const auto other = liquid.body();
    const int touching = liquid.add( TFP_BODY_11, { 41.0f, 20.0f } );
    const int last = body->particleIndexVirtual( 2 );
    // The record is attached to the last entry, the one that will be moved, so the test can see
    // whether records travel with it.
    body->addCollidedParticle( last, liquid.at( last ), touching, liquid.at( touching ), other.get() );
    // The search begins after the given entry, so -1 covers the whole body; a result of -1 means
    // that no further entry has a record.
    EXPECT_EQ( body->getNextCollidedParticle( -1 ), 2 );
    EXPECT_EQ( body->getNextCollidedParticle( 2 ), -1 );
    // Any start below the first entry searches from it at once, however far below.
    EXPECT_EQ( body->getNextCollidedParticle( std::numeric_limits<int32_t>::min() ), 2 );

    const int first = body->particleIndexVirtual( 0 );
    // The entry to erase is named by the address of its slot, not by a number. The freed particle
    // must lose both links, since the slot is about to be reused.
    body->eraseParticle( liquid.at( first ).ownerSlot );
    EXPECT_EQ( liquid.at( first ).owner, nullptr );
    EXPECT_EQ( liquid.at( first ).ownerSlot, nullptr );
    ASSERT_EQ( body->countParticles(), 2 );
    // Entry 2 now fills place 0 and brings along its particle, its offset of 40 - 30 = 10 and its
    // record. The particle's ownerSlot has to be set to the new place.
    EXPECT_EQ( body->particleIndexVirtual( 0 ), last );
    EXPECT_EQ( *liquid.at( last ).ownerSlot, last );
    EXPECT_EQ( body->particleOffset( 0 ).x, 10.0f );
    EXPECT_EQ( body->getNextCollidedParticle( -1 ), 0 );
    // This puts the body's cursor on the entry's first record, which getCollisionType then reads;
    // a second record would make nextCollision true.
    ASSERT_TRUE( body->firstCollision( 0 ) );
    EXPECT_EQ( body->getCollisionType(), other->uniqueId() );
    EXPECT_FALSE( body->nextCollision() );

    // The last entry goes without moving another.
    const int middle = body->particleIndexVirtual( 1 );
    body->eraseParticle( liquid.at( middle ).ownerSlot );
    EXPECT_EQ( body->countParticles(), 1 );
    EXPECT_EQ( body->particleIndexVirtual( 0 ), last );
    // A slot that is not the body's is ignored.
    int32_t foreign = last;
    body->eraseParticle( &foreign );
    EXPECT_EQ( body->countParticles(), 1 );
}

TEST_F( RigidBody, ContactsOfStaleParticlesAreIgnoredAndFreeLiquidMeetsTheRules )
{
    const auto body = makeBody( { { 20.0f, 20.0f } }, { 20.0f, 20.0f } );
    const int own = body->particleIndexVirtual( 0 );
    const int water = liquid.add( TFP_WATER, { 21.0f, 20.0f } );
    liquid.at( water ).prevPos = { 20.0f, 20.0f };

    // The index does not match the particle handed in with it. Such a contact must not be counted,
    // as the array may have changed since the pair was found.
    body->addCollidedParticle( own + 1, liquid.at( own ), water, liquid.at( water ), nullptr );
    EXPECT_EQ( body->getNumFluidParticles( 1u ), 0 );
    // The rule has to be in place before the contact arrives, because it is applied while the
    // contact is being added.
    body->killFluid( 1u, { 0.0f, 0.0f, 0.0f, 0.0f } );
    body->addCollidedParticle( own, liquid.at( own ), water, liquid.at( water ), nullptr );
    EXPECT_EQ( body->getNumFluidParticles( 1u ), 1 );
    EXPECT_EQ( body->killFluidCounter(), 1 );
    // The particle is just marked here; taking it out of the array is left to the manager.
    EXPECT_TRUE( liquid.at( water ).flags & TrivialFluidParticle::FLAG_REMOVE );
}

TEST_F( RigidBody, ReturnFreesTheParticlesAndEnableRebuildsTheShapeOnce )
{
    const auto body = makeBody( { { 20.0f, 20.0f }, { 30.0f, 20.0f } }, { 25.0f, 20.0f } );
    const int a = body->particleIndexVirtual( 0 );
    body->setFlags( TrivialObject::BODY_RETURN );
    // The flag is a request that the manager carries out during its step.
    liquid.manager->step( kDt );
    EXPECT_EQ( body->tableIndex(), -1 );
    EXPECT_FALSE( body->flags() & ( TrivialObject::BODY_ENABLED | TrivialObject::BODY_RETURN ) );
    EXPECT_EQ( liquid.at( a ).owner, nullptr );
    EXPECT_EQ( liquid.at( a ).ownerSlot, nullptr );
    EXPECT_TRUE( liquid.at( a ).flags & TrivialFluidParticle::FLAG_NEW );
    // The entries lose their particles but stay in the body with their offsets; enable builds the
    // new particles from them.
    EXPECT_EQ( body->particleIndexVirtual( 0 ), kNone );
    EXPECT_EQ( body->countParticles(), 2 );

    // Leaving again is harmless.
    body->returnParticles();
    body->melt();
    body->destroy();
    EXPECT_EQ( liquid.at( a ).type, TFP_BODY_12 );

    // A body outside the table is not updated by the step, so this request is not carried out and
    // the rebuilt particles appear at the old pose.
    body->replace( { 50.0f, 50.0f } );
    liquid.manager->step( kDt );
    const int before = liquid.manager->count();
    body->enable();
    // The second call finds the body already enabled and must not add another two particles.
    body->enable();
    EXPECT_EQ( liquid.manager->count(), before + 2 );
    EXPECT_EQ( liquid.manager->bodyCount(), 1 );
    EXPECT_TRUE( body->flags() & TrivialObject::BODY_ENABLED );
    ASSERT_NE( body->particleIndexVirtual( 0 ), kNone );
    expectAt( *body, 0, { 20.0f, 20.0f }, { 0.0f, 0.0f } ); // the pose has not changed while away
    EXPECT_EQ( particleOf( *body, 1 ).temperature, 20.0f );
    EXPECT_EQ( particleOf( *body, 1 ).owner, body.get() );
}

TEST_F( RigidBody, EnableNeedsRoomForEveryParticleAndASlotInTheTable )
{
    // The test uses a manager of its own with room for just three particles, not the one of the
    // fixture.
    LiquidManagerFixture small( 3 );
    common::StrongHandle<TrivialRigidBody> body = small.manager->makeEmptyBody( TFP_BODY_12 );
    for ( int i = 0; i < 2; ++i )
        body->pushBack( small.add( TFP_BODY_12, { 20.0f + float( i ), 20.0f } ) );
    body->enableEmptyBody( { 20.0f, 20.0f } );
    body->setFlags( TrivialObject::BODY_RETURN );
    // The return leaves both particles in the array as free ones, so they still take up two of the
    // three places.
    small.manager->updateBodies();
    ASSERT_EQ( body->tableIndex(), -1 );
    body->enable(); // 2 + 2 > 3
    EXPECT_FALSE( body->flags() & TrivialObject::BODY_ENABLED );
    // The room is checked before anything is built; a half-made body would show up here as a third
    // particle.
    EXPECT_EQ( small.manager->count(), 2 );
}

TEST_F( RigidBody, MeltTurnsIceIntoIceCarriersAndTheRestIntoRockCarriers )
{
    const auto body = makeBody( { { 20.0f, 20.0f }, { 30.0f, 20.0f }, { 40.0f, 20.0f } }, { 30.0f, 20.0f },
                                { TFP_ICE, TFP_ICE_CARRIER, TFP_BODY_12 } );
    std::vector<int> indices;
    // The indices are kept because the entries lose them in the melt. The fixed flag is set so
    // that the test can see melt clear it.
    for ( int i = 0; i < 3; ++i )
    {
        indices.push_back( body->particleIndexVirtual( i ) );
        liquid.at( indices.back() ).flags |= TrivialFluidParticle::FLAG_FIXED;
    }
    body->setFlags( TrivialObject::BODY_MELT );
    // Updating just the bodies carries out the melt without a particle step, so types and counters
    // are read as melt left them.
    liquid.manager->updateBodies();
    const int expected[] = { TFP_ICE_CARRIER, TFP_ICE_CARRIER, TFP_ROCK_CARRIER };
    for ( int i = 0; i < 3; ++i )
    {
        const TrivialFluidParticle& p = liquid.at( indices[size_t( i )] );
        EXPECT_EQ( p.type, expected[i] );
        // A returned particle is marked new, a melted one is not.
        EXPECT_FALSE( p.flags & ( TrivialFluidParticle::FLAG_FIXED | TrivialFluidParticle::FLAG_NEW ) );
        EXPECT_EQ( STATE_CARRIER_COUNTER.get( p.state ), 8u );
        EXPECT_EQ( p.owner, nullptr );
    }
    EXPECT_EQ( body->tableIndex(), -1 );
    EXPECT_FALSE( body->flags() & TrivialObject::BODY_MELT );
}

TEST_F( RigidBody, DestroyRemovesTheParticlesAndGivesTheRecordsBack )
{
    const int free = FreeRecords();
    const auto body = makeBody( { { 20.0f, 20.0f }, { 30.0f, 20.0f } }, { 25.0f, 20.0f } );
    const auto other = liquid.body();
    const int own = body->particleIndexVirtual( 1 );
    // The particle stands on both sides of the contact, as only the other body matters for the
    // record. Repeated contacts with one body are not merged: three calls take three records.
    for ( int k = 0; k < 3; ++k )
        body->addCollidedParticle( own, liquid.at( own ), own, liquid.at( own ), other.get() );
    EXPECT_EQ( FreeRecords(), free - 3 );
    // The cursor is opened on purpose before the records go, to check that it does not keep
    // pointing at one of them.
    ASSERT_TRUE( body->firstCollision( 1 ) );

    const int before = liquid.manager->count();
    body->setFlags( TrivialObject::BODY_DESTROY );
    liquid.manager->step( kDt );
    EXPECT_EQ( FreeRecords(), free );
    EXPECT_EQ( body->getCollisionType(), 0 ); // the cursor went with the records
    // Particles marked for removal may still be counted as live, so they are subtracted.
    EXPECT_EQ( liquid.manager->liveCount() - liquid.manager->removedCount(), before - 2 );
    EXPECT_EQ( body->particleIndexVirtual( 1 ), kNone );
    // The centre calculated from the particles is zero when there are none, while the stored one
    // keeps its last value.
    EXPECT_EQ( body->calcCenterOfGravity().x, 0.0f );
    EXPECT_EQ( body->centerOfGravity().x, 25.0f );
}

TEST_F( RigidBody, RecordsGoBackAtTheNextStepAndWithTheBody )
{
    const int free = FreeRecords();
    common::StrongHandle<TrivialRigidBody> body =
        makeBody( { { 20.0f, 20.0f }, { 30.0f, 20.0f } }, { 25.0f, 20.0f } );
    const auto other = liquid.body();
    const int own = body->particleIndexVirtual( 0 );
    body->addCollidedParticle( own, liquid.at( own ), own, liquid.at( own ), other.get() );
    // A step starts with this call, which empties the body's lists so that contacts do not pile up
    // from step to step.
    body->init();
    EXPECT_EQ( FreeRecords(), free );

    // Contact states of the last pair pass become records in the body's update.
    liquid.at( own ).contactTypes = 1u << TFP_ICE;
    body->update();
    ASSERT_TRUE( body->firstCollision( 0 ) );
    EXPECT_EQ( body->getCollisionType(), CollisionInfo::CONTACT_STATE + 4 );
    EXPECT_EQ( FreeRecords(), free - 1 );

    // With the bits cleared, the update that carries out the return has no reason to make new
    // records.
    liquid.at( own ).contactTypes = 0;
    body->setFlags( TrivialObject::BODY_RETURN );
    liquid.manager->updateBodies(); // a returned body keeps its last records ...
    EXPECT_EQ( FreeRecords(), free - 1 );
    // The return took the body out of the table, so this is the last handle; the destructor has to
    // give the record back.
    body = nullptr; // ... until it goes
    EXPECT_EQ( FreeRecords(), free );
}

} // namespace
