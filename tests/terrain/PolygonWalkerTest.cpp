// The polygon walker: walking by distance and time on square and L-shaped chains, corners and
// the smoothed normal, chains of several polygons, placement, and the degenerate chains and
// distances that must still end.

#include "terrain/PolygonWalker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

using common::StrongHandle;
using math::v2;
using nimbus_misc::Polygon2d;
using nimbus_misc::Polygon2dWalker;

namespace
{

// NaN and infinity are fed in as times, distances and coordinates, to check that a walk still ends
// and the time stays in range.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The closed flag belongs to the polygon and is separate from the walker's loop flag. A closed
// polygon in a walker that does not loop is not walked along its closing edge, yet that edge
// counts in getTotalWalkLength.
StrongHandle<Polygon2d> MakePolygon( std::initializer_list<v2> points, bool closed = true )
{
    StrongHandle<Polygon2d> polygon( new Polygon2d() );
    polygon->points() = points;
    polygon->setClosed( closed );
    return polygon;
}

// The square (0,0), (10,0), (10,10), (0,10) and an L of six points (open length 60, closed 80).
StrongHandle<Polygon2d> Square()
{
    return MakePolygon( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } } );
}
StrongHandle<Polygon2d> LShape()
{
    return MakePolygon( { { 0, 0 }, { 20, 0 }, { 20, 10 }, { 10, 10 }, { 10, 20 }, { 0, 20 } } );
}

// A tolerance of 0 demands equal values, which the tests use where the smoothed normal must be the
// plain normal itself.
void ExpectNear( v2 actual, v2 expected, float tolerance = 1e-4f )
{
    EXPECT_NEAR( actual.x, expected.x, tolerance );
    EXPECT_NEAR( actual.y, expected.y, tolerance );
}

} // namespace

TEST( PolygonWalkerTest, WalksDistanceOnOpenAndLoopingChains )
{
    // The walker is put at startTime and walks distance; the other fields are what it must then
    // report. left is the part that could not be walked and keeps the sign of distance, so -7 from
    // an open start gives -7.
    struct Case
    {
        const char* name;
        StrongHandle<Polygon2d> polygon;
        bool loop;
        float startTime;
        float distance;
        float time;
        v2 pos;
        float left;
        int looped;
    };
    // A lap is counted on reaching an end in the walking direction, not on leaving one. From time
    // 0, -5 crosses the wrap uncounted, while from 0.5, -10 arrives at the start and counts 1. On
    // the L, 330 is four laps of 80 plus 10, half of the first side of 20. Backward from 0.5, 10
    // reaches the start and 320 makes four more laps, so the count is 5 and the time stays at 6,
    // the same place as 0.
    const Case cases[] = {
        { "open square forward", Square(), false, 0.0f, 25.0f, 2.5f, { 5, 10 }, 0.0f, 0 },
        { "open square past its end", Square(), false, 2.5f, 10.0f, 3.0f, { 0, 10 }, 5.0f, 1 },
        { "open square on from its end", Square(), false, 3.0f, 5.0f, 3.0f, { 0, 10 }, 5.0f, 1 },
        { "open square back from its start", Square(), false, 0.0f, -7.0f, 0.0f, { 0, 0 }, -7.0f, 1 },
        { "open square backward", Square(), false, 2.5f, -12.0f, 1.3f, { 10, 3 }, 0.0f, 0 },
        { "loop square once round", Square(), true, 0.0f, 45.0f, 0.5f, { 5, 0 }, 0.0f, 1 },
        { "loop square back over the wrap", Square(), true, 0.0f, -5.0f, 3.5f, { 0, 5 }, 0.0f, 0 },
        { "loop square back to the start", Square(), true, 0.5f, -10.0f, 3.5f, { 0, 5 }, 0.0f, 1 },
        { "loop square on from the maximum time", Square(), true, 4.0f, 5.0f, 0.5f, { 5, 0 }, 0.0f, 0 },
        { "open L round its corners", LShape(), false, 0.0f, 35.0f, 2.5f, { 15, 10 }, 0.0f, 0 },
        { "open L to its end", LShape(), false, 1.0f, 100.0f, 5.0f, { 0, 20 }, 60.0f, 1 },
        { "loop L over the closing step", LShape(), true, 4.5f, 20.0f, 5.75f, { 0, 5 }, 0.0f, 0 },
        { "loop L many laps", LShape(), true, 0.0f, 330.0f, 0.5f, { 10, 0 }, 0.0f, 4 },
        { "loop L many laps backward", LShape(), true, 0.5f, -330.0f, 6.0f, { 0, 0 }, 0.0f, 5 },
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( c.name );
        // A new walker for each case starts the loop count from zero, and the seek to startTime
        // adds nothing to it.
        Polygon2dWalker walker( c.polygon, c.loop );
        walker.seekTime( c.startTime );
        EXPECT_NEAR( walker.walkDistance( c.distance ), c.left, 1e-4f );
        EXPECT_NEAR( walker.getTime(), c.time, 1e-5f );
        ExpectNear( walker.getPos(), c.pos );
        EXPECT_EQ( walker.getLoopedCount(), c.looped );
    }
}

TEST( PolygonWalkerTest, TimesAreClampedAndWrapped )
{
    Polygon2dWalker open( Square(), false );
    Polygon2dWalker loop( Square(), true );
    // Four vertices have three segments between them, and the loop adds the closing one.
    EXPECT_EQ( open.getTimeMaxInt(), 3 );
    EXPECT_EQ( loop.getTimeMaxInt(), 4 );
    EXPECT_FLOAT_EQ( open.seekTime( 10.0f ), 3.0f );
    EXPECT_FLOAT_EQ( open.seekTime( -1.0f ), 0.0f );
    EXPECT_FLOAT_EQ( open.seekTime( kNaN ), 0.0f );
    EXPECT_FLOAT_EQ( open.seekTime( kInf ), 3.0f );
    loop.seekTime( 3.0f );
    // walkTime stops at the maximum, even on a loop: 3 + 1.5 gives 4, not 0.5. Time 4 is a valid
    // place, the same point as time 0, and walking back from it enters the closing side.
    EXPECT_FLOAT_EQ( loop.walkTime( 1.5f ), 4.0f );
    ExpectNear( loop.getPos(), { 0, 0 } );
    EXPECT_FLOAT_EQ( loop.walkTime( -0.25f ), 3.75f );
    ExpectNear( loop.getPos(), { 0, 2.5f } );

    // Wrapping gives a time from 0 up to but not including 4, so 4 itself becomes 0 and 9 becomes
    // 1. NaN and infinity have no remainder and give 0.
    const struct
    {
        float t;
        float wrapped;
    } wraps[] = { { -1.0f, 3.0f }, { 9.0f, 1.0f }, { 4.0f, 0.0f }, { -8.0f, 0.0f },
                  { 2.5f, 2.5f },  { kNaN, 0.0f }, { kInf, 0.0f } };
    for ( const auto& w : wraps )
        EXPECT_FLOAT_EQ( loop.getTimeWrapped( w.t ), w.wrapped ) << w.t;
    // At this size the remainder depends on float rounding, so only its range is checked.
    const float far = loop.getTimeWrapped( 1e30f );
    EXPECT_TRUE( far >= 0.0f && far < 4.0f ) << far;

    // A positive argument gives the start of the chain, and zero, negative values and NaN give its
    // maximum time.
    EXPECT_FLOAT_EQ( loop.getTimeForStart( 0.0f ), 4.0f );
    EXPECT_FLOAT_EQ( loop.getTimeForStart( -2.0f ), 4.0f );
    EXPECT_FLOAT_EQ( loop.getTimeForStart( kNaN ), 4.0f );
    EXPECT_FLOAT_EQ( loop.getTimeForStart( 0.5f ), 0.0f );
}

TEST( PolygonWalkerTest, NormalsTurnRoundCorners )
{
    Polygon2dWalker loop( Square(), true );
    loop.setNormalSmoothSpeed( 1.0f );
    loop.seekTime( 0.0f );
    ExpectNear( loop.getNormal(), { 0, -1 } );
    // At vertex 0 the closing side's normal (-1,0) meets the first side's (0,-1), and the smoothed
    // normal is halfway between them.
    ExpectNear( loop.getNormalSmooth(), { -0.70710677f, -0.70710677f } );
    // The turn of a quarter, halved, over speed 1 on a segment of 10: 7.85 % of the segment.
    loop.seekTime( 0.0392699f );
    // The smoothing zone is about 0.785 long here, and this time lies 0.393 along the side, half
    // of it. The normal has therefore turned half of the remaining 45 degrees and is 22.5 degrees
    // short of (0,-1).
    ExpectNear( loop.getNormalSmooth(), { -0.38268343f, -0.9238795f } );
    loop.seekTime( 0.5f );
    ExpectNear( loop.getNormalSmooth(), loop.getNormal(), 0.0f );
    // Just before vertex 1 the walker snaps onto it: the next segment's normal, bisected.
    loop.seekTime( 0.99995f );
    ExpectNear( loop.getPos(), { 10, 0 } );
    ExpectNear( loop.getNormal(), { 1, 0 } );
    ExpectNear( loop.getNormalSmooth(), { 0.70710677f, -0.70710677f } );

    // An open chain has no corner before its start nor after its end.
    Polygon2dWalker open( LShape(), false );
    open.setNormalSmoothSpeed( 1.0f );
    open.seekTime( 0.0f );
    ExpectNear( open.getNormalSmooth(), { 0, -1 } );
    open.seekTime( 5.0f );
    ExpectNear( open.getPos(), { 0, 20 } );
    // No segment starts at the last vertex of an open chain, so the normal is that of the last
    // segment, from (10,20) to (0,20).
    ExpectNear( open.getNormal(), { 0, 1 } );
    ExpectNear( open.getNormalSmooth(), { 0, 1 } );
    // The L's inner corner (20,10) -> (10,10) -> (10,20) turns the other way.
    open.seekTime( 3.0f );
    ExpectNear( open.getNormal(), { 1, 0 } );
    ExpectNear( open.getNormalSmooth(), { 0.70710677f, 0.70710677f } );

    // A speed of zero or next to it, on either side, turns smoothing off, even exactly on the
    // vertices at times 0 and 1.
    for ( const float speed : { 0.0f, 1e-6f, -1e-5f } )
    {
        loop.setNormalSmoothSpeed( speed );
        for ( const float t : { 0.0f, 0.01f, 1.0f, 2.99f } )
        {
            loop.seekTime( t );
            ExpectNear( loop.getNormalSmooth(), loop.getNormal(), 0.0f );
        }
    }
}

TEST( PolygonWalkerTest, ChainsOfPolygonsStepBetweenThemAndKeepTheirPlace )
{
    // Two closed two-point polygons: the chain steps from (10,0) up to (10,10), never back along
    // the first polygon's closing edge.
    Polygon2dWalker walker( MakePolygon( { { 0, 0 }, { 10, 0 } } ), false );
    walker.pushPolygonBack( MakePolygon( { { 10, 10 }, { 0, 10 } } ) );
    EXPECT_EQ( walker.getPolygonsCount(), 2 );
    // Each polygon counts 10 out and 10 back along its closing edge. The step between the polygons
    // is not in this length, although the walk below spends distance on it.
    EXPECT_FLOAT_EQ( walker.getTotalWalkLength(), 40.0f );
    EXPECT_EQ( walker.getTimeMaxInt(), 3 );
    // The first 10 reach (10,0) and the other 5 are half of the step up to (10,10), so the time is
    // 1.5.
    EXPECT_FLOAT_EQ( walker.walkDistance( 15.0f ), 0.0f );
    EXPECT_FLOAT_EQ( walker.getTime(), 1.5f );
    ExpectNear( walker.getPos(), { 10, 5 } );

    walker.pushPolygonFront( MakePolygon( { { -30, 0 }, { -20, 0 }, { -10, 0 } } ) );
    // Three vertices put in front move the time on by three, so the walker stays at the same
    // point. Removing them takes the three off again.
    EXPECT_FLOAT_EQ( walker.getTime(), 4.5f );
    ExpectNear( walker.getPos(), { 10, 5 } );
    ExpectNear( walker.getPolygonsVertexByIndex( 0 ), { -30, 0 } );
    // The chain has seven vertices, 0 to 6. An index outside them reads as (0,0).
    ExpectNear( walker.getPolygonsVertexByIndex( -1 ), { 0, 0 } );
    ExpectNear( walker.getPolygonsVertexByIndex( 7 ), { 0, 0 } );
    walker.popPolygonFront();
    EXPECT_FLOAT_EQ( walker.getTime(), 1.5f );
    walker.popPolygonBack();
    // The remaining chain ends at time 1, so 1.5 is clamped to it, and the position follows
    // without a seek.
    EXPECT_FLOAT_EQ( walker.getTime(), 1.0f );
    ExpectNear( walker.getPos(), { 10, 0 } );
    EXPECT_FLOAT_EQ( walker.getTotalWalkLength(), 20.0f );

    // On a loop, a time past the shorter chain wraps into it.
    const StrongHandle<Polygon2d> square = Square();
    Polygon2dWalker loop( square, true );
    loop.pushPolygonBack( LShape() );
    // The square and the L have ten vertices together, so 9.5 is on the closing step. With only
    // the square left, two laps of 4 come off and 1.5 remains.
    loop.seekTime( 9.5f );
    loop.popPolygonBack();
    EXPECT_FLOAT_EQ( loop.getTime(), 1.5f );
    // The walker hands back the very polygon it was given, not a copy, and an empty handle for an
    // index outside the chain.
    EXPECT_EQ( loop.getPolygon( 0 ), square );
    EXPECT_FALSE( loop.getPolygon( 1 ) );
    EXPECT_FALSE( loop.getPolygon( -1 ) );

    loop.setPolygon( LShape() );
    EXPECT_EQ( loop.getPolygonsCount(), 1 );
    // Replacing the chain starts again from time 0, unlike pushing and popping, which keep the
    // walker's place.
    EXPECT_FLOAT_EQ( loop.getTime(), 0.0f );
    loop.clearPolygons();
    EXPECT_EQ( loop.getPolygonsCount(), 0 );
    EXPECT_FLOAT_EQ( loop.getTotalWalkLength(), 0.0f );
}

TEST( PolygonWalkerTest, OffsetAndRotationPlaceTheChain )
{
    Polygon2dWalker walker( MakePolygon( { { 5, 5 }, { 15, 5 }, { 15, 15 } } ), false );
    walker.setOffsetPos( { 100, 0 } );
    ExpectNear( walker.getPos(), { 5, 5 } ); // setters wait for the next walk or seek
    walker.seekTime( 1.0f );
    ExpectNear( walker.getPos(), { 115, 5 } );

    // A quarter turn about the chain's first point (5,5).
    walker.setOffsetAngle( 1.5707964f );
    walker.seekTime( 1.0f );
    // Vertex 1 lies 10 to the right of the pivot. The turn puts it 10 above, at (5,15), and the
    // offset of 100 is added after that.
    ExpectNear( walker.getPos(), { 105, 15 } );
    ExpectNear( walker.getNormal(), { 0, 1 } );
    ExpectNear( walker.convertPosWorldToLocal( walker.getPos() ), { 15, 5 } );
    // Normals are only turned; the offset has no effect on them.
    ExpectNear( walker.convertNormalLocalToWorld( { 1, 0 } ), { 0, 1 } );
    ExpectNear( walker.convertNormalWorldToLocal( { 0, 1 } ), { 1, 0 } );
    ExpectNear( walker.convertPosLocalToWorld( walker.convertPosWorldToLocal( { 3, -7 } ) ), { 3, -7 } );
}

TEST( PolygonWalkerTest, DegenerateChainsAndDistancesEnd )
{
    Polygon2dWalker empty( nullptr, true );
    // With nothing to walk on, the whole distance comes back and the time stays 0.
    EXPECT_FLOAT_EQ( empty.walkDistance( 5.0f ), 5.0f );
    EXPECT_FLOAT_EQ( empty.seekTime( 3.0f ), 0.0f );
    EXPECT_FLOAT_EQ( empty.getTimeWrapped( 3.0f ), 0.0f );
    ExpectNear( empty.getPos(), { 0, 0 } );
    Polygon2dWalker emptyOpen( nullptr, false );
    EXPECT_EQ( emptyOpen.getTimeMaxInt(), 0 );
    EXPECT_FLOAT_EQ( emptyOpen.walkDistance( -5.0f ), -5.0f );

    // Chains without length: one point, and three equal points on a loop.
    for ( const bool loop : { false, true } )
    {
        Polygon2dWalker point( MakePolygon( { { 3, 4 } } ), loop );
        EXPECT_FLOAT_EQ( point.walkDistance( 5.0f ), 5.0f );
        ExpectNear( point.getPos(), { 3, 4 } );
        // Going round equal points uses up no distance, so a loop that waited for the distance to
        // run out would never end. The walker must notice this and return the distance in both
        // directions.
        Polygon2dWalker same( MakePolygon( { { 1, 1 }, { 1, 1 }, { 1, 1 } } ), loop );
        EXPECT_FLOAT_EQ( same.walkDistance( 5.0f ), 5.0f );
        EXPECT_FLOAT_EQ( same.walkDistance( -5.0f ), -5.0f );
        EXPECT_FLOAT_EQ( same.walkDistance( 0.0f ), 0.0f );
        EXPECT_FLOAT_EQ( same.getTime(), 0.0f );
    }

    Polygon2dWalker loop( LShape(), true );
    loop.seekTime( 1.5f );
    // A NaN distance is dropped: nothing is left over and the walker does not move.
    EXPECT_FLOAT_EQ( loop.walkDistance( kNaN ), 0.0f );
    EXPECT_FLOAT_EQ( loop.getTime(), 1.5f );
    // No number of laps uses up an infinite distance, so it is returned as it came. The finite
    // 1e30 is walked to its end, and its laps exceed an int, so the count stops at the largest int
    // instead of overflowing.
    EXPECT_FLOAT_EQ( loop.walkDistance( kInf ), kInf );
    EXPECT_FLOAT_EQ( loop.walkDistance( 1e30f ), 0.0f );
    EXPECT_EQ( loop.getLoopedCount(), std::numeric_limits<int>::max() );
    EXPECT_FLOAT_EQ( loop.walkDistance( -1e30f ), 0.0f );
    EXPECT_TRUE( loop.getTime() >= 0.0f && loop.getTime() <= 6.0f );

    Polygon2dWalker open( LShape(), false );
    // An open chain has an end to reach, so the walker goes to time 5 and the distance left is
    // still infinite.
    EXPECT_FLOAT_EQ( open.walkDistance( kInf ), kInf );
    EXPECT_FLOAT_EQ( open.getTime(), 5.0f );

    // Points that are not finite are stepped over, and times stay in range.
    Polygon2dWalker broken( MakePolygon( { { 0, 0 }, { kNaN, 1 }, { kInf, 0 }, { 10, 0 } } ), true );
    EXPECT_FLOAT_EQ( broken.walkDistance( 25.0f ), 0.0f );
    EXPECT_TRUE( broken.getTime() >= 0.0f && broken.getTime() <= 4.0f ) << broken.getTime();

    // A polygon emptied after it was added: its vertices read as (0, 0), and a walk on the
    // chain that has lost its length gives up with the distance unwalked.
    StrongHandle<Polygon2d> shrinking = Square();
    Polygon2dWalker stale( shrinking, true );
    // The walker shares this polygon, so clearing the points changes its chain without any call on
    // the walker.
    shrinking->points().clear();
    stale.seekTime( 2.5f );
    ExpectNear( stale.getPos(), { 0, 0 } );
    EXPECT_FLOAT_EQ( stale.walkDistance( 7.0f ), 7.0f );
}
