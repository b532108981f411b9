// Each constraint kind on a tiny case, and degenerate geometry.

#include "softbody/verlet/VerletConstantAngleConstraint.h"
#include "softbody/verlet/VerletDiffAngleConstraint.h"
#include "softbody/verlet/VerletLimitSpeedConstraint.h"
#include "softbody/verlet/VerletSpringConstraint.h"
#include "softbody/verlet/VerletTargetPosConstraint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using common::StrongHandle;
using verlet::Node;

namespace
{

const float kPi = std::numbers::pi_v<float>;

StrongHandle<Node> MakeNode( float x, float y, float mass = 1.0f )
{
    return StrongHandle<Node>( new Node( { x, y }, { 0.0f, 0.0f }, mass ) );
}

StrongHandle<Node> FixedNode( float x, float y )
{
    StrongHandle<Node> node = MakeNode( x, y );
    node->setFixed( true );
    return node;
}

void ExpectAt( const StrongHandle<Node>& node, float x, float y, float tolerance = 1e-5f )
{
    EXPECT_NEAR( node->pos().x, x, tolerance );
    EXPECT_NEAR( node->pos().y, y, tolerance );
}

TEST( VerletSpringTest, SharesTheCorrectionByFixednessAndRatio )
{
    const struct
    {
        bool fixedA, fixedB;
        float ratio;
        float ax, bx;
    } cases[] = {
        { false, false, 0.5f, -1.0f, 5.0f }, // each end half the way to L = 6
        { false, false, 0.25f, -1.5f, 4.5f },
        { false, true, 0.5f, -2.0f, 4.0f }, // B fixed: A takes all, whatever the ratio
        { true, false, 0.9f, 0.0f, 6.0f },
        { true, true, 0.5f, 0.0f, 4.0f }, // nothing moves
    };
    for ( const auto& c : cases )
    {
        const StrongHandle<Node> a = c.fixedA ? FixedNode( 0.0f, 0.0f ) : MakeNode( 0.0f, 0.0f );
        const StrongHandle<Node> b = c.fixedB ? FixedNode( 4.0f, 0.0f ) : MakeNode( 4.0f, 0.0f );
        verlet::SpringConstraint spring( a, b, 6.0f, 0.0f, 0.0f, 1.0f, c.ratio, 0.0f, false, 0 );
        spring.execute( 1.0f );
        ExpectAt( a, c.ax, 0.0f );
        ExpectAt( b, c.bx, 0.0f );
    }
}

TEST( VerletSpringTest, EpsilonBandAndMassWeighting )
{
    // Within epsilon nothing happens, even with a band narrower than epsilon.
    const StrongHandle<Node> a = MakeNode( 0.0f, 0.0f );
    const StrongHandle<Node> b = MakeNode( 10.5f, 0.0f );
    verlet::SpringConstraint quiet( a, b, 10.0f, -0.1f, 0.1f, 1.0f, 0.5f, 0.6f, false, 0 );
    quiet.execute( 1.0f );
    ExpectAt( b, 10.5f, 0.0f, 0.0f );

    // Half strength, half stiffness: a quarter of the deviation, unless the band catches it.
    const StrongHandle<Node> c = MakeNode( 0.0f, 0.0f );
    const StrongHandle<Node> d = MakeNode( 0.0f, 14.0f );
    verlet::SpringConstraint soft( c, d, 10.0f, -5.0f, 5.0f, 0.5f, 0.5f, 0.0f, false, 0 );
    soft.execute( 0.5f );
    ExpectAt( c, 0.0f, 0.5f );
    ExpectAt( d, 0.0f, 13.5f );
    verlet::SpringConstraint banded( c, d, 10.0f, -1.0f, 1.0f, 0.5f, 0.5f, 0.0f, false, 0 );
    banded.execute( 0.5f );
    ExpectAt( c, 0.0f, 1.5f ); // 13 - 11 = 2 more, shared evenly
    ExpectAt( d, 0.0f, 12.5f );

    // Coinciding ends have no direction: nothing moves, nothing turns NaN.
    const StrongHandle<Node> same = MakeNode( 1.0f, 1.0f );
    verlet::SpringConstraint( same, MakeNode( 1.0f, 1.0f ), 1.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.0f, false, 0 )
        .execute( 1.0f );
    ExpectAt( same, 1.0f, 1.0f, 0.0f );

    // Mass enable with a massless A: the stiffness part goes to B only, the band part to both.
    const StrongHandle<Node> light = MakeNode( 0.0f, 0.0f, 0.0f );
    const StrongHandle<Node> heavy = MakeNode( 20.0f, 0.0f, 1.0f );
    verlet::SpringConstraint weighted( light, heavy, 10.0f, -2.0f, 2.0f, 0.5f, 0.5f, 0.0f, true, 0 );
    weighted.execute( 1.0f );
    // c = -10 * 0.5 / 0.5 = -10: mB = -5; n' = 15 > 12, e = -3 shared by 0.5 each.
    ExpectAt( light, 1.5f, 0.0f );
    ExpectAt( heavy, 13.5f, 0.0f );
}

TEST( VerletSpringTest, RestPosKeepsTheAbsoluteBand )
{
    const StrongHandle<Node> a = MakeNode( 0.0f, 0.0f );
    const StrongHandle<Node> b = MakeNode( 11.0f, 0.0f );
    verlet::SpringConstraint spring( a, b, 10.0f, -2.0f, 3.0f, 1.0f, 0.5f, 0.0f, false, 0 );
    spring.setRestPos();
    EXPECT_FLOAT_EQ( spring.length(), 11.0f );
    EXPECT_FLOAT_EQ( spring.minLength(), -3.0f );
    EXPECT_FLOAT_EQ( spring.maxLength(), 2.0f );

    verlet::SpringConstraint far( a, MakeNode( 14.0f, 0.0f ), 10.0f, -2.0f, 3.0f, 1.0f, 0.5f, 0.0f, false,
                                  0 );
    far.setRestPos();
    EXPECT_FLOAT_EQ( far.minLength(), -6.0f );
    EXPECT_FLOAT_EQ( far.maxLength(), 0.0f );
    EXPECT_EQ( far.getNode( 0 ).get(), a.get() );
    EXPECT_FALSE( far.getNode( 2 ) );
}

TEST( VerletTargetPosTest, HalvesTheDistanceUntilWithinRadius )
{
    const StrongHandle<Node> node = MakeNode( 0.0f, 0.0f );
    verlet::TargetPosConstraint pull( node, { 8.0f, 0.0f }, 1.0f, 0.0f, 0.5f, false, true );
    const float expected[] = { 4.0f, 6.0f, 7.0f };
    const bool ends[] = { false, false, true };
    for ( int step = 0; step < 3; ++step )
    {
        pull.execute( 1.0f );
        ExpectAt( node, expected[step], 0.0f );
        EXPECT_EQ( pull.isEnd(), ends[step] ) << step;
    }
    pull.execute( 1.0f ); // arrived: no move, the direction is kept
    ExpectAt( node, 7.0f, 0.0f );
    EXPECT_EQ( pull.direction().x, 1.0f );

    // The constant step is not scaled by the strength and may overshoot.
    const StrongHandle<Node> pushed = MakeNode( 0.0f, 0.0f );
    verlet::TargetPosConstraint overshoot( pushed, { 0.0f, 2.0f }, 0.0f, 5.0f, 0.0f, false, true );
    overshoot.execute( 0.1f );
    ExpectAt( pushed, 0.0f, 5.0f );
    EXPECT_TRUE( overshoot.isEnd() );

    // A node on the target has arrived, even with a NaN radius: no division by zero.
    const StrongHandle<Node> there = MakeNode( 3.0f, 3.0f );
    verlet::TargetPosConstraint onTarget( there, { 3.0f, 3.0f }, std::nanf( "" ), 1.0f, 1.0f, false, true );
    onTarget.execute( 1.0f );
    EXPECT_TRUE( onTarget.isEnd() );
    ExpectAt( there, 3.0f, 3.0f, 0.0f );
}

TEST( VerletLimitSpeedTest, CapsFreeNodesOnly )
{
    const StrongHandle<Node> node( new Node( { 0.0f, 0.0f }, { 3.0f, 4.0f }, 1.0f ) );
    verlet::LimitSpeedConstraint limit( node, 2.5f );
    limit.execute( 0.0f );
    EXPECT_NEAR( node->stepVel().x, 1.5f, 1e-6f );
    EXPECT_NEAR( node->stepVel().y, 2.0f, 1e-6f );
    ExpectAt( node, 0.0f, 0.0f, 0.0f );

    limit.setLimitSpeed( 0.0f );
    limit.execute( 1.0f );
    EXPECT_EQ( node->stepVel().x, 0.0f );
    EXPECT_EQ( node->stepVel().y, 0.0f );

    const StrongHandle<Node> fixed( new Node( { 0.0f, 0.0f }, { 3.0f, 4.0f }, 1.0f ) );
    fixed->setFixed( true );
    fixed->setOldPos( { -3.0f, -4.0f } ); // ignored: fixed
    fixed->setPos( { 3.0f, 4.0f }, true );
    verlet::LimitSpeedConstraint( fixed, 0.0f ).execute( 1.0f );
    EXPECT_EQ( fixed->stepVel().x, 3.0f );
}

TEST( VerletConstantAngleTest, PutsBOnTheRayAtItsDistance )
{
    const StrongHandle<Node> a = MakeNode( 1.0f, 1.0f );
    const StrongHandle<Node> b = MakeNode( 4.0f, 5.0f ); // distance 5
    verlet::ConstantAngleConstraint angle( a, b, kPi / 2.0f, 1.0f );
    angle.execute( 1.0f );
    ExpectAt( a, 1.0f, 1.0f, 0.0f );
    ExpectAt( b, 1.0f, 6.0f );

    // Half strength turns half of the way, from either side.
    angle.setAngle( 0.0f );
    const StrongHandle<Node> below = MakeNode( 1.0f, -1.0f );
    verlet::ConstantAngleConstraint( a, below, 0.0f, 1.0f ).execute( 0.5f );
    ExpectAt( below, 1.0f + 2.0f * std::cos( kPi / 4.0f ), 1.0f - 2.0f * std::sin( kPi / 4.0f ) );
    angle.execute( 0.5f );
    ExpectAt( b, 1.0f + 5.0f * std::cos( kPi / 4.0f ), 1.0f + 5.0f * std::sin( kPi / 4.0f ) );

    // Coinciding nodes: nothing moves, nothing turns NaN.
    const StrongHandle<Node> same = MakeNode( 1.0f, 1.0f );
    verlet::ConstantAngleConstraint( a, same, 1.0f, 1.0f ).execute( 1.0f );
    ExpectAt( same, 1.0f, 1.0f, 0.0f );
}

TEST( VerletDiffAngleTest, BendsTowardsMaxAngle )
{
    // Right angle at B, driven to pi / 2 from 0 by C alone.
    const StrongHandle<Node> a = MakeNode( 2.0f, 0.0f );
    const StrongHandle<Node> b = MakeNode( 0.0f, 0.0f );
    const StrongHandle<Node> c = MakeNode( 3.0f, 0.0f );
    verlet::DiffAngleConstraint bend( a, b, c, 0.0f, kPi / 2.0f, 1.0f, 1.0f, 0 );
    bend.execute( 1.0f );
    ExpectAt( a, 2.0f, 0.0f, 0.0f );
    ExpectAt( c, 0.0f, 3.0f );

    // Rest pos takes the current angle; executing then does nothing.
    bend.setMaxAngle( 0.0f );
    bend.setRestPos();
    EXPECT_NEAR( bend.minAngle(), kPi / 2.0f, 1e-6f );
    EXPECT_EQ( bend.maxAngle(), bend.minAngle() );
    bend.execute( 1.0f );
    ExpectAt( c, 0.0f, 3.0f );
    ExpectAt( a, 2.0f, 0.0f, 0.0f );
}

TEST( VerletDiffAngleTest, EvenSplitTurnsAboutTheCommonCentre )
{
    const StrongHandle<Node> a = MakeNode( 1.0f, 0.0f );
    const StrongHandle<Node> b = MakeNode( 0.0f, 0.0f );
    const StrongHandle<Node> c = MakeNode( 0.0f, 1.0f );
    verlet::DiffAngleConstraint bend( a, b, c, 0.0f, kPi, 1.0f, 0.5f, 0 );
    bend.execute( 1.0f );
    // Arms opened to a straight line, centre kept at (1/3, 1/3).
    const float sumX = a->pos().x + b->pos().x + c->pos().x;
    const float sumY = a->pos().y + b->pos().y + c->pos().y;
    EXPECT_NEAR( sumX / 3.0f, 1.0f / 3.0f, 1e-6f );
    EXPECT_NEAR( sumY / 3.0f, 1.0f / 3.0f, 1e-6f );
    const math::v2 u = a->pos() - b->pos();
    const math::v2 v = c->pos() - b->pos();
    EXPECT_NEAR( u.x * v.y - u.y * v.x, 0.0f, 1e-5f );
    EXPECT_NEAR( dot( u, v ), -1.0f, 1e-5f );
}

TEST( VerletDiffAngleTest, WrapsTheErrorAtPi )
{
    // Opposite arms at max angle pi: the error wraps to 0 and nothing moves.
    const StrongHandle<Node> a = MakeNode( -1.0f, 0.0f );
    const StrongHandle<Node> b = MakeNode( 0.0f, 0.0f );
    const StrongHandle<Node> c = MakeNode( 1.0f, 0.0f );
    verlet::DiffAngleConstraint straight( a, b, c, 0.0f, kPi, 1.0f, 1.0f, 0 );
    straight.execute( 1.0f );
    ExpectAt( c, 1.0f, 0.0f, 0.0f );

    // An error just past -pi wraps to just below pi and turns the other way (counter-clockwise).
    const StrongHandle<Node> tip = MakeNode( 1.0f, 0.0f );
    verlet::DiffAngleConstraint past( MakeNode( 1.0f, 0.0f ), b, tip, 0.0f, -kPi - 0.5f, 0.5f, 1.0f, 0 );
    past.execute( 1.0f );
    EXPECT_GT( tip->pos().y, 0.0f );
    ExpectAt( tip, std::cos( ( kPi - 0.5f ) * 0.5f ), std::sin( ( kPi - 0.5f ) * 0.5f ) );

    // A zero-length arm stops the correction.
    const StrongHandle<Node> onJoint = MakeNode( 0.0f, 0.0f );
    verlet::DiffAngleConstraint degenerate( onJoint, b, c, 0.0f, 1.0f, 1.0f, 0.5f, 0 );
    degenerate.execute( 1.0f );
    degenerate.setRestPos();
    EXPECT_EQ( degenerate.minAngle(), 0.0f );
    ExpectAt( c, 1.0f, 0.0f, 0.0f );
}

} // namespace
