// Soft bodies and their manager: a body's step moving its liquid bodies and sprite hierarchies,
// the relaxation settings reaching the constraints, link merging and the manager's list order.

#include "liquid/TestBody.h"
#include "softbody/VerletBodyMng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using common::StrongHandle;
using tidewell::VerletBody;
using tidewell::VerletBodyMng;
using verlet::Node;

namespace
{

// Every node here has mass 1. The velocity is the displacement of one step rather than a rate: a
// node at x 1 with velocity 3 stands at x 4 after update( 0.5f ), not at 2.5.
StrongHandle<Node> MakeNode( math::v2 position, math::v2 velocity = { 0.0f, 0.0f } )
{
    return StrongHandle<Node>( new Node( position, velocity, 1.0f ) );
}

// A constraint that writes its tag and strength into a shared log instead of moving nodes.
class RecordingConstraint : public verlet::Constraint
{
public:
    // One entry is written per execute call, so the log's size counts the sweeps that reached the
    // constraint and its order shows which body's group ran when.
    struct Entry
    {
        int tag;
        float strength;
    };
    // The log is kept by reference, so it must outlive the constraint and every group or body that
    // holds it. The fixture's m_log does, being destroyed only after the test body and TearDown.
    RecordingConstraint( int tag, std::vector<Entry>& log ) : m_tag( tag ), m_log( log ) {}
    void execute( float strength ) override { m_log.push_back( { m_tag, strength } ); }

private:
    int m_tag;
    std::vector<Entry>& m_log;
};

// The manager has to exist before the first body is made, because a new body appears in its list
// without any explicit add call. Each test gets its own Init and Shutdown, so list sizes start
// from zero.
class VerletBodyTest : public ::testing::Test
{
protected:
    void SetUp() override { VerletBodyMng::Init(); }
    void TearDown() override { VerletBodyMng::Shutdown(); }

    static StrongHandle<VerletBody> MakeBody() { return StrongHandle<VerletBody>( new VerletBody() ); }
    // The group holds a single constraint, so each sweep over it adds exactly one entry and
    // m_log.size() can be read directly as the number of sweeps.
    StrongHandle<verlet::ConstraintGroup> RecordingGroup( int tag )
    {
        StrongHandle<verlet::ConstraintGroup> group( new verlet::ConstraintGroup() );
        group->addConstraint( StrongHandle<verlet::Constraint>( new RecordingConstraint( tag, m_log ) ) );
        return group;
    }

    std::vector<RecordingConstraint::Entry> m_log;
};

// Calls update on the body directly, without the manager, so the pause check seen at the end is
// the body's own.
TEST_F( VerletBodyTest, StepMovesNodesThenPlacesLiquidBodiesAndHierarchies )
{
    const StrongHandle<VerletBody> body = MakeBody();
    const StrongHandle<Node> a = MakeNode( { 1.0f, 2.0f }, { 3.0f, 0.0f } );
    const StrongHandle<Node> b = MakeNode( { 1.0f, 6.0f }, { 3.0f, 0.0f } );
    StrongHandle<verlet::Skeleton> skeleton( new verlet::Skeleton() );
    skeleton->addNode( a );
    skeleton->addNode( b );
    body->setSkeleton( skeleton );
    const StrongHandle<fluidtest::TrivialObject> liquid( new liquidtest::TestBody() );
    // The first node gives the liquid body its position, and the direction runs from the first
    // node to the second: (1, 6) - (1, 2) = (0, 4), requested as the unit vector (0, 1).
    body->addCollision( a, b, liquid );
    const StrongHandle<lumo2d::SpriteHierarchy> hierarchy( new lumo2d::SpriteHierarchy() );
    // Starts at a non-zero depth so that the 0 expected below proves the placement wrote it.
    hierarchy->m_localDepth = 7.0f;
    // The arguments are position, head, tail and hierarchy. The angle comes from head minus tail,
    // here b - a = (0, 4), which is a quarter turn; one node may fill two roles, as a does.
    body->addSpriteHierarchy( a, b, a, hierarchy );

    // dt 0 moves no node but still posts the requests and places the hierarchy, depth 0.
    body->update( 0.0f );
    EXPECT_EQ( a->pos().x, 1.0f );
    // Compares the whole flag word, so a request of any other kind would fail the test too.
    EXPECT_EQ( liquid->flags(),
               fluidtest::TrivialObject::BODY_REPLACE | fluidtest::TrivialObject::BODY_REANGLE );
    EXPECT_EQ( liquid->requestedPos().x, 1.0f );
    EXPECT_EQ( liquid->requestedDir().x, 0.0f );
    EXPECT_EQ( liquid->requestedDir().y, 1.0f );
    EXPECT_EQ( hierarchy->m_localPos.x, 1.0f );
    EXPECT_EQ( hierarchy->m_localPos.y, 2.0f );
    EXPECT_EQ( hierarchy->m_localDepth, 0.0f );
    EXPECT_FLOAT_EQ( hierarchy->m_localAngle, std::numbers::pi_v<float> / 2.0f );
    EXPECT_EQ( hierarchy->m_absPos.y, 2.0f ); // and the hierarchy was updated

    // A real step: the followers read the stepped positions.
    body->update( 0.5f );
    // 1 + 3 = 4: the step adds the full velocity. The followers show 4 as well only because they
    // are placed after the nodes have moved; placing them first would leave them at 1.
    EXPECT_EQ( a->pos().x, 4.0f );
    EXPECT_EQ( liquid->requestedPos().x, 4.0f );
    EXPECT_EQ( hierarchy->m_localPos.x, 4.0f );

    // Paused: nothing moves or is placed, but the hierarchies can still be placed by hand.
    body->setPaused( true );
    // Moves the hierarchy off its node, so that a placement during the paused update would show as
    // x 4 instead of 0.
    hierarchy->m_localPos = { 0.0f, 0.0f };
    body->update( 0.5f );
    EXPECT_EQ( a->pos().x, 4.0f );
    EXPECT_EQ( hierarchy->m_localPos.x, 0.0f );
    body->updateMeshHierarchies();
    EXPECT_EQ( hierarchy->m_localPos.x, 4.0f );
}

// A direction that can't be normalized must cost only the orientation request; the position
// request is still posted. Covered are a zero difference, no second node at all, and an infinite
// difference.
TEST_F( VerletBodyTest, CoincidingNodesSkipTheOrientationRequest )
{
    const StrongHandle<VerletBody> body = MakeBody();
    const StrongHandle<Node> a = MakeNode( { 5.0f, 5.0f } );
    const StrongHandle<Node> b = MakeNode( { 5.0f, 5.0f } );
    const StrongHandle<fluidtest::TrivialObject> turned( new liquidtest::TestBody() );
    const StrongHandle<fluidtest::TrivialObject> placedOnly( new liquidtest::TestBody() );
    body->addCollision( a, b, turned );
    body->addCollision( a, nullptr, placedOnly );
    // The difference has an infinite length, and dividing infinity by infinity would give NaN, so
    // a check for zero length alone would not catch this case.
    const StrongHandle<Node> far = MakeNode( { std::numeric_limits<float>::infinity(), 5.0f } );
    const StrongHandle<fluidtest::TrivialObject> farTurned( new liquidtest::TestBody() );
    body->addCollision( a, far, farTurned );
    body->update( 0.0f );
    for ( const fluidtest::TrivialObject* liquid : { turned.get(), placedOnly.get(), farTurned.get() } )
    {
        // Equality, rather than a test for one bit, proves that BODY_REANGLE is absent.
        EXPECT_EQ( liquid->flags(), fluidtest::TrivialObject::BODY_REPLACE );
        EXPECT_FALSE( std::isnan( liquid->requestedDir().x ) );
    }
}

// One hierarchy goes through all the cases in turn, so the angle left by one case is the starting
// state of the next.
TEST_F( VerletBodyTest, HierarchyAngleFollowsTheDirectionNodes )
{
    const float pi = std::numbers::pi_v<float>;
    struct Case
    {
        math::v2 d;
        float angle;
    };
    // (0, 0) and an infinite d keep the angle of the case before it.
    const float inf = std::numeric_limits<float>::infinity();
    // The order matters: the (0, 0) and infinite rows repeat the angle of the row before them, so
    // moving a row means changing its expectation. Straight left is expected at -pi, although
    // std::atan2 gives +pi for (-1, +0), so the angles here lie in the range from -pi up to but
    // not including pi.
    const Case cases[] = { { { 0.0f, 1.0f }, pi / 2.0f },    { { 0.0f, -1.0f }, -pi / 2.0f },
                           { { -1.0f, 0.0f }, -pi },         { { 2.0f, 0.0f }, 0.0f },
                           { { -1.0f, 1.0f }, 0.75f * pi },  { { 0.0f, 0.0f }, 0.75f * pi },
                           { { 1.0f, -1.0f }, -0.25f * pi }, { { inf, 1.0f }, -0.25f * pi } };
    const StrongHandle<VerletBody> body = MakeBody();
    const StrongHandle<Node> position = MakeNode( { 0.0f, 0.0f } );
    const StrongHandle<Node> head = MakeNode( { 0.0f, 0.0f } );
    // Away from the origin, so an angle taken from the head's position alone would fail. The
    // offsets add to 10 without rounding, as in 10 - 1 = 9, so head minus tail gives back d
    // exactly.
    const StrongHandle<Node> tail = MakeNode( { 10.0f, 10.0f } );
    const StrongHandle<lumo2d::SpriteHierarchy> hierarchy( new lumo2d::SpriteHierarchy() );
    body->addSpriteHierarchy( position, head, tail, hierarchy );
    for ( const Case& c : cases )
    {
        head->setPos( tail->pos() + c.d, true );
        body->updateMeshHierarchies();
        EXPECT_FLOAT_EQ( hierarchy->m_localAngle, c.angle ) << c.d.x << ", " << c.d.y;
    }
}

// A link is one node triple with a list of hierarchies. The second add finds the triple of the
// first and joins its list; swapping head and tail turns the direction round, so that add needs a
// link of its own.
TEST_F( VerletBodyTest, SpriteHierarchiesShareALinkOnlyForTheSameNodesInTheSameRoles )
{
    const StrongHandle<VerletBody> body = MakeBody();
    const StrongHandle<Node> n0 = MakeNode( { 0.0f, 0.0f } );
    const StrongHandle<Node> n1 = MakeNode( { 1.0f, 0.0f } );
    const StrongHandle<Node> n2 = MakeNode( { 2.0f, 0.0f } );
    const StrongHandle<lumo2d::SpriteHierarchy> h1( new lumo2d::SpriteHierarchy() );
    const StrongHandle<lumo2d::SpriteHierarchy> h2( new lumo2d::SpriteHierarchy() );
    body->addSpriteHierarchy( n0, n1, n2, h1 );
    body->addSpriteHierarchy( n0, n1, n2, h2 );
    // Stops the test here on a wrong count, since the next line indexes the first link.
    ASSERT_EQ( body->links().size(), 1u );
    EXPECT_EQ( body->links()[0].hierarchies.size(), 2u );
    body->addSpriteHierarchy( n0, n2, n1, h1 );
    EXPECT_EQ( body->links().size(), 2u );
}

TEST_F( VerletBodyTest, IterationsAndFixedTimeReachEveryConstraint )
{
    struct Case
    {
        int iterations;
        bool fixedTime;
        size_t runs;
        float strength;
    };
    // Iterations are rounded up to pairs of a forward and a backward sweep, and the strength is
    // shared among the sweeps: 3 gives 2 pairs, 4 runs at 1 / 4 = 0.25. Fixed time keeps the 4
    // runs but each at full strength. For 0 and -3 the body behaves as for 1, although the group
    // itself runs nothing for such counts.
    const Case cases[] = { { 2, false, 2, 0.5f },
                           { 3, false, 4, 0.25f },
                           { 3, true, 4, 1.0f },
                           { 0, false, 2, 0.5f },
                           { -3, false, 2, 0.5f } };
    for ( const Case& c : cases )
    {
        // A new body for each case keeps settings from carrying over. It has no skeleton, which
        // does not stop the constraints from running.
        const StrongHandle<VerletBody> body = MakeBody();
        body->setConstrainGroup( RecordingGroup( 0 ) );
        body->setIterations( c.iterations );
        body->setFixedTime( c.fixedTime );
        m_log.clear();
        body->update( 0.016f );
        ASSERT_EQ( m_log.size(), c.runs ) << c.iterations;
        for ( const RecordingConstraint::Entry& entry : m_log )
            EXPECT_EQ( entry.strength, c.strength ) << c.iterations;
        // No relaxation without a positive dt.
        m_log.clear();
        body->update( 0.0f );
        EXPECT_TRUE( m_log.empty() );
    }
}

// The tag of each group is the index of its body, so the log reads as the order in which the
// manager stepped them.
TEST_F( VerletBodyTest, ManagerStepsItsBodiesInListOrderAndRemovesBySwapping )
{
    VerletBodyMng& manager = *VerletBodyMng::s_me;
    StrongHandle<VerletBody> bodies[3];
    for ( int i = 0; i < 3; ++i )
    {
        bodies[i] = MakeBody();
        bodies[i]->setConstrainGroup( RecordingGroup( i ) );
        // One iteration still means two sweeps, so each body that is stepped adds two entries.
        bodies[i]->setIterations( 1 );
        bodies[i]->setFixedTime( true );
    }
    ASSERT_EQ( manager.bodies().size(), 3u );
    // The last body moves into the freed slot: { 0, 1, 2 } becomes { 2, 1 }. The order of creation
    // is therefore lost after a removal, and the steps below follow the new order.
    manager.removeBody( bodies[0] );
    ASSERT_EQ( manager.bodies().size(), 2u );
    EXPECT_EQ( manager.bodies()[0], bodies[2] );
    EXPECT_EQ( manager.bodies()[1], bodies[1] );
    manager.removeBody( bodies[0] ); // absent: nothing
    EXPECT_EQ( manager.bodies().size(), 2u );

    // A paused body is skipped; each step runs forward then backward sweeps per body.
    bodies[1]->setPaused( true );
    manager.update( 0.016f );
    ASSERT_EQ( m_log.size(), 2u );
    EXPECT_EQ( m_log[0].tag, 2 );
    EXPECT_EQ( m_log[1].tag, 2 );
    bodies[1]->setPaused( false );
    m_log.clear();
    manager.update( 0.016f );
    ASSERT_EQ( m_log.size(), 4u );
    // The full log is 2, 2, 1, 1; entries 0 and 2 are the first sweep of each body.
    EXPECT_EQ( m_log[0].tag, 2 );
    EXPECT_EQ( m_log[2].tag, 1 );
}

// Release drops what the body refers to, namely its skeleton, constraints, collisions and links,
// but neither its iteration count and pause state nor its place in the manager's list.
TEST_F( VerletBodyTest, ReleaseEmptiesTheBodyAndKeepsItsSettings )
{
    const StrongHandle<VerletBody> body = MakeBody();
    const StrongHandle<Node> n = MakeNode( { 0.0f, 0.0f } );
    body->setSkeleton( StrongHandle<verlet::Skeleton>( new verlet::Skeleton() ) );
    body->setConstrainGroup( RecordingGroup( 0 ) );
    body->addCollision( n, nullptr, StrongHandle<fluidtest::TrivialObject>( new liquidtest::TestBody() ) );
    body->addSpriteHierarchy( n, n, n,
                              StrongHandle<lumo2d::SpriteHierarchy>( new lumo2d::SpriteHierarchy() ) );
    body->setIterations( 5 );
    body->setPaused( true );
    body->release();
    EXPECT_FALSE( body->skeleton() );
    EXPECT_FALSE( body->constrainGroup() );
    EXPECT_TRUE( body->collisions().empty() );
    EXPECT_TRUE( body->links().empty() );
    EXPECT_EQ( body->iterations(), 5 );
    EXPECT_TRUE( body->isPaused() );
    // The body is still listed after the release, so the manager goes on visiting it; leaving the
    // list takes a separate removeBody call.
    EXPECT_EQ( VerletBodyMng::s_me->bodies().size(), 1u );
}

} // namespace
