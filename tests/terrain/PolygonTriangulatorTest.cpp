// Ear clipping and the vertex writers, on CPU-only vertex arrays.

#include "terrain/PolygonTriangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using math::v2;
using nimbus_misc::PolygonTriangulator;
using Triangle_t = PolygonTriangulator::TriangleIndexed;

namespace
{

using Points_t = std::vector<v2>;
using ColourArray = lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H;
using PositionArray = lumo2d::NBufferedVertexArray_POSITION_4F;
namespace records = lumo2d::n_buffered_vertex_array_internal;

// Counter-clockwise, the winding that generate keeps; the tests that expect particular indices
// depend on this order.
const Points_t kSquare = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };

// Clearing first lets a triangulator be filled repeatedly without points left over from the
// previous outline.
void Fill( PolygonTriangulator& triangulator, const Points_t& points )
{
    triangulator.clear();
    for ( const v2& p : points )
        triangulator.getPolygon()->addPoint( p );
}

// Twice the signed area of the triangle, positive when a, b, c run counter-clockwise: (0, 0), (1,
// 0), (1, 1) gives 1 * 1 - 0 * 1 = 1.
float Cross( v2 a, v2 b, v2 c )
{
    return ( b.x - a.x ) * ( c.y - a.y ) - ( b.y - a.y ) * ( c.x - a.x );
}

// A star of n points whose radius alternates, and a comb of teeth along the x axis.
Points_t Star( int n )
{
    // Here n counts vertices, not tips, so 10 gives five tips. It should be even; with an odd n
    // the last and first points would both lie on the outer radius.
    Points_t points;
    for ( int k = 0; k < n; ++k )
    {
        const float angle = 6.2831853f * float( k ) / float( n );
        const float radius = k % 2 == 0 ? 10.0f : 4.0f;
        points.push_back( { radius * std::cos( angle ), radius * std::sin( angle ) } );
    }
    return points;
}
Points_t Comb( int teeth )
{
    Points_t points = { { 0, 0 }, { float( 2 * teeth ), 0 } };
    // Teeth are added from right to left to keep the outline counter-clockwise after the base
    // edge. Each adds four points, so 5 teeth give 2 + 4 * 5 = 22, and tooth 0 ends at (0, 1),
    // just above the start.
    for ( int k = teeth - 1; k >= 0; --k )
        points.insert( points.end(),
                       { { 2.0f * k + 2, 3 }, { 2.0f * k + 1, 3 }, { 2.0f * k + 1, 1 }, { 2.0f * k, 1 } } );
    return points;
}

TEST( PolygonTriangulatorTest, SquareGivesItsTwoEarsInOrder )
{
    PolygonTriangulator triangulator;
    Fill( triangulator, kSquare );
    ASSERT_TRUE( triangulator.generate( false ) );
    const std::vector<Triangle_t>& triangles = triangulator.getTriangles();
    // Clipping vertex 1 gives the triangle 0, 1, 2 and leaves 0, 2, 3, which is reported starting
    // from 2.
    ASSERT_EQ( triangles.size(), 2u );
    EXPECT_EQ( std::vector<int>( { triangles[0].a, triangles[0].b, triangles[0].c } ),
               std::vector<int>( { 0, 1, 2 } ) );
    EXPECT_EQ( std::vector<int>( { triangles[1].a, triangles[1].b, triangles[1].c } ),
               std::vector<int>( { 2, 3, 0 } ) );
}

TEST( PolygonTriangulatorTest, ClockwiseInputIsReversedInPlace )
{
    PolygonTriangulator triangulator;
    Fill( triangulator, { kSquare.rbegin(), kSquare.rend() } );
    ASSERT_TRUE( triangulator.generate( false ) );
    // The reversal happens in the triangulator's own polygon, so triangle indices refer to the new
    // order and not to the order in which the points were added.
    EXPECT_FALSE( triangulator.getPolygon()->isClockwise() );
    EXPECT_FLOAT_EQ( triangulator.getPolygon()->points()[0].x, 0.0f );
    EXPECT_FLOAT_EQ( triangulator.getPolygon()->points()[1].x, 1.0f );
}

TEST( PolygonTriangulatorTest, ConcaveOutlinesGiveCounterClockwiseTrianglesCoveringTheArea )
{
    for ( const Points_t& outline :
          { Star( 10 ), Star( 40 ), Comb( 5 ), Comb( 30 ),
            Points_t{ { 0, 0 }, { 4, 0 }, { 4, 1 }, { 1, 1 }, { 1, 4 }, { 0, 4 } } } )
    {
        PolygonTriangulator triangulator;
        Fill( triangulator, outline );
        ASSERT_TRUE( triangulator.generate( false ) ) << outline.size();
        // Read after generate, because the triangle indices apply to the polygon as generate
        // leaves it.
        const Points_t& points = triangulator.getPolygon()->points();
        // A simple outline of n points splits into n - 2 triangles, so the 122 points of the
        // larger comb give 120.
        ASSERT_EQ( triangulator.getTriangles().size(), outline.size() - 2 );
        float twiceArea = 0.0f;
        for ( const Triangle_t& t : triangulator.getTriangles() )
        {
            const float cross = Cross( points[size_t( t.a )], points[size_t( t.b )], points[size_t( t.c )] );
            EXPECT_GT( cross, 0.0f );
            twiceArea += cross;
        }
        // computeSurface also returns twice the area, so the sums compare without halving; the L
        // shape of area 7 gives 14. With positive triangles an overlap raises the sum and a gap
        // lowers it. The tolerance is relative because rounding grows with the outline.
        EXPECT_NEAR( twiceArea, triangulator.getPolygon()->computeSurface(), 1e-3f * twiceArea );
    }
}

TEST( PolygonTriangulatorTest, FailuresLeaveNoTriangles )
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        Points_t points;
        bool skipCheck;
    };
    // The last case skips the intersection check, so its coinciding points have to fail in the
    // clipping itself.
    const Case cases[] = {
        { { { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } }, false }, // figure-eight
        { { { 0, 0 }, { 1, 0 }, { 2, 0 } }, false },           // collinear
        { { { 0, 0 }, { 1, 0 } }, false },
        { { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } }, true },
    };
    for ( const Case& c : cases )
    {
        PolygonTriangulator triangulator;
        // The same object succeeds with the square first, so the failing run starts on a
        // triangulator that has already held triangles.
        Fill( triangulator, kSquare );
        ASSERT_TRUE( triangulator.generate( false ) );
        Fill( triangulator, c.points );
        EXPECT_FALSE( triangulator.generate( c.skipCheck ) ) << c.points.size();
        EXPECT_TRUE( triangulator.getTriangles().empty() );
    }

    // Points no ear can be measured on end the clipping with all of the outline or none of it.
    for ( const Points_t& points : { Points_t{ { 0, 0 }, { nan, 0 }, { 1, 1 }, { 0, 1 } },
                                     Points_t{ { 0, 0 }, { inf, 0 }, { inf, inf }, { 0, 1 } },
                                     Points_t{ { 0, 0 }, { -inf, nan }, { 1, 0 }, { 1, 0 }, { 0, 1 } } } )
    {
        PolygonTriangulator triangulator;
        Fill( triangulator, points );
        const bool done = triangulator.generate( true );
        // Either result is accepted, but not a partial one: four points give two triangles or
        // none, five give three or none.
        EXPECT_EQ( triangulator.getTriangles().size(), done ? points.size() - 2 : 0u );
    }
}

TEST( PolygonTriangulatorTest, WritersFillCpuOnlyArrays )
{
    PolygonTriangulator triangulator;
    Fill( triangulator, kSquare );
    triangulator.getPolygon()->setClosed( false );
    ASSERT_TRUE( triangulator.generate( false ) );
    // Set after generate on purpose: the writers apply the depth when they run, so no new
    // triangulation is needed.
    triangulator.setDepth( 0.5f );

    // Capacity 14 holds the one vertex pushed below and six triangle corners, leaving 7, one short
    // of the 8 that four edges need.
    const common::StrongHandle<ColourArray> coloured(
        new ColourArray( 1, 14, nullptr, zon::USAGE_READ_BACK ) );
    // A vertex already present shows that the writer appends: the first triangle occupies records
    // 1 to 3.
    coloured->pushBack( {} );
    EXPECT_EQ( triangulator.writeTriangles( coloured, { 1.0f, 0.5f, 0.25f, 1.0f } ), 2 );
    ASSERT_EQ( coloured->size(), 7 );
    // The record type must match the array's format, since the cast checks nothing. Lookup before
    // :: ignores variables, so the local may share its name with the namespace alias.
    const auto* records = reinterpret_cast<const records::DATA_POSITION_4F_COLOR_4H*>( coloured->data() );
    EXPECT_FLOAT_EQ( records[3].pos.x, 1.0f ); // second corner of the first triangle
    EXPECT_FLOAT_EQ( records[3].pos.z, 0.5f );
    EXPECT_FLOAT_EQ( records[3].pos.w, 1.0f );
    // Colours are stored as half floats and need converting back; 0.5 is exact in that format.
    EXPECT_FLOAT_EQ( zon::halffloat::half_to_float( records[3].col.y ), 0.5f );
    EXPECT_EQ( triangulator.writeEdgesLines( coloured, {} ), -1 ); // 8 vertices, 7 left
    EXPECT_EQ( coloured->size(), 7 );

    const common::StrongHandle<PositionArray> positions(
        new PositionArray( 1, 8, nullptr, zon::USAGE_READ_BACK ) );
    // Four edges of two vertices fill the array exactly. This layout has no colour, and the
    // integer argument ends up in w.
    EXPECT_EQ( triangulator.writeEdgesLines( positions, 3 ), 4 ); // the open outline's closing edge too
    ASSERT_EQ( positions->size(), 8 );
    const auto* edges = reinterpret_cast<const records::DATA_POSITION_4F*>( positions->data() );
    EXPECT_FLOAT_EQ( edges[6].pos.y, 1.0f ); // (0, 1) then (0, 0)
    EXPECT_FLOAT_EQ( edges[7].pos.y, 0.0f );
    EXPECT_FLOAT_EQ( edges[7].pos.w, 3.0f );
    EXPECT_EQ( triangulator.writeTriangles( positions, 1 ), -1 );
    EXPECT_EQ( positions->size(), 8 );

    // A colour writer refuses an array of another layout; stale triangles of a shrunk polygon
    // are not written.
    lumo2d::NBufferedVertexArray& other = *positions;
    // Emptying the array rules out lack of room as the reason for the refusals that follow.
    positions->clear();
    EXPECT_EQ( triangulator.writeTrianglesColoured( other, {} ), -1 );
    // The stored triangle 2, 3, 0 still names point 3, which no longer exists, so writing it would
    // read past the end of the points.
    triangulator.getPolygon()->popPoint();
    EXPECT_EQ( triangulator.writeTriangles( positions, 1 ), -1 );
    EXPECT_EQ( positions->size(), 0 );

    triangulator.clear();
    // With nothing to write the result is 0, which callers can tell apart from the -1 of a
    // refusal.
    EXPECT_EQ( triangulator.writeTriangles( positions, 1 ), 0 );
    EXPECT_EQ( triangulator.writeEdgesLines( positions, 1 ), 0 );
}

} // namespace
