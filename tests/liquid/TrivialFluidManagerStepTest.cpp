// One fixed step of the manager: the order of its phases, what holding and pausing leave out, the
// publication of events, magnets and the global effect lasting one step, rock picking, and the
// jobs giving the same particles on one worker as on two.

#include "LiquidManagerFixture.h"
#include "LiquidWaterScene.h"
#include "liquid/TrivialFluidParticleState.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using namespace liquidtest;

// The step length that these tests pass to step(). Twelve steps of it, as in the worker test, add
// up to 0.1.
constexpr float DT = 1.0f / 120.0f;

TEST( LiquidManagerStep, WaterFallsUnderGravityThroughTheJobsAndTheStepIsTimed )
{
    // Declared before the fixture and so destroyed after it: the manager that steps through the
    // jobs is gone first.
    JobWorkers workers;
    LiquidManagerFixture liquid( 64, 8, 8 );
    SetWaterMaterials();
    const int a = liquid.add( TFP_WATER, { 100.0f, 200.0f } );
    const int b = liquid.add( TFP_WATER, { 200.0f, 200.0f } );
    liquid.manager->step( DT );
    // Two steps, so that the previous-step counts read below also describe a step that had both
    // particles.
    liquid.manager->step( DT );

    EXPECT_EQ( liquid.manager->count(), 2 );
    for ( const int i : { a, b } )
    {
        EXPECT_LT( liquid.at( i ).pos.y, 200.0f ) << i;
        EXPECT_LT( liquid.at( i ).pos.y, liquid.at( i ).prevPos.y ) << i; // still falling
        EXPECT_EQ( liquid.at( i ).forward, i );
    }
    EXPECT_EQ( liquid.manager->typeCount()[TFP_WATER], 2 );
    EXPECT_EQ( liquid.manager->typeCountPrev()[TFP_WATER], 2 );
    // step() returns with the hit test still pending. Code that needs the final particle state has
    // to call waitHitTest() first, as the next test does before hashing.
    EXPECT_TRUE( liquid.manager->hitPending() );
    EXPECT_GT( liquid.manager->lastStepTimes().step, 0.0f );
    EXPECT_GT( liquid.manager->lastStepTimes().pair, 0.0f );
}

TEST( LiquidManagerStep, OneWorkerAndTwoWorkersGiveTheSameParticles )
{
    JobWorkers workers;
    MaterialTableGuard table;
    SetWaterMaterials();
    std::vector<TrivialFluidParticle> start;
    // Rows of 50 at a spacing of 5, the row coming from integer division: particle 0 lies at (60,
    // 40), particle 1499 (column 49, row 29) at (305, 185).
    for ( int i = 0; i < 1500; ++i )
        start.emplace_back( TFP_WATER,
                            math::v2{ 60.0f + float( i % 50 ) * 5.0f, 40.0f + float( i / 50 ) * 5.0f } );

    // Outside the loop, so both managers run on the same device and are destroyed before it.
    LiquidTestDevice device;
    uint64_t hashes[2] = {};
    for ( const int workerCount : { 1, 2 } )
    {
        // A fresh manager for each run, given the same seed and the same particles in the same
        // order, leaves the worker count as the one difference between the two hashes.
        TrivialFluidManager m( 2048 );
        m.initVramStuff( 8, 6, LiquidGrid::CELL_SIZE, { 0.0f, 0.0f }, LiquidTestDevice::Vram() );
        m.seedRandom( 77u );
        m.setJobWorkers( workerCount );
        for ( const TrivialFluidParticle& p : start )
            m.addParticle( p );
        for ( int k = 0; k < 12; ++k )
            m.step( DT );
        // The last step may leave its hit test running, and the hash must describe the state after
        // it.
        m.waitHitTest();
        hashes[workerCount - 1] = StateHash( m );
        // With all 1500 particles still there, equal hashes can't come from two managers that both
        // lost their liquid.
        EXPECT_EQ( m.count(), int( start.size() ) );
    }
    EXPECT_EQ( hashes[0], hashes[1] );
}

TEST( LiquidManagerStep, WithoutAGridTheStepDoesNothing )
{
    LiquidTestDevice device;
    MaterialTableGuard table;
    SetWaterMaterials();
    TrivialFluidManager m( 8 );
    m.addParticle( TrivialFluidParticle( TFP_WATER, { 10.0f, 10.0f } ) );
    // Without a grid the step doesn't even commit the added particle, so it is not live, and
    // gravity leaves it at y = 10.
    m.step( DT );
    EXPECT_EQ( m.liveCount(), 0 );
    EXPECT_EQ( m.particle( 0 ).pos.y, 10.0f );

    // Releasing the GPU data must bring back the state without a grid, in which a step and a pick
    // are harmless calls that yield zero.
    m.initVramStuff( 2, 2, LiquidGrid::CELL_SIZE, { 0.0f, 0.0f }, LiquidTestDevice::Vram() );
    m.releaseVramStuff();
    m.step( DT );
    EXPECT_EQ( m.liveCount(), 0 );
    EXPECT_EQ( m.pickUserData( { 1.0f, 1.0f } ), 0 );
}

TEST( LiquidManagerStep, HeldOrPausedStepsMoveNothingAndBuildNoGridButServeCommandsAndBodies )
{
    // The two ways to leave out the simulation: the hold counter raised by wall field changes, and
    // the pause switch.
    for ( const bool hold : { true, false } )
    {
        LiquidManagerFixture liquid;
        SetWaterMaterials();
        const auto body = liquid.body();
        const int water = liquid.add( TFP_WATER, { 30.0f, 30.0f } );
        const int doomed = liquid.add( TFP_WATER, { 80.0f, 30.0f } );
        liquid.at( doomed ).group = 4;
        if ( hold )
        {
            liquid.manager->initDistanceField( { 0.0f, 0.0f }, { 224.0f, 224.0f } );
            liquid.manager->updateStaticWallTex();
            // The two calls above leave the counter at 2, so the single step below is sure to be a
            // held one.
            ASSERT_EQ( liquid.manager->holdCounter(), 2 );
        }
        else
            liquid.manager->setPaused( true );
        // Queued before the step. Only the particle at x = 80 is in group 4, so one of the two
        // must go.
        liquid.manager->cmdKillGroupedParticles( 4 );
        liquid.manager->step( DT );

        // A removed particle still counts as live after the step that removed it, so the number
        // remaining is 2 - 1 = 1.
        EXPECT_EQ( liquid.manager->liveCount(), 2 ) << hold;
        EXPECT_EQ( liquid.manager->removedCount(), 1 ) << hold;
        EXPECT_EQ( liquid.at( water ).pos.y, 30.0f ) << hold;
        EXPECT_EQ( body->inits, 1 );
        EXPECT_EQ( body->updates, 1 );
        for ( int cell = 0; cell < liquid.manager->grid().cellTotal(); ++cell )
            EXPECT_EQ( liquid.manager->grid().cellCount( cell ), 0 ) << hold;
        // Here the two cases differ: a held step starts no hit test, while a paused one still
        // does.
        EXPECT_EQ( liquid.manager->hitPending(), !hold );
    }
}

TEST( LiquidManagerStep, TheWallFieldHas256CellsAlongTheLongerSideAndNeedsAFiniteSizeAndTheGpuData )
{
    LiquidManagerFixture liquid;
    liquid.manager->initDistanceField( { -10.0f, 0.0f }, { 1000.0f, 300.0f } );
    const common::StrongHandle<TrivialFluidVramData::WallField> field =
        liquid.manager->getCombinedDistanceField();
    ASSERT_TRUE( field );
    EXPECT_EQ( field->width(), 256 );
    // The 1000 wide side gets 256 cells, so the 300 high side needs 300 * 256 / 1000 = 76.8, which
    // becomes 77 whole cells.
    EXPECT_EQ( field->height(), 77 );
    EXPECT_EQ( field->pos().x, -10.0f );

    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for ( const math::v2 size : { math::v2{ 0.0f, 10.0f }, math::v2{ 10.0f, -1.0f }, math::v2{ kNaN, 10.0f },
                                  math::v2{ 10.0f, kInf } } )
    {
        liquid.manager->initDistanceField( { 0.0f, 0.0f }, size );
        // A rejected size leaves the old field in place. The handle in field keeps that object
        // alive, so an equal pointer can't be a new field at a reused address.
        EXPECT_EQ( liquid.manager->getCombinedDistanceField().get(), field.get() ) << size.x << " " << size.y;
    }

    liquid.manager->releaseVramStuff();
    liquid.manager->initDistanceField( { 0.0f, 0.0f }, { 10.0f, 10.0f } );
    EXPECT_EQ( liquid.manager->vram(), nullptr );
}

TEST( LiquidManagerStep, EventsOfTheStepArePublishedByItAndInputsLastOneStep )
{
    LiquidManagerFixture liquid;
    SetWaterMaterials();
    g_tfp_misc_param[TFP_WATER_VAPORIZE_TEMP].f = 50.0f;
    const int hot = liquid.add( TFP_WATER, { 30.0f, 30.0f } );
    // 90 is above the threshold of 50 set before, so the water vaporizes once a step simulates it.
    liquid.at( hot ).temperature = 90.0f;
    liquid.manager->step( DT ); // commits the particle
    // Written between two steps, so it waits in the list and comes out ahead of the event that the
    // next step raises itself.
    liquid.manager->events().write( TFP_EventInfo{ TFP_EVENT_ICICLE_DROP, { 1.0f, 2.0f }, {}, 0 } );
    liquid.manager->addMagnet( { { 5.0f, 5.0f }, 10.0f, 0.0f, 0.5f, 0.0f, 1.0f } );
    liquid.manager->globalEffect().active = 1;
    liquid.manager->step( DT );

    const TFP_EventList& published = liquid.manager->publishedEvents();
    ASSERT_EQ( published.count(), 2 );
    EXPECT_EQ( published[0].type, TFP_EVENT_ICICLE_DROP );
    EXPECT_EQ( published[1].type, TFP_EVENT_VAPORIZED );
    EXPECT_EQ( liquid.manager->events().count(), 0 );
    // The vaporized particle is still in the live count and also in the removed count, so the
    // difference is zero.
    EXPECT_EQ( liquid.manager->liveCount() - liquid.manager->removedCount(), 0 );
    EXPECT_EQ( liquid.manager->magnets().activeCount(), 1 );
    EXPECT_EQ( liquid.manager->magnets().incomingCount(), 0 );
    EXPECT_EQ( liquid.manager->globalEffect().active, 0 );

    // With nothing new handed in, this step publishes an empty list and drops the magnet instead
    // of repeating the last inputs.
    liquid.manager->step( DT );
    EXPECT_EQ( liquid.manager->publishedEvents().count(), 0 );
    EXPECT_EQ( liquid.manager->magnets().activeCount(), 0 );
}

TEST( LiquidManagerStep, RockPickFindsTheLastOwnerInReachForOneStep )
{
    LiquidManagerFixture liquid;
    SetRadius( TFP_ROCK_A, 3.0f );
    const auto first = liquid.body();
    const auto second = liquid.body();
    // Pausing keeps the particles where they were put, while picks are still served.
    liquid.manager->setPaused( true );
    for ( const auto& [owner, pos] : { std::pair{ first.get(), math::v2{ 10.0f, 10.0f } },
                                       std::pair{ second.get(), math::v2{ 12.0f, 10.0f } },
                                       std::pair{ first.get(), math::v2{ 20.0f, 10.0f } } } )
    {
        liquid.addOwned( TFP_ROCK_A, owner, pos );
    }
    // The particles at x = 10 and x = 12 are both 1 away, within the radius of 3, and the later
    // one wins. The one at x = 20 is 9 away, so being added last doesn't help it.
    liquid.manager->pickRock( { 11.0f, 10.0f } );
    liquid.manager->step( DT );
    EXPECT_EQ( liquid.manager->getPickedRock().get(), second.get() );
    liquid.manager->step( DT );
    EXPECT_EQ( liquid.manager->getPickedRock().get(), nullptr );
}

TEST( LiquidManagerStep, KilledLavaPostsAnEventAQuarterOfTheTime )
{
    LiquidManagerFixture liquid( 32767 );
    const common::WeakHandle<TrivialFluidManager> handle( liquid.manager.get() );
    TrivialFluidParticle lava( TFP_LAVA, { 10.0f, 20.0f } );
    const TrivialFluidParticle water( TFP_WATER, { 10.0f, 20.0f } );
    for ( int i = 0; i < 1000; ++i )
    {
        // The fourth component of the kill parameter switches the velocity on: with 1 the event
        // gets position minus origin, (10 - 4, 20 - 5) = (6, 15), with 0 it gets (0, 0).
        OnParticleKilled( lava, handle, { 4.0f, 5.0f, 0.0f, i % 2 == 0 ? 1.0f : 0.0f } );
        OnParticleKilled( water, handle, { 4.0f, 5.0f, 0.0f, 1.0f } );
    }
    const TFP_EventList& events = liquid.manager->events();
    // A quarter of 1000 is 250 with a standard deviation near 14, so the bounds lie about five
    // deviations out. Water posting at the same rate would give about 500.
    EXPECT_GT( events.count(), 180 );
    EXPECT_LT( events.count(), 320 );
    for ( int i = 0; i < events.count(); ++i )
    {
        EXPECT_EQ( events[i].type, TFP_EVENT_BODY_KILLED_ROCK );
        EXPECT_TRUE( ( events[i].vel.x == 6.0f && events[i].vel.y == 15.0f ) ||
                     ( events[i].vel.x == 0.0f && events[i].vel.y == 0.0f ) );
    }

    common::WeakHandle<TrivialFluidManager> gone;
    {
        const common::StrongHandle<TrivialFluidManager> brief( new TrivialFluidManager( 8 ) );
        gone = common::WeakHandle<TrivialFluidManager>( brief.get() );
    }
    // The manager died with its last strong handle, so the weak one is empty, and the call must
    // return without posting.
    OnParticleKilled( lava, gone, { 0.0f, 0.0f, 0.0f, 0.0f } );
}

TEST( LiquidManagerStep, ClearEmptiesParticlesBodiesEventsAndCounts )
{
    LiquidManagerFixture liquid;
    SetWaterMaterials();
    const auto body = liquid.body();
    liquid.add( TFP_WATER, { 30.0f, 30.0f } );
    // Without this step most of the zeros checked below would hold even if clear() did nothing.
    liquid.manager->step( DT );
    liquid.manager->events().write( TFP_EventInfo{ TFP_EVENT_ICICLE_DROP, {}, {}, 0 } );
    liquid.manager->clear( 0 );
    EXPECT_EQ( liquid.manager->count(), 0 );
    EXPECT_EQ( liquid.manager->liveCount(), 0 );
    EXPECT_EQ( liquid.manager->bodyCount(), 0 );
    EXPECT_EQ( body->destroys, 1 );
    // The test's handle keeps the body alive after the manager dropped it, and -1 tells that it
    // has no place in the table.
    EXPECT_EQ( body->tableIndex(), -1 );
    EXPECT_EQ( liquid.manager->events().count(), 0 );
    EXPECT_EQ( liquid.manager->typeCount()[TFP_WATER], 0 );
    EXPECT_FALSE( liquid.manager->hitPending() );
}

} // namespace
