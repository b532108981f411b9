// Node integration and the skeleton's group operations.

#include "softbody/verlet/VerletSkeleton.h"

#include <gtest/gtest.h>

#include <numbers>

using common::StrongHandle;
using verlet::Node;
using verlet::Skeleton;

namespace
{

// The tolerance is absolute. Passing 0.0f demands exact equality, used where the expected numbers
// are exact in binary; the default leaves room for rounding in dt, sines and cosines.
void ExpectNear( math::v2 actual, math::v2 expected, float tolerance = 1e-5f )
{
    EXPECT_NEAR( actual.x, expected.x, tolerance );
    EXPECT_NEAR( actual.y, expected.y, tolerance );
}

TEST( VerletNodeTest, MassRuleKeepsOnlyPositiveMasses )
{
    // A negative mass is stored as zero, and zero mass gets inverse 0 instead of a division by
    // zero.
    const struct
    {
        float given;
        float mass;
        float inverse;
    } cases[] = { { 2.0f, 2.0f, 0.5f }, { 0.0f, 0.0f, 0.0f }, { -3.0f, 0.0f, 0.0f } };
    for ( const auto& c : cases )
    {
        Node node( { 0.0f, 0.0f }, { 0.0f, 0.0f }, c.given );
        EXPECT_EQ( node.mass(), c.mass ) << c.given;
        EXPECT_EQ( node.inverseMass(), c.inverse ) << c.given;
    }
    Node node( { 0.0f, 0.0f }, { 0.0f, 0.0f }, 1.0f );
    // The inverse has to follow the new sum: 1 + 3 = 4 gives 0.25. Taking 5 away would leave -1,
    // so the mass rule applies again and the mass becomes 0.
    node.addMass( 3.0f );
    EXPECT_EQ( node.inverseMass(), 0.25f );
    node.addMass( -5.0f );
    EXPECT_EQ( node.mass(), 0.0f );
}

TEST( VerletNodeTest, MasslessNodeIgnoresForceButFallsUnderGravity )
{
    Node node( { 0.0f, 0.0f }, { 0.0f, 0.0f }, 0.0f );
    node.setForce( { 100.0f, 0.0f } );
    node.setGravity( { 0.0f, -10.0f } );
    // Gravity acts without mass: -10 * 0.5 * 0.5 = -2.5. The force of 100 is multiplied by an
    // inverse mass of 0 and adds nothing, and it reads zero after the step.
    node.solve( 0.5f );
    ExpectNear( node.pos(), { 0.0f, -2.5f } );
    EXPECT_EQ( node.force().x, 0.0f );
}

TEST( VerletNodeTest, StepKeepsTheInitialVelocityAndDampsPerAxis )
{
    Node node( { 1.0f, 2.0f }, { 0.25f, -0.5f }, 1.0f );
    ExpectNear( node.stepVel(), { 0.25f, -0.5f }, 0.0f );
    // The velocity is a displacement per step, not per second, so the whole 0.25 is added although
    // dt is 0.1.
    node.solve( 0.1f );
    ExpectNear( node.pos(), { 1.25f, 1.5f }, 0.0f );

    // Damping is a factor on the step velocity for each axis: x halves at each step, 0.25 to 0.125
    // to 0.0625, while a factor of 1 leaves y alone.
    node.setDamping( { 0.5f, 1.0f } );
    node.solve( 0.1f );
    ExpectNear( node.stepVel(), { 0.125f, -0.5f } );
    node.solve( 0.1f );
    ExpectNear( node.stepVel(), { 0.0625f, -0.5f } );

    // Force over mass plus gravity, times dt squared.
    Node pushed( { 0.0f, 0.0f }, { 0.0f, 0.0f }, 2.0f );
    pushed.setForce( { 4.0f, 0.0f } );
    pushed.setGravity( { 0.0f, 1.0f } );
    // x: 4 / 2 * 0.25 = 0.5. y: 1 * 0.25 = 0.25, not divided by the mass.
    pushed.solve( 0.5f );
    ExpectNear( pushed.pos(), { 0.5f, 0.25f } );
}

TEST( VerletNodeTest, FixedNodeMovesOnlyWhenForced )
{
    Node node( { 0.0f, 0.0f }, { 1.0f, 0.0f }, 1.0f );
    node.setFixed( true );
    ExpectNear( node.stepVel(), { 0.0f, 0.0f }, 0.0f );
    // With false as the last argument, a fixed node ignores these four calls. setOldPos has no
    // such argument and is ignored too; otherwise the node would gain a step velocity.
    node.setPos( { 5.0f, 5.0f }, false );
    node.movePos( { 1.0f, 1.0f }, false );
    node.teleport( { 5.0f, 5.0f }, false );
    node.teleportOffset( { 1.0f, 1.0f }, false );
    node.setOldPos( { 9.0f, 9.0f } );
    node.setGravity( { 0.0f, -10.0f } );
    node.solve( 1.0f );
    ExpectNear( node.pos(), { 0.0f, 0.0f }, 0.0f );
    ExpectNear( node.oldPos(), { 0.0f, 0.0f }, 0.0f );

    node.setPos( { 5.0f, 5.0f }, true );
    ExpectNear( node.pos(), { 5.0f, 5.0f }, 0.0f );

    // Clearing the flag also stops the node.
    Node moving( { 0.0f, 0.0f }, { 1.0f, 1.0f }, 1.0f );
    moving.setFixed( false );
    ExpectNear( moving.stepVel(), { 0.0f, 0.0f }, 0.0f );
}

TEST( VerletNodeTest, TeleportKeepsTheStepVelocityWhileSetPosChangesIt )
{
    // teleport shifts the current and the old position together, so their difference stays (1, 2).
    Node teleported( { 0.0f, 0.0f }, { 1.0f, 2.0f }, 1.0f );
    teleported.teleport( { 10.0f, 10.0f }, false );
    ExpectNear( teleported.pos(), { 10.0f, 10.0f }, 0.0f );
    ExpectNear( teleported.stepVel(), { 1.0f, 2.0f }, 0.0f );

    Node set( { 0.0f, 0.0f }, { 1.0f, 2.0f }, 1.0f );
    // setPos leaves the old position at (0, 0) - (1, 2) = (-1, -2), so the new difference is 10 +
    // 1 = 11 and 10 + 2 = 12.
    set.setPos( { 10.0f, 10.0f }, false );
    ExpectNear( set.stepVel(), { 11.0f, 12.0f }, 0.0f );
}

TEST( VerletSkeletonTest, MoveBecomesVelocityUnlessReset )
{
    Skeleton skeleton;
    const StrongHandle<Node> node( new Node( { 0.0f, 0.0f }, { 0.0f, 0.0f }, 1.0f ) );
    skeleton.addNode( node );
    // The move shifts the position from 0 to 1 but not the old one, so the step repeats it and
    // ends at 2. A reset after the move drops that velocity, and the node stays where the move put
    // it.
    skeleton.move( { 1.0f, 0.0f } );
    skeleton.solve( 0.1f );
    ExpectNear( node->pos(), { 2.0f, 0.0f }, 0.0f );

    skeleton.reset();
    skeleton.move( { 1.0f, 0.0f } );
    skeleton.reset();
    skeleton.solve( 0.1f );
    ExpectNear( node->pos(), { 3.0f, 0.0f }, 0.0f );
}

TEST( VerletSkeletonTest, TurnsScalesAndPushesEveryListedNode )
{
    Skeleton skeleton;
    const StrongHandle<Node> a( new Node( { 2.0f, 1.0f }, { 0.0f, 0.0f }, 1.0f ) );
    const StrongHandle<Node> b( new Node( { 1.0f, 3.0f }, { 0.0f, 0.0f }, 1.0f ) );
    // Being fixed does not protect a node from the group operations: b is turned, scaled and given
    // force like a.
    b->setFixed( true );
    skeleton.addNode( a );
    skeleton.addNode( b );
    skeleton.addNode( a ); // listed twice: pushed twice

    // The angle runs counter-clockwise. b has offset (0, 2) from the centre, which becomes (-2,
    // 0), hence (-1, 1). a is listed twice, so its offset (1, 0) becomes (0, 1) and then (-1, 0).
    skeleton.rot( { 1.0f, 1.0f }, std::numbers::pi_v<float> / 2.0f );
    ExpectNear( a->pos(), { 0.0f, 1.0f } ); // turned twice about the centre
    ExpectNear( b->pos(), { -1.0f, 1.0f } );
    skeleton.rot( { 1.0f, 1.0f }, 2.0f * std::numbers::pi_v<float> );
    ExpectNear( b->pos(), { -1.0f, 1.0f } );

    // Offsets from the centre are multiplied per axis: b's (-2, 0) becomes (-6, 0), hence (-5, 1).
    skeleton.scale( { 1.0f, 1.0f }, { 3.0f, -1.0f } );
    ExpectNear( b->pos(), { -5.0f, 1.0f } );

    skeleton.addForce( { 1.0f, 2.0f } );
    ExpectNear( a->force(), { 2.0f, 4.0f }, 0.0f );
    ExpectNear( b->force(), { 1.0f, 2.0f }, 0.0f );

    EXPECT_EQ( skeleton.node( 1 ).get(), b.get() );
    // Indices outside 0 to 2 give an empty handle.
    EXPECT_FALSE( skeleton.node( -1 ) );
    EXPECT_FALSE( skeleton.node( 3 ) );
}

} // namespace
