// Linear and Catmull-Rom splines of 3D vectors.

#include "host/curves/gm_spline.h"

#include <gtest/gtest.h>

#include <initializer_list>

using math::v3;
using nimbus_misc::CatmullSplineV3;
using nimbus_misc::LinearSplineV3;

namespace
{

// Checks the splines directly in C++, without a script machine. Build adds the nodes, sets whether
// the path is closed and calls init, which turns positions into lengths, directions and time
// spans; the queries by time, length or nearest point then work from those values. Paths are
// chosen so that the expected results can be worked out by hand. The editing test calls the steps
// one by one instead, to show what changes at once and what waits for init.
void ExpectNear( const v3& actual, const v3& expected, float tolerance = 1e-6f )
{
    EXPECT_NEAR( actual.x, expected.x, tolerance );
    EXPECT_NEAR( actual.y, expected.y, tolerance );
    EXPECT_NEAR( actual.z, expected.z, tolerance );
}

// setClosed has to come before init, because init decides whether the leg from the last node to
// the first is measured.
template <class T> void Build( T& spline, std::initializer_list<v3> points, bool closed = false )
{
    for ( const v3& point : points )
        spline.addNode( point );
    spline.setClosed( closed );
    spline.init();
}

// Legs of 3 and 4 give a total of 7; closed, the last leg is 5 and the total 12.
const std::initializer_list<v3> kCorner = { { 0, 0, 0 }, { 3, 0, 0 }, { 3, 4, 0 } };

TEST( SplineTest, LinearTimesAndLengths )
{
    LinearSplineV3 open;
    Build( open, kCorner );
    EXPECT_FLOAT_EQ( open.totalLength(), 7.0f );
    // A span is the node's share of the whole time, its length divided by the total, so time runs
    // evenly along the path.
    EXPECT_FLOAT_EQ( open.node( 0 ).span, 3.0f / 7.0f );
    EXPECT_FLOAT_EQ( open.node( 1 ).span, 4.0f / 7.0f );
    EXPECT_FLOAT_EQ( open.node( 1 ).startTime, 3.0f / 7.0f );
    // The last node of an open path starts no segment and so takes no length or time.
    EXPECT_EQ( open.node( 2 ).span, 0.0f );
    EXPECT_EQ( open.node( 2 ).length, 0.0f );
    ExpectNear( open.node( 2 ).direction, { 0, 1, 0 } ); // from the node before
    // Time 0.5 is 3.5 along the path: past the first leg of 3 and 0.5 up the second.
    ExpectNear( open.getPosByTime( 0.5f ), { 3, 0.5f, 0 } );
    ExpectNear( open.getPosByLength( 3.0f ), { 3, 0, 0 } );
    ExpectNear( open.getPosByTime( 2.0f ), { 3, 4, 0 } );
    ExpectNear( open.getPosByTime( -1.0f ), { 0, 0, 0 } );

    LinearSplineV3 closed;
    Build( closed, kCorner, true );
    EXPECT_FLOAT_EQ( closed.totalLength(), 12.0f );
    EXPECT_FLOAT_EQ( closed.node( 2 ).span, 5.0f / 12.0f );
    // The closing leg runs from ( 3, 4, 0 ) to the origin, so its direction is ( -3, -4, 0 ) / 5.
    ExpectNear( closed.node( 2 ).direction, { -0.6f, -0.8f, 0 } );
    ExpectNear( closed.getPosByTime( 1.0f ), { 0, 0, 0 }, 1e-5f );
}

TEST( SplineTest, CatmullSegmentsAndChordLengths )
{
    // Phantom points (-1, 0, 0) and (11, 0, 0); the last chord sample lies just past u = 1.
    CatmullSplineV3 pair;
    Build( pair, { { 0, 0, 0 }, { 10, 0, 0 } } );
    // At the end of the segment x changes at ( 11 - 0 ) / 2 = 5.5 per unit of u, so the extra
    // 0.0055 corresponds to a last sample near u = 1.001.
    EXPECT_NEAR( pair.node( 0 ).length, 10.0055f, 1e-4f );
    EXPECT_EQ( pair.totalLength(), pair.node( 0 ).length );
    // The overshoot affects only the length: time 1 still lands on the end node.
    ExpectNear( pair.getPosByTime( 1.0f ), { 10, 0, 0 }, 1e-5f );

    // Closed: node 0's segment starts from the last node.
    for ( const std::initializer_list<v3> points :
          { std::initializer_list<v3>{ { 0, 0, 0 }, { 4, 0, 0 }, { 2, 3, 0 } },
            std::initializer_list<v3>{ { 0, 0, 0 }, { 4, 0, 0 }, { 5, 3, 1 }, { 2, 5, 0 }, { -1, 2, 2 } } } )
    {
        // Two ring sizes are needed. With three nodes p[2] is also the last node, so a mix-up of
        // those two neighbours would show only in the ring of five.
        CatmullSplineV3 ring;
        Build( ring, points, true );
        const v3* p = points.begin();
        const int last = int( points.size() ) - 1;
        // A node's getPos takes the position within its own segment, from 0 to 1, and not the time
        // along the whole path.
        ExpectNear( ring.node( 0 ).getPos( 0.3f ),
                    math::CatmullRomSegment( p[last], p[0], p[1], p[2], 0.3f ) );
        ExpectNear( ring.node( last ).getPos( 0.6f ),
                    math::CatmullRomSegment( p[last - 1], p[last], p[0], p[1], 0.6f ) );
    }
}

TEST( SplineTest, CoincidentNodesAndZeroLengthPaths )
{
    LinearSplineV3 linear;
    Build( linear, { { 1, 2, 3 }, { 1, 2, 3 } } );
    // A leg of no length has no direction to normalise. The linear spline falls back to the unit
    // vector with equal parts, 1 / sqrt( 3 ) each, and the Catmull spline below to zero.
    ExpectNear( linear.node( 0 ).direction, { 0.57735026f, 0.57735026f, 0.57735026f } );
    ExpectNear( linear.getPosByTime( 0.5f ), { 1, 2, 3 } );
    // With a total length of 0 a length can't be turned into a time, so the result is the origin
    // and not the shared node position.
    ExpectNear( linear.getPosByLength( 1.0f ), { 0, 0, 0 } );

    CatmullSplineV3 catmull;
    Build( catmull, { { 1, 2, 3 }, { 1, 2, 3 }, { 1, 2, 3 } } );
    ExpectNear( catmull.node( 0 ).direction, { 0, 0, 0 } );
    EXPECT_EQ( catmull.totalLength(), 0.0f );
    ExpectNear( catmull.getPosByTime( 0.7f ), { 1, 2, 3 } );
    ExpectNear( catmull.getPosByTime( 0.0f ), { 1, 2, 3 } );
}

TEST( SplineTest, EditingKeepsTimingUntilInit )
{
    LinearSplineV3 spline;
    ExpectNear( spline.getPosByTime( 0.5f ), { 0, 0, 0 } );
    spline.addNode( { 5, 5, 5 } );
    spline.addNode( { 6, 5, 5 } );
    ExpectNear( spline.getPosByLength( 0.5f ), { 0, 0, 0 } ); // never initialised
    ExpectNear( spline.getPosByTime( 0.5f ), { 5, 5, 5 } );   // a path of no length yet
    spline.init();
    spline.addNode( { 6, 7, 5 } );
    // The third node lies 2 further on, yet the total stays 1 and the node has no span until init
    // runs again. Its index is set at once.
    EXPECT_FLOAT_EQ( spline.totalLength(), 1.0f );
    EXPECT_EQ( spline.node( 2 ).span, 0.0f );
    EXPECT_EQ( spline.node( 2 ).index, 2 );

    spline.insertNode( { -1, 0, 0 }, -5 ); // clamped to the front
    spline.insertNode( { 9, 0, 0 }, 99 );  // clamped to the back
    ExpectNear( spline.node( 0 ).position, { -1, 0, 0 } );
    ExpectNear( spline.node( 4 ).position, { 9, 0, 0 } );
    // Inserting at the front shifts the other nodes, and their stored indices must follow.
    EXPECT_EQ( spline.node( 1 ).index, 1 );
    spline.removeNode( 99 ); // the last
    spline.removeNode( -3 ); // the first
    ASSERT_EQ( spline.nodeCount(), 3 );
    ExpectNear( spline.node( 0 ).position, { 5, 5, 5 } );
    ExpectNear( spline.node( 2 ).position, { 6, 7, 5 } );
    EXPECT_EQ( spline.node( 2 ).index, 2 );
    // Leaves only ( 6, 7, 5 ), the node the remaining position check expects.
    spline.removeNode( 0 );
    spline.removeNode( 0 );
    spline.init(); // one node left: no length
    EXPECT_EQ( spline.totalLength(), 0.0f );
    ExpectNear( spline.getPosByTime( 0.5f ), { 6, 7, 5 } );
    spline.removeAllNodes();
    // Removing from an empty spline does nothing, although there is no index to clamp to.
    spline.removeNode( 0 );
    EXPECT_EQ( spline.nodeCount(), 0 );
    EXPECT_EQ( spline.totalLength(), 0.0f );
}

TEST( SplineTest, NearestTimesAndDistances )
{
    LinearSplineV3 corner;
    Build( corner, kCorner );
    EXPECT_NEAR( corner.getNearTime( { 3, 2, 0 } ), 5.0f / 7.0f, 1e-5f );
    EXPECT_NEAR( corner.getNearTime( { 1.5f, 0, 0 } ), 1.5f / 7.0f, 1e-5f );

    // Away from the path the squared distances differ below float resolution near the nearest
    // point, so the time is found less closely than on it.
    float distance = -1.0f;
    // Both results start at -1, which none of the checks accept, so a call that failed to write
    // them would be noticed.
    float time = -1.0f;
    corner.getDistanceFromPoint( { 1, 1, 0 }, &distance, &time );
    EXPECT_NEAR( distance, 1.0f, 1e-4f );
    EXPECT_NEAR( time, 1.0f / 7.0f, 1e-3f );
    corner.getDistanceFromPoint( { 3, 1, 0 }, &distance, &time );
    EXPECT_NEAR( distance, 0.0f, 1e-5f );
    EXPECT_NEAR( time, 4.0f / 7.0f, 1e-5f );
    // Either result may be left out by passing null.
    corner.getDistanceFromPoint( { 1, 1, 0 }, nullptr, nullptr );

    LinearSplineV3 straight;
    Build( straight, { { 0, 0, 0 }, { 10, 0, 0 } } );
    straight.getDistanceFromRay( { 4, 5, 0 }, { 0, -1, 0 }, &distance, &time ); // crossing at x = 4
    // On a path of length 10 that time offset is a distance of 0.00001, which the tolerance has to
    // cover.
    EXPECT_NEAR( distance, 0.0f, 2e-5f ); // a probe 0.000001 away in time
    EXPECT_NEAR( time, 0.4f, 1e-5f );
    straight.getDistanceFromRay( { 4, 5, 0 }, { 0, 0, 1 }, &distance, &time ); // passing 5 above x = 4
    EXPECT_NEAR( distance, 5.0f, 1e-3f );
    // Every point of the path is equally far from this ray, so no single time is right and only
    // the distance is checked.
    straight.getDistanceFromRay( { 0, 2, 0 }, { 1, 0, 0 }, &distance, &time ); // parallel
    EXPECT_NEAR( distance, 2.0f, 1e-5f );

    CatmullSplineV3 curve;
    Build( curve, { { 0, 0, 0 }, { 4, 2, 0 }, { 8, 0, 0 } } );
    // The point is taken from the curve itself, so the nearest time must lead back to 0.3.
    const v3 onPath = curve.getPosByTime( 0.3f );
    EXPECT_NEAR( curve.getNearTime( onPath ), 0.3f, 1e-5f );

    EXPECT_EQ( LinearSplineV3().getNearTime( { 1, 1, 1 } ), 0.0f );
}

} // namespace
