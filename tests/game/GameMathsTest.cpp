// The game's 2D geometry tests: capsule separation, segment crossings, point in polygon, moving
// point against circle, closest point, segment against circle and the box tests.

#include "game/GameMaths.h"

#include <gtest/gtest.h>

#include <ostream>

namespace math
{
// Defined in math rather than in the unnamed namespace below, so that argument-dependent lookup
// finds it from inside GoogleTest's templates when a failure message streams a v2.
std::ostream& operator<<( std::ostream& out, v2 v )
{
    return out << '(' << v.x << ", " << v.y << ')';
}
} // namespace math

namespace
{

using math::v2;

// Compares each component by itself with an absolute tolerance of 1e-4. The checks are EXPECT, so
// a wrong x does not hide a wrong y and the calling loop goes on to its next case; what tells
// which case failed.
void ExpectNear( v2 got, v2 want, const char* what )
{
    EXPECT_NEAR( got.x, want.x, 1e-4f ) << what << ": " << got;
    EXPECT_NEAR( got.y, want.y, 1e-4f ) << what << ": " << got;
}

// One call and its answer: the axis runs from a to b, p is the point to push out, and want is the
// vector to add to p, zero where no push is expected.
struct CapsuleCase_s
{
    const char* what;
    v2 a, b, p;
    float radius;
    v2 want;
};

TEST( GameMathsTest, CapsuleSeparationPushesOutFromTheAxisOrTheNearerEnd )
{
    // Beside the axis, p = (5, 0.5) lies 0.5 deep in a radius of 1, so the push is 0.5 along y.
    // Beyond b, p - b = (0.5, 0.5) has length 0.7071; the missing 0.2929 along that direction
    // gives 0.2071 on each axis. Two results do not follow this rule: a = b answers (1, 1) for an
    // inside point, and a point exactly on the axis answers zero although it is inside, so zero
    // does not prove that p is outside.
    const CapsuleCase_s kCases[] = {
        { "point capsule, p inside", { 0, 0 }, { 0, 0 }, { 0.5f, 0 }, 1, { 1, 1 } },
        { "point capsule, p outside", { 0, 0 }, { 0, 0 }, { 2, 0 }, 1, { 0, 0 } },
        { "beside the axis", { 0, 0 }, { 10, 0 }, { 5, 0.5f }, 1, { 0, 0.5f } },
        { "below the axis", { 0, 0 }, { 10, 0 }, { 5, -0.25f }, 1, { 0, -0.75f } },
        { "far from the axis", { 0, 0 }, { 10, 0 }, { 5, 2 }, 1, { 0, 0 } },
        { "beyond b, within its cap", { 0, 0 }, { 10, 0 }, { 10.5f, 0.5f }, 1, { 0.207107f, 0.207107f } },
        { "beyond a, within its cap", { 0, 0 }, { 10, 0 }, { -0.5f, 0.5f }, 1, { -0.207107f, 0.207107f } },
        { "beyond b, outside its cap", { 0, 0 }, { 10, 0 }, { 10.9f, 0.9f }, 1, { 0, 0 } },
        { "past the capsule's end", { 0, 0 }, { 10, 0 }, { 12, 0.1f }, 1, { 0, 0 } },
        { "on the axis: no direction", { 0, 0 }, { 10, 0 }, { 5, 0 }, 1, { 0, 0 } },
    };
    for ( const CapsuleCase_s& c : kCases )
        ExpectNear( nimbus_maths::CalcSepPointCapsule( c.a, c.b, c.p, c.radius ), c.want, c.what );
}

// Segment a-b against segment c-d. The case's want is compared only when crosses is true, which is
// why the other cases leave it empty.
struct SegmentCase_s
{
    const char* what;
    v2 a, b, c, d;
    bool crosses;
    v2 want;
};

TEST( GameMathsTest, SegmentsCrossOnlyWithinBothAndNeverWhenParallel )
{
    // A shared end point counts as a crossing, but the collinear pair does not, although both
    // segments cover x = 1 to 2. In the last case the lines meet at (1, 1), which is b itself, yet
    // c-d would have to be twice as long to reach it.
    const SegmentCase_s kCases[] = {
        { "cross", { 0, 0 }, { 2, 2 }, { 0, 2 }, { 2, 0 }, true, { 1, 1 } },
        { "cross, reversed", { 2, 2 }, { 0, 0 }, { 2, 0 }, { 0, 2 }, true, { 1, 1 } },
        { "touch at an end point", { 0, 0 }, { 1, 0 }, { 1, 0 }, { 1, 1 }, true, { 1, 0 } },
        { "collinear overlap", { 0, 0 }, { 2, 0 }, { 1, 0 }, { 3, 0 }, false, {} },
        { "parallel", { 0, 0 }, { 2, 0 }, { 0, 1 }, { 2, 1 }, false, {} },
        { "lines cross beyond d", { 0, 0 }, { 1, 1 }, { 0, 2 }, { 0.5f, 1.5f }, false, {} },
    };
    for ( const SegmentCase_s& c : kCases )
    {
        // The start value lies far from each expected crossing, so a call that answers true
        // without writing its result fails the comparison below.
        v2 crossing{ -99, -99 };
        EXPECT_EQ( nimbus_maths::CalcSegmentSegment( c.a, c.b, c.c, c.d, &crossing ), c.crosses ) << c.what;
        if ( c.crosses )
            ExpectNear( crossing, c.want, c.what );
    }
}

TEST( GameMathsTest, PointInPolygonCountsCrossingsEvenOdd )
{
    // A U shape open at the top between x = 1 and x = 2.
    const v2 u[] = { { 0, 0 }, { 3, 0 }, { 3, 3 }, { 2, 3 }, { 2, 1 }, { 1, 1 }, { 1, 3 }, { 0, 3 } };
    // By the even-odd rule, a ray to the right from (0.5, 2) crosses the sides at x = 1, 2 and 3,
    // an odd number, so the point is inside; from (1.5, 2) in the notch it crosses those at 2 and
    // 3, so the point is outside.
    const struct
    {
        v2 p;
        bool inside;
    } kCases[] = {
        { { 0.5f, 2 }, true },    // left arm
        { { 2.5f, 2 }, true },    // right arm
        { { 1.5f, 0.5f }, true }, // base
        { { 1.5f, 2 }, false },   // the notch
        { { 4, 1 }, false },      { { -1, 1 }, false },
    };
    for ( const auto& c : kCases )
        EXPECT_EQ( nimbus_maths::CalcPointInPolygon( c.p, u, 8 ), c.inside ) << c.p;
    EXPECT_FALSE( nimbus_maths::CalcPointInPolygon( { 0.1f, 0.1f }, u, 2 ) ); // fewer than 3 corners
    // With a count of 0 the corner pointer may be null.
    EXPECT_FALSE( nimbus_maths::CalcPointInPolygon( { 0, 0 }, nullptr, 0 ) );
}

TEST( GameMathsTest, MovingPointReachesACircleAtAFraction )
{
    // The wanted value is the fraction of the movement at which the point reaches the circle, 0 if
    // it starts inside and -1 if it never arrives. Head on, the circle's near side is at x = 4 and
    // the result stops 0.0001 short of it: 3.9999 / 10 = 0.39999.
    const struct
    {
        const char* what;
        v2 p, movement, c;
        float radius;
        float want;
    } kCases[] = {
        { "head on", { 0, 0 }, { 10, 0 }, { 5, 0 }, 1, ( 4.0f - 0.0001f ) / 10.0f },
        { "no movement, inside", { 0, 0 }, { 0, 0 }, { 0.5f, 0 }, 1, 0.0f },
        { "no movement, outside", { 0, 0 }, { 0, 0 }, { 5, 0 }, 1, -1.0f },
        { "starts inside, moving", { 0, 0 }, { 10, 0 }, { 0.5f, 0 }, 1, 0.0f },
        { "passes beside", { 0, 0 }, { 10, 0 }, { 5, 3 }, 1, -1.0f },
        { "too short", { 0, 0 }, { 10, 0 }, { 20, 0 }, 1, -1.0f },
        { "moving away", { 0, 0 }, { 10, 0 }, { -5, 0 }, 1, -1.0f },
    };
    // The tolerance is finer than ExpectNear's because the 0.0001 gap shifts the head-on fraction
    // by just 0.00001, which 1e-4 would not notice.
    for ( const auto& c : kCases )
        EXPECT_NEAR( nimbus_maths::CalcMovingPointCircle( c.p, c.movement, c.c, c.radius ), c.want, 1e-6f )
            << c.what;
}

TEST( GameMathsTest, ClosestLinePointIsClampedToTheSegment )
{
    ExpectNear( nimbus_maths::CalcClosestLinePoint( { 0, 0 }, { 4, 0 }, { 2, 3 } ), { 2, 0 }, "between" );
    // The projection falls at 6 / 4 = 1.5 of the segment and is held to 1, which is b.
    ExpectNear( nimbus_maths::CalcClosestLinePoint( { 0, 0 }, { 4, 0 }, { 6, 1 } ), { 4, 0 }, "beyond b" );
    ExpectNear( nimbus_maths::CalcClosestLinePoint( { 0, 0 }, { 4, 0 }, { -1, 1 } ), { 0, 0 }, "before a" );
    // A segment without length has no direction to project on; the answer must be a, and a NaN
    // from dividing by zero would fail here.
    ExpectNear( nimbus_maths::CalcClosestLinePoint( { 1, 1 }, { 1, 1 }, { 3, 3 } ), { 1, 1 }, "a = b" );
}

TEST( GameMathsTest, SegmentCircleMeetsWithinTheRadiusTouchingIncluded )
{
    // A distance equal to the radius meets, as in the first case. Past the ends the distance to
    // the end point decides: near b the offset (0.5, 0.5) is 0.707 long and meets, beyond b (1,
    // 0.5) is 1.118 long and does not.
    const struct
    {
        const char* what;
        v2 a, b, c;
        float radius;
        bool meets;
    } kCases[] = {
        { "touches the middle", { 0, 0 }, { 4, 0 }, { 2, 1 }, 1, true },
        { "above the middle", { 0, 0 }, { 4, 0 }, { 2, 1.5f }, 1, false },
        { "near b", { 0, 0 }, { 4, 0 }, { 4.5f, 0.5f }, 1, true },
        { "beyond b", { 0, 0 }, { 4, 0 }, { 5, 0.5f }, 1, false },
        { "near a", { 0, 0 }, { 4, 0 }, { -0.5f, 0.5f }, 1, true },
        { "beyond a", { 0, 0 }, { 4, 0 }, { -1, 0.5f }, 1, false },
        { "point segment", { 0, 0 }, { 0, 0 }, { 0.5f, 0 }, 1, true },
        { "point segment, far", { 0, 0 }, { 0, 0 }, { 2, 0 }, 1, false },
    };
    for ( const auto& c : kCases )
        EXPECT_EQ( nimbus_maths::SegmentCircle( c.a, c.b, c.c, c.radius ), c.meets ) << c.what;
}

TEST( GameMathsTest, BoxTestsIncludeTheEdges )
{
    const v2 min{ 0, 0 };
    const v2 max{ 2, 2 };
    EXPECT_TRUE( nimbus_maths::AABBContainsPoint( min, max, { 2, 1 } ) );
    EXPECT_TRUE( nimbus_maths::AABBContainsPoint( min, max, { 0, 0 } ) );
    EXPECT_FALSE( nimbus_maths::AABBContainsPoint( min, max, { 2.01f, 1 } ) );

    EXPECT_TRUE( nimbus_maths::AABBCircle( min, max, { 3, 1 }, 1 ) ); // touching
    // The corner (2, 2) is 1.414 away from the centre, more than the radius, and still the answer
    // is true: the circle counts as its bounding square, here from (2, 2) to (4, 4).
    EXPECT_TRUE( nimbus_maths::AABBCircle( min, max, { 3, 3 }, 1 ) ); // square corner on box corner
    EXPECT_FALSE( nimbus_maths::AABBCircle( min, max, { 3.5f, 1 }, 1 ) );
    EXPECT_FALSE( nimbus_maths::AABBCircle( min, max, { 1, -1.5f }, 1 ) );
}

TEST( GameMathsTest, BoxSegmentGivesTheFirstEdgeInLeftRightBottomTopOrder )
{
    const v2 min{ 0, 0 };
    const v2 max{ 2, 2 };
    // The crossing is that of the first edge in the test order, not the one nearest to a: from (3,
    // 1) to (-1, 1) the segment meets the right edge at x = 2 first, yet the answer is (0, 1) on
    // the left edge.
    const struct
    {
        const char* what;
        v2 a, b;
        bool crosses;
        v2 want;
    } kCases[] = {
        { "inside to beyond the top", { 1, 1 }, { 1, 3 }, true, { 1, 2 } },
        { "below to inside", { 1, -1 }, { 1, 1 }, true, { 1, 0 } },
        { "left to right", { -1, 1 }, { 3, 1 }, true, { 0, 1 } },
        { "right to left: still the left edge", { 3, 1 }, { -1, 1 }, true, { 0, 1 } },
        { "bottom to top: the bottom edge", { 1, 3 }, { 1, -1 }, true, { 1, 0 } },
        { "wholly inside", { 0.5f, 0.5f }, { 1.5f, 1.5f }, false, {} },
        { "above the box", { -1, 3 }, { 3, 3 }, false, {} },
        { "ends on the edge", { 1, 1 }, { 1, 2 }, false, {} }, // not strictly across
    };
    for ( const auto& c : kCases )
    {
        v2 crossing{ -99, -99 };
        EXPECT_EQ( nimbus_maths::AABBSegment( min, max, c.a, c.b, &crossing ), c.crosses ) << c.what;
        // The crossing is optional: with a null pointer the answer must stay the same.
        EXPECT_EQ( nimbus_maths::AABBSegment( min, max, c.a, c.b, nullptr ), c.crosses ) << c.what;
        if ( c.crosses )
            ExpectNear( crossing, c.want, c.what );
    }
}

// The arguments are a, b, a direction and then the point. The range is half open: a itself is
// accepted and b is not. A point is behind when its offset from a runs against the direction, as
// (2, -1) does for (0, 1).
TEST( GameMathsTest, FrontBackSegmentIsInFrontAndFromAUpToB )
{
    const v2 a{ 0, 0 };
    const v2 b{ 4, 0 };
    EXPECT_TRUE( nimbus_maths::FrontBackSegment( a, b, { 1, 0 }, { 2, 1 } ) );
    EXPECT_TRUE( nimbus_maths::FrontBackSegment( a, b, { 1, 0 }, a ) );
    EXPECT_FALSE( nimbus_maths::FrontBackSegment( a, b, { 1, 0 }, b ) );
    EXPECT_FALSE( nimbus_maths::FrontBackSegment( a, b, { 1, 0 }, { -1, 0 } ) );
    EXPECT_FALSE( nimbus_maths::FrontBackSegment( a, b, { 0, 1 }, { 2, -1 } ) ); // behind the direction
}

} // namespace
