// Polygon2d queries and edits.

#include "terrain/Polygon2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

using math::v2;
using nimbus_misc::Polygon2d;

namespace
{

using Points_t = std::vector<v2>;

// Corners run counter-clockwise from the origin, so index 2 is the far corner (size, size) and the
// left side is the closing edge from the last point to the first. Several tests rely on these
// indices.
Points_t Square( float size )
{
    return { { 0, 0 }, { size, 0 }, { size, size }, { 0, size } };
}
// Reversing also moves the start: Square( 1 ) becomes (0, 1), (1, 1), (1, 0), (0, 0), a clockwise
// walk that begins at the former last point.
Points_t Reversed( Points_t points )
{
    return { points.rbegin(), points.rend() };
}
// Counter-clockwise and concave: a 4 x 1 foot and a 1 x 3 upright, area 7. The point (3, 3) lies
// in its box but not in the shape.
const Points_t kLShape = { { 0, 0 }, { 4, 0 }, { 4, 1 }, { 1, 1 }, { 1, 4 }, { 0, 4 } };
// The first and third edges cross at (1, 1). The walk goes counter-clockwise round the left lobe
// and clockwise round the right one, so their signed areas cancel out.
const Points_t kFigureEight = { { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } };
// Three teeth pointing up from a base 0..5 wide.
const Points_t kComb = { { 0, 0 }, { 5, 0 }, { 5, 3 }, { 4, 3 }, { 4, 1 }, { 3, 1 },
                         { 3, 3 }, { 2, 3 }, { 2, 1 }, { 1, 1 }, { 1, 3 }, { 0, 3 } };

// Points go in one at a time in the order given, duplicates included, and the closed flag is set
// last.
Polygon2d Make( const Points_t& points, bool closed = true )
{
    Polygon2d polygon;
    for ( const v2& p : points )
        polygon.addPoint( p );
    polygon.setClosed( closed );
    return polygon;
}

void ExpectPoints( const Polygon2d& polygon, const Points_t& expected )
{
    // A differing size ends this helper before the loop can index past the shorter list. ASSERT
    // returns from the helper alone, so the calling test goes on.
    ASSERT_EQ( polygon.points().size(), expected.size() );
    for ( size_t i = 0; i < expected.size(); ++i )
    {
        EXPECT_FLOAT_EQ( polygon.points()[i].x, expected[i].x ) << i;
        EXPECT_FLOAT_EQ( polygon.points()[i].y, expected[i].y ) << i;
    }
}

TEST( Polygon2dTest, NewPolygonIsEmptyClosedWithAZeroBox )
{
    Polygon2d polygon;
    EXPECT_TRUE( polygon.isClosed() );
    EXPECT_EQ( polygon.size(), 0 );
    // The box is asked for with no points to span, and has to come out as zeros rather than as
    // leftover start values of a minimum search.
    EXPECT_FLOAT_EQ( polygon.boundsMin().x, 0.0f );
    EXPECT_FLOAT_EQ( polygon.boundsMax().y, 0.0f );
}

TEST( Polygon2dTest, IsInsideTable )
{
    // Comparisons with NaN are false, so a box check written as "reject if outside" would let this
    // point through; its row expects a refusal.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Points_t points;
        bool closed;
        v2 p;
        bool inside;
    };
    // On the line y = 2 the comb has six upright sides. Three lie left of x = 2.5, an odd number,
    // so that point is in a tooth; two lie left of 1.5, so that one is in a gap. The two lobes of
    // the figure eight wind opposite ways, and both have to count as inside.
    const Case cases[] = {
        { Square( 10 ), true, { 5, 5 }, true },
        { Square( 10 ), true, { 10, 5 }, true },              // right edge of the counter-clockwise square
        { Reversed( Square( 10 ) ), true, { 10, 5 }, false }, // the same edge walked the other way
        { Square( 10 ), true, { 0, 5 }, true },
        { Square( 10 ), true, { 10.001f, 5 }, false }, // outside the box
        { Square( 10 ), true, { nan, 5 }, false },
        { { { 0, 0 }, { 10, 10 } }, true, { 5, 5 }, false },         // two points
        { { { 0, 0 }, { 4, 0 }, { 0, 4 } }, false, { 1, 1 }, true }, // open triangle: closing edge counts
        { kLShape, true, { 0.5f, 3 }, true },
        { kLShape, true, { 3, 3 }, false },  // in the box, outside the L
        { kComb, true, { 1.5f, 2 }, false }, // between two teeth
        { kComb, true, { 2.5f, 2 }, true },
        { kFigureEight, true, { 0.5f, 1 }, true }, // each lobe is inside
        { kFigureEight, true, { 1.5f, 1 }, true },
        { kFigureEight, true, { 1, 0.5f }, false }, // between the lobes
    };
    for ( const Case& c : cases )
    {
        Polygon2d polygon = Make( c.points, c.closed );
        EXPECT_EQ( polygon.isInside( c.p ), c.inside ) << c.p.x << ", " << c.p.y;
    }
}

// computeSurface gives twice the area and stays positive for a clockwise walk, so the winding has
// to be read from isClockwise. The L has 4 + 3 = 7, hence 14, and the comb a base of 5 plus three
// teeth of 2, hence 2 * 11.
TEST( Polygon2dTest, AreaWindingLengthAndBounds )
{
    struct Case
    {
        Points_t points;
        float twiceArea;
        bool clockwise;
        float perimeter;
    };
    const Case cases[] = {
        { Square( 1 ), 2.0f, false, 4.0f },
        { Reversed( Square( 1 ) ), 2.0f, true, 4.0f },
        { kLShape, 14.0f, false, 16.0f },
        { kComb, 2.0f * 11.0f, false, 5 + 3 + 1 + 2 + 1 + 2 + 1 + 2 + 1 + 2 + 1 + 3 + 0.0f },
        { {}, 0.0f, false, 0.0f },
    };
    for ( const Case& c : cases )
    {
        const Polygon2d polygon = Make( c.points );
        EXPECT_FLOAT_EQ( polygon.computeSurface(), c.twiceArea );
        EXPECT_EQ( polygon.isClockwise(), c.clockwise );
        EXPECT_FLOAT_EQ( polygon.computeWalkLength(), c.perimeter );
    }

    Polygon2d polygon = Make( kLShape );
    polygon.translate( { 1, -1 } );
    EXPECT_FLOAT_EQ( polygon.boundsMin().x, 1.0f ); // the translation left the box stale
    EXPECT_FLOAT_EQ( polygon.boundsMax().y, 3.0f );
    // Scaling works about the given centre (1, -1): the right side goes from 5 to 1 + 4 * 2 = 9
    // and the top from 3 to -1 + 4 * 0.5 = 1. The box was read just before, so it has to go stale
    // a second time.
    polygon.scale( { 2, 0.5f }, { 1, -1 } );
    EXPECT_FLOAT_EQ( polygon.boundsMax().x, 9.0f );
    EXPECT_FLOAT_EQ( polygon.boundsMax().y, 1.0f );
}

// The return value tells whether the order was turned round: true for the clockwise input, false
// on the second call, which finds the points counter-clockwise already.
TEST( Polygon2dTest, FixClockwiseNessRestoresTheFirstOrder )
{
    Polygon2d polygon = Make( Reversed( Square( 1 ) ) );
    EXPECT_TRUE( polygon.fixClockwiseNess() );
    ExpectPoints( polygon, Reversed( Reversed( Square( 1 ) ) ) );
    EXPECT_FALSE( polygon.fixClockwiseNess() );
}

TEST( Polygon2dTest, LengthsOfPathsAndOpenOutlines )
{
    const Polygon2d open = Make( Square( 2 ), false );
    EXPECT_FLOAT_EQ( open.computeWalkLength(), 6.0f );
    // Equal start and end mean one full round, and the closing edge counts although the outline is
    // open: 8 here against the walk length of 6.
    EXPECT_FLOAT_EQ( open.computeCircumference( 2, 2 ), 8.0f );
    EXPECT_FLOAT_EQ( open.computeCircumference( 3, 1 ), 4.0f ); // wraps past the last point
    EXPECT_FLOAT_EQ( open.computeCircumference( 0, 4 ), 0.0f ); // outside the point list
    EXPECT_FLOAT_EQ( Polygon2d().computeCircumference( 0, 0 ), 0.0f );
}

TEST( Polygon2dTest, NearestPointsAndEdges )
{
    const Polygon2d square = Make( Square( 10 ) );
    EXPECT_EQ( square.findClosestPointIndex( { 9, 9 } ), 2 );
    EXPECT_EQ( square.findClosestPointIndex( { 5, 5 } ), 0 ); // all equal: the lowest index
    EXPECT_FLOAT_EQ( square.findClosestPoint( { -1, 11 } ).y, 10.0f );
    EXPECT_FLOAT_EQ( square.findClosestEdgeDistance( { 5, 4 } ), 4.0f );
    EXPECT_FLOAT_EQ( square.findClosestEdgeDistance( { -3, 5 } ), 3.0f );  // the closing edge
    // The point is 3 right of and 4 above the corner (10, 10), so the distance is 5. Measuring to
    // the infinite lines through the sides would give less.
    EXPECT_FLOAT_EQ( square.findClosestEdgeDistance( { 13, 14 } ), 5.0f ); // nearest is a corner

    const Polygon2d empty;
    // With no points the index is -1 and the edge distance a large 1e9, so a caller has to test
    // for these before using the result.
    EXPECT_EQ( empty.findClosestPointIndex( { 0, 0 } ), -1 );
    EXPECT_FLOAT_EQ( empty.findClosestEdgeDistance( { 0, 0 } ), 1e9f );
    EXPECT_FLOAT_EQ( empty.computeAverageCenter().x, 0.0f );
    EXPECT_FLOAT_EQ( empty.computeAverageCenter().y, 0.0f );
    EXPECT_FLOAT_EQ( square.computeAverageCenter().x, 5.0f );
}

// The returned v2 is a pair, not a position: x holds the point index as a float and y its score.
// Without angle weights the score is the plain distance, sqrt( 50 ) from the centre to a corner.
// An empty polygon gives index -1 and the largest float.
TEST( Polygon2dTest, AngularInfoPrefersThePointAheadAlongTheWalk )
{
    const Polygon2d square = Make( Square( 10 ) );
    // From the centre looking right, with no angle weights the nearest wins (the lowest index).
    const v2 plain = square.findClosestPointAngularInfo( { 5, 5 }, { 1, 0 }, 1, 0, 0 );
    EXPECT_FLOAT_EQ( plain.x, 0.0f );
    EXPECT_FLOAT_EQ( plain.y, std::sqrt( 50.0f ) );
    // Looking right picks a right-hand corner; walking forward from (10, 0) runs up, away from
    // (5, -1), more nearly than (10, 10) runs left.
    const v2 ahead = square.findClosestPointAngularInfo( { 5, 5 }, { 1, 0 }, 1, 10, 0 );
    EXPECT_TRUE( ahead.x == 1.0f || ahead.x == 2.0f );
    const v2 empty = Polygon2d().findClosestPointAngularInfo( { 0, 0 }, { 1, 0 }, 1, 1, 1 );
    EXPECT_FLOAT_EQ( empty.x, -1.0f );
    EXPECT_FLOAT_EQ( empty.y, 3.4028235e38f );
}

// The small box lies wholly within the square, so no sides cross and no corner of the square is in
// it. Such containment is found once the polygon is closed, which is why the same box is asked
// about before and after setClosed.
TEST( Polygon2dTest, OverlapBounds )
{
    const glutils::Bounds insideOnly = { { 3, 3 }, { 7, 7 } };
    Polygon2d square = Make( Square( 10 ), false );
    EXPECT_FALSE( square.isOverlapBounds( insideOnly ) ); // open: no corner test, no closing edge
    square.setClosed( true );
    EXPECT_TRUE( square.isOverlapBounds( insideOnly ) );
    EXPECT_TRUE( square.isOverlapBounds( { { 10, 0 }, { 12, 2 } } ) ); // touching boxes, shared point
    EXPECT_FALSE( square.isOverlapBounds( { { 10.5f, 0 }, { 12, 2 } } ) );
    EXPECT_TRUE( square.isOverlapBounds( { { -1, 4 }, { 11, 6 } } ) ); // a band across: sides cross
}

// Crossing edges are what counts here. The inner triangle lies within the square without touching
// its sides and gives false, unlike a contained box in isOverlapBounds.
TEST( Polygon2dTest, IntersectPolygon )
{
    Polygon2d square = Make( Square( 10 ) );
    Polygon2d crossing = Make( { { 5, 5 }, { 15, 5 }, { 15, 15 } } );
    Polygon2d inner = Make( { { 2, 2 }, { 3, 2 }, { 3, 3 } } );
    Polygon2d far = Make( { { 20, 20 }, { 21, 20 }, { 21, 21 } } );
    EXPECT_TRUE( square.isIntersectPolygon( crossing ) );
    EXPECT_FALSE( square.isIntersectPolygon( inner ) );
    EXPECT_FALSE( square.isIntersectPolygon( far ) );
}

// The first point of a run is kept, and the last point is also compared with the first across the
// closing edge. In the third row (1, 0.00005) is within the tolerance of 0.0001, so three points
// fold into one and 2 are removed. A polygon of equal points keeps one.
TEST( Polygon2dTest, FixDuplicatePointsTable )
{
    struct Case
    {
        Points_t points;
        Points_t kept;
        int removed;
    };
    const Case cases[] = {
        { { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 0 } }, { { 0, 0 }, { 1, 0 }, { 1, 1 } }, 1 },
        { { { 0, 0 }, { 1, 0 }, { 1, 0 }, { 1, 1 } }, { { 0, 0 }, { 1, 0 }, { 1, 1 } }, 1 },
        { { { 0, 0 }, { 1, 0 }, { 1, 0.00005f }, { 1, 0 }, { 1, 1 } }, { { 0, 0 }, { 1, 0 }, { 1, 1 } }, 2 },
        { { { 0, 0 }, { 0, 0 }, { 0, 0 } }, { { 0, 0 } }, 2 },
        { { { 0, 0 }, { 1, 0 }, { 1, 1 } }, { { 0, 0 }, { 1, 0 }, { 1, 1 } }, 0 },
        { {}, {}, 0 },
    };
    for ( const Case& c : cases )
    {
        Polygon2d polygon = Make( c.points );
        EXPECT_EQ( polygon.fixDuplicatePoints( 0.0001f ), c.removed );
        ExpectPoints( polygon, c.kept );
    }
}

// Both lobes measure 2 + 2 * sqrt( 2 ), so this is a tie, and the flag decides which side of the
// crossing survives: the left lobe for true, the right one for false. The crossing point (1, 1)
// becomes a vertex of the result, and the return value counts the cuts.
TEST( Polygon2dTest, ClipIntersectingPartsCutsTheFigureEight )
{
    Polygon2d longer = Make( kFigureEight );
    EXPECT_EQ( longer.clipIntersectingParts( true ), 1 );
    ExpectPoints( longer, { { 0, 0 }, { 1, 1 }, { 0, 2 } } );
    // The right lobe reached x = 2, so the box has to be computed anew after the cut.
    EXPECT_FLOAT_EQ( longer.boundsMax().x, 1.0f );

    Polygon2d shorter = Make( kFigureEight );
    EXPECT_EQ( shorter.clipIntersectingParts( false ), 1 );
    ExpectPoints( shorter, { { 2, 2 }, { 2, 0 }, { 1, 1 } } );

    Polygon2d simple = Make( kComb );
    EXPECT_EQ( simple.clipIntersectingParts( true ), 0 );
    ExpectPoints( simple, kComb );
}

TEST( Polygon2dTest, ClipIntersectingPartsOnAChainOfThreeCrossings )
{
    // Crossings at (1, 1), (3, 1) and (5, 1). Keeping the longer loop cuts the left lobe, then
    // the right one; a scan that went on past the new first edge leaves the middle crossing.
    const Points_t chain = { { 0, 0 }, { 2, 2 }, { 4, 0 }, { 6, 2 }, { 6, 0 }, { 4, 2 }, { 2, 0 }, { 0, 2 } };
    Polygon2d longer = Make( chain );
    EXPECT_EQ( longer.clipIntersectingParts( true ), 2 );
    ExpectPoints( longer, { { 2, 2 }, { 4, 0 }, { 5, 1 }, { 4, 2 }, { 2, 0 }, { 1, 1 } } );
    // The crossing at (3, 1) is left after the first call, so one call does not promise an outline
    // free of crossings. The second call cuts it and leaves a loop of four points.
    EXPECT_EQ( longer.clipIntersectingParts( true ), 1 );
    EXPECT_EQ( longer.size(), 4 );

    Polygon2d shorter = Make( chain );
    // Keeping the shorter loop drops the rest of the chain at the first crossing, (1, 1), and with
    // it the other two crossings, so one cut is enough.
    EXPECT_EQ( shorter.clipIntersectingParts( false ), 1 );
    ExpectPoints( shorter, { { 0, 0 }, { 1, 1 }, { 0, 2 } } );
}

// Both end points stay and the inner ones give way to edge midpoints, so a pass adds one point: 3,
// then 4, then 5 and 6 after two more. The closing edge gets no midpoint even though the polygon
// is closed. Two points have no inner point and stay as they are.
TEST( Polygon2dTest, SmoothAddsMidpointsOfTheOpenOutline )
{
    Polygon2d polygon = Make( { { 0, 0 }, { 2, 0 }, { 2, 2 } } );
    polygon.smooth( 1 );
    ExpectPoints( polygon, { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 2, 2 } } );
    EXPECT_FLOAT_EQ( polygon.boundsMax().y, 2.0f );
    polygon.smooth( 2 );
    EXPECT_EQ( polygon.size(), 6 );

    Polygon2d two = Make( { { 0, 0 }, { 2, 0 } } );
    two.smooth( 3 );
    EXPECT_EQ( two.size(), 2 );
}

// The output pointer may be left out. A shared end point counts as a crossing, while collinear
// segments do not, even where they overlap from x = 1 to 2. In the last case the line x = 3 lies
// beyond the first segment's end at 2.
TEST( Polygon2dTest, SegmentRuleCountsEndPointsAndRejectsParallels )
{
    v2 x;
    EXPECT_TRUE( nimbus_misc::segmentsCross( { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 }, &x ) );
    EXPECT_FLOAT_EQ( x.x, 1.0f );
    EXPECT_FLOAT_EQ( x.y, 1.0f );
    EXPECT_TRUE( nimbus_misc::segmentsCross( { 0, 0 }, { 2, 0 }, { 2, 0 }, { 2, 5 } ) );
    EXPECT_FALSE( nimbus_misc::segmentsCross( { 0, 0 }, { 2, 0 }, { 0, 1 }, { 2, 1 } ) );
    EXPECT_FALSE( nimbus_misc::segmentsCross( { 0, 0 }, { 2, 0 }, { 1, 0 }, { 3, 0 } ) ); // collinear
    EXPECT_FALSE( nimbus_misc::segmentsCross( { 0, 0 }, { 2, 0 }, { 3, -1 }, { 3, 1 } ) );
}

} // namespace
