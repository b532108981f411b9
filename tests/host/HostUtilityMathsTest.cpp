// The maths behind the script table Z's helpers: wraps that stay inside their half-open ranges
// at the edges, angle approaches in both directions, interpolation edges and guarded
// normalisation.

#include "host/HostUtilityMaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{

using namespace host_maths;

constexpr float kTolerance = 1e-4f;

struct WrapCase_s
{
    const char* what;
    float got;
    float want;
};

TEST( HostUtilityMathsTest, WrapsStayInsideTheirRanges )
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const WrapCase_s kCases[] = {
        { "Wrap below the range", Wrap( -1.0f, 0.0f, 10.0f ), 9.0f },
        { "Wrap at the far edge gives the start", Wrap( 10.0f, 0.0f, 10.0f ), 0.0f },
        { "Wrap several periods up", Wrap( 37.5f, 5.0f, 10.0f ), 7.5f },
        { "Wrap of an empty range gives the start", Wrap( 3.0f, 2.0f, 0.0f ), 2.0f },
        { "Wrap of NaN gives the start", Wrap( nan, 1.0f, 10.0f ), 1.0f },
        { "WrapTwicePi below 0", WrapTwicePi( -0.5f ), 5.7831855f },
        { "WrapTwicePi at 2 pi gives 0", WrapTwicePi( kTwoPi ), 0.0f },
        { "AngleDiff of 0 and pi is -pi, not pi", AngleDiff( 0.0f, kPi ), -kPi },
        { "AngleDiff across 0", AngleDiff( 0.1f, 6.2f ), -0.18318531f },
        { "AngleDiff the other way", AngleDiff( 6.2f, 0.1f ), 0.18318531f },
        { "WrapCalcVelocity forward", WrapCalcVelocityFromPositions( 9.0f, 1.0f, 10.0f, 1.0f ), 2.0f },
        { "WrapCalcVelocity backward", WrapCalcVelocityFromPositions( 9.0f, 1.0f, 10.0f, -1.0f ), -8.0f },
        { "WrapCalcVelocity sign 0 counts as forward",
          WrapCalcVelocityFromPositions( 1.0f, 9.0f, 10.0f, 0.0f ), 8.0f },
    };
    for ( const WrapCase_s& c : kCases )
        EXPECT_NEAR( c.got, c.want, kTolerance ) << c.what;
    // The exact edges, not just near them.
    EXPECT_EQ( AngleDiff( 0.0f, kPi ), -kPi );
    EXPECT_EQ( WrapTwicePi( kTwoPi ), 0.0f );
    EXPECT_EQ( Wrap( 10.0f, 0.0f, 10.0f ), 0.0f );
}

TEST( HostUtilityMathsTest, AngleApproachTakesTheAskedWayAndLandsOnTheTarget )
{
    const WrapCase_s kCases[] = {
        { "shorter way", AngleTendsTo( 0.0f, 3.0f, 0.5f, 0.0f ), 0.5f },
        { "forced decreasing", AngleTendsTo( 0.0f, 3.0f, 0.5f, -1.0f ), -0.5f },
        { "shorter way across pi", AngleTendsTo( 3.0f, -3.0f, 0.1f, 0.0f ), 3.1f },
        { "forced increasing across 0", AngleTendsTo( 0.5f, 0.2f, 0.1f, 1.0f ), 0.6f },
        { "step beyond the turn", AngleTendsTo( 1.0f, 1.2f, 0.5f, 0.0f ), 1.2f },
        // The limit at pi / 2 lies on the shorter way from 0 to 3, so the turn goes down.
        { "limit in the way", AngleTendsToWithLimits( 0.0f, 3.0f, 0.5f, 1.5707964f ), -0.5f },
        { "limit behind", AngleTendsToWithLimits( 0.0f, 3.0f, 0.5f, -1.5707964f ), 0.5f },
    };
    for ( const WrapCase_s& c : kCases )
        EXPECT_NEAR( c.got, c.want, kTolerance ) << c.what;
    EXPECT_EQ( AngleTendsTo( 1.0f, 1.2f, 0.5f, 0.0f ), 1.2f ); // the target itself, exactly
}

struct CrossCase_s
{
    float position;
    float target;
    float velocity;
    bool want;
};

TEST( HostUtilityMathsTest, CrossingTestFollowsTheTrackAroundItsEnd )
{
    const CrossCase_s kCases[] = {
        { 2.0f, 3.0f, 2.0f, true },   // passed on the way
        { 2.0f, 5.0f, 2.0f, false },  // not reached
        { 9.0f, 0.5f, 2.0f, true },   // passed after the track's end
        { 9.0f, 9.5f, 2.0f, true },   // passed before the track's end
        { 9.0f, 1.5f, 2.0f, false },  // beyond the end point
        { 3.0f, 2.0f, -2.0f, true },  // backward
        { 1.0f, 9.5f, -2.0f, true },  // backward across 0
        { 1.0f, 8.5f, -2.0f, false }, // backward, not reached
        { 1.0f, 1.0f, 0.0f, false },  // no move
    };
    for ( const CrossCase_s& c : kCases )
        EXPECT_EQ( WrapTestCrossThruTarget( c.position, 10.0f, c.target, c.velocity ), c.want )
            << c.position << " -> " << c.target << " by " << c.velocity;
}

TEST( HostUtilityMathsTest, InterpolationEdges )
{
    EXPECT_EQ( SmoothStep( 0.0f, 1.0f, 0.5f ), 0.5f );
    EXPECT_EQ( SmoothStep( 0.0f, 1.0f, 0.0f ), 0.0f ); // at edge0
    EXPECT_EQ( SmoothStep( 0.0f, 1.0f, 1.0f ), 1.0f );
    EXPECT_EQ( SmoothStep( 1.0f, 1.0f, 1.0f ), 0.0f ); // equal edges: no division
    EXPECT_EQ( RangeFactor( 5.0f, 0.0f, 10.0f ), 0.5f );
    EXPECT_EQ( RangeFactor( -1.0f, 0.0f, 10.0f ), 0.0f );
    EXPECT_EQ( RangeFactor( 3.0f, 2.0f, 2.0f ), 1.0f ); // empty range: no division
}

TEST( HostUtilityMathsTest, ApproachStopsAtTheTarget )
{
    EXPECT_EQ( TendsTo( 5, 10, 2, 2 ), 7 );
    EXPECT_EQ( TendsTo( 9, 10, 2, 2 ), 10 );
    EXPECT_EQ( TendsTo( 5.0f, 4.0f, 2.0f, 0.25f ), 4.75f );
    EXPECT_EQ( TendsTo( 5.0f, 5.0f, 2.0f, 0.25f ), 5.0f );
    // Near the int limits the sum does not wrap past the target.
    EXPECT_EQ( TendsTo( INT_MAX - 1, INT_MAX, 10, 10 ), INT_MAX );
    EXPECT_EQ( TendsTo( INT_MIN + 1, INT_MIN, 10, 10 ), INT_MIN );

    const math::v3 moved = TendsTo( math::v3{ 0, 0, 0 }, math::v3{ 3, 4, 0 }, 1.0f );
    EXPECT_NEAR( moved.x, 0.6f, kTolerance );
    EXPECT_NEAR( moved.y, 0.8f, kTolerance );
    // Already at the target with no step: the target, not a division by zero.
    const math::v3 still = TendsTo( math::v3{ 1, 2, 3 }, math::v3{ 1, 2, 3 }, 0.0f );
    EXPECT_EQ( still.x, 1.0f );
    EXPECT_EQ( still.y, 2.0f );
    EXPECT_EQ( still.z, 3.0f );
}

TEST( HostUtilityMathsTest, SafeUnitsNeedALength )
{
    EXPECT_FALSE( SafeV2Unit( math::v3{ 0, 0, 5 } ) );
    const std::optional<math::v3> up = SafeV3Unit( math::v3{ 0, 0, 5 } );
    ASSERT_TRUE( up );
    EXPECT_EQ( up->x, 0.0f );
    EXPECT_EQ( up->y, 0.0f );
    EXPECT_EQ( up->z, 1.0f );
    const std::optional<math::v3> flat = SafeV2Unit( math::v3{ 3, 4, 7 } );
    ASSERT_TRUE( flat );
    EXPECT_NEAR( flat->x, 0.6f, kTolerance );
    EXPECT_NEAR( flat->y, 0.8f, kTolerance );
    EXPECT_EQ( flat->z, 0.0f );
    EXPECT_FALSE( SafeV3Unit( math::v3{ 1e-7f, 0, 0 } ) );
    EXPECT_EQ( SafeV2Length( math::v3{ 3, 4, 9 } ), 5.0f );
    EXPECT_EQ( SafeV2Length( math::v3{ 1e-7f, 0, 9 } ), 0.0f );
}

TEST( HostUtilityMathsTest, BitsOfInts )
{
    const struct
    {
        int n;
        int log2;
        bool powerOf2;
    } kCases[] = {
        { 0, -127, false },    { 1, 0, true },        { 2, 1, true },
        { 3, 1, false },       { 64, 6, true },       { 100, 6, false },
        { -4, 2, false },      { 1 << 30, 30, true }, { ( 1 << 24 ) - 1, 23, false },
        { INT_MIN, 31, true }, // the int minimum's bits are a single one too
    };
    for ( const auto& c : kCases )
    {
        EXPECT_EQ( Log2( c.n ), c.log2 ) << c.n;
        EXPECT_EQ( IsPowerOf2( c.n ), c.powerOf2 ) << c.n;
    }
}

} // namespace
