// Metaball grid: the triangles of every corner mask, crossings where a value is exactly 1, runs
// of full cells merged per row, a stamped circle's outline, fading, stamps outside the grid,
// the wireframe, and refused sizes. The vertex arrays are CPU-only, so no device is needed.

#include "terrain/MarchingSquare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <vector>

namespace
{

using fluidtest::MarchingSquare;
using math::v2;
using Vertex = MarchingSquare::VertexArray::RecordType;

// Stamps circles into small grids of point values, turns them into triangles and checks the
// resulting vertices against geometry worked out by hand. putCircle raises the values at grid
// points, generate treats points above 1 as inside and writes triangles, and also lines when the
// wireframe flag is set. Vertices then copies an array out for checking. Arrays change only when
// generate runs, so a test must call it again after stamping, fading or clearing. The wireframe
// flag is a global shared by all grids, so tests set it through Generate.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The size is in cells, while values sit on the grid points, one more along each axis. Sizes the
// grid refuses still give an object, but an empty one.
common::StrongHandle<MarchingSquare> Grid( int cellsX, int cellsY, float cellSize = 1.0f )
{
    return common::StrongHandle<MarchingSquare>(
        new MarchingSquare( cellsX, cellsY, cellSize, nullptr, zon::USAGE_READ_BACK ) );
}

// Returns a copy, so vertices taken before a second generate or a clear stay valid for comparison.
// The size of the array counts vertices, not bytes.
std::vector<Vertex> Vertices( const MarchingSquare::VertexArray& array )
{
    const Vertex* first = reinterpret_cast<const Vertex*>( array.data() );
    return std::vector<Vertex>( first, first + array.size() );
}

// Half the cross product of two sides, positive when a, b, c run counter-clockwise with y up: (0,
// 0), (1, 0), (0, 1) gives 0.5. Flat triangles give 0.
float SignedArea( const Vertex& a, const Vertex& b, const Vertex& c )
{
    return 0.5f *
           ( ( b.pos.x - a.pos.x ) * ( c.pos.y - a.pos.y ) - ( c.pos.x - a.pos.x ) * ( b.pos.y - a.pos.y ) );
}

// Sum of the triangles' areas; every triangle must wind counter-clockwise and not be flat.
float CoveredArea( const std::vector<Vertex>& triangles )
{
    float area = 0.0f;
    // Written as n + 2 < size because the size is unsigned: size - 2 would wrap round on an empty
    // list.
    for ( std::size_t n = 0; n + 2 < triangles.size(); n += 3 )
    {
        const float a = SignedArea( triangles[n], triangles[n + 1], triangles[n + 2] );
        EXPECT_GT( a, 0.0f ) << "triangle " << n / 3;
        area += a;
    }
    return area;
}

// Generates with the wireframe flag as given, restoring it afterwards.
void Generate( MarchingSquare& grid, bool wireframe )
{
    fluidtest::g_MarchingSquareWireframe = wireframe;
    grid.generate();
    // The flag is global, so leaving it on would make later tests that call generate directly
    // build lines as well.
    fluidtest::g_MarchingSquareWireframe = false;
}

TEST( MarchingSquareTest, EveryMaskGivesItsTrianglesFromCornersAndEdgeMidpoints )
{
    // Corners 0 lower-left, 1 lower-right, 2 upper-left, 3 upper-right of a unit cell.
    const v2 corners[4] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
    // One inside corner gives one triangle, two or four give two, and three leave a five-sided
    // shape of three triangles. Masks 6 and 9 also need two, one for each of their opposite
    // corners.
    const int expectedVertices[16] = { 0, 3, 3, 6, 3, 6, 6, 9, 3, 6, 6, 9, 6, 9, 9, 6 };
    for ( int mask = 0; mask < 16; ++mask )
    {
        SCOPED_TRACE( "mask " + std::to_string( mask ) );
        // A stamp of radius 0.5 makes its corner 1.5 and the two next to it 0.5 at most, so
        // every crossing lies halfway along its edge.
        common::StrongHandle<MarchingSquare> grid = Grid( 1, 1 );
        // The expected midpoints rely on overlapping stamps keeping the larger value instead of
        // adding up: a corner next to two stamped ones must stay at 0.5. The crossing is then at (
        // 1.5 - 1 ) / ( 1.5 - 0.5 ) = 0.5 of the edge.
        for ( int corner = 0; corner < 4; ++corner )
            if ( mask & ( 1 << corner ) )
                grid->putCircle( corners[corner], 0.5f );
        grid->generate();
        const std::vector<Vertex> triangles = Vertices( *grid->triangles() );
        ASSERT_EQ( int( triangles.size() ), expectedVertices[mask] );

        const auto inside = [mask]( int corner ) { return ( mask >> corner & 1 ) != 0; };
        // A vertex is accepted only at an inside corner or at the middle of an edge with one end
        // inside and one outside. Exact comparison works because 0, 0.5 and 1 have exact float
        // forms.
        for ( const Vertex& v : triangles )
        {
            const v2 p{ v.pos.x, v.pos.y };
            bool expected = false;
            for ( int corner = 0; corner < 4; ++corner )
                if ( p.x == corners[corner].x && p.y == corners[corner].y )
                    expected = inside( corner );
            const struct
            {
                v2 midpoint;
                int from, to;
            } edges[4] = {
                { { 0.5f, 0 }, 0, 1 }, { { 0, 0.5f }, 0, 2 }, { { 1, 0.5f }, 1, 3 }, { { 0.5f, 1 }, 2, 3 } };
            for ( const auto& edge : edges )
                if ( p.x == edge.midpoint.x && p.y == edge.midpoint.y )
                    expected = inside( edge.from ) != inside( edge.to );
            EXPECT_TRUE( expected ) << "(" << p.x << ", " << p.y << ")";
            EXPECT_EQ( v.pos.z, 0.0f );
            EXPECT_EQ( v.pos.w, 1.0f );
            EXPECT_EQ( v.col.x, 0.5f );
            EXPECT_EQ( v.col.y, 0.75f );
            EXPECT_EQ( v.col.z, 1.0f );
            EXPECT_EQ( v.col.w, 0.5f );
        }

        const int insideCount = std::popcount( unsigned( mask ) );
        const bool diagonal = mask == 6 || mask == 9;
        // A cut-off corner is a triangle with legs of 0.5, so its area is 0.125. Two neighbouring
        // corners cover half the cell, two opposite ones only 2 * 0.125 with the middle left open,
        // and three cover 1 - 0.125.
        const float areaByCount[5] = { 0.0f, 0.125f, diagonal ? 0.25f : 0.5f, 0.875f, 1.0f };
        EXPECT_NEAR( CoveredArea( triangles ), areaByCount[insideCount], 1e-6f );
    }
}

TEST( MarchingSquareTest, CrossingLiesAtACornerWhoseValueIsExactlyOne )
{
    // A stamp of radius 1 at (2, 0) gives grid point (2, 0) the value 2 and both (1, 0) and
    // (2, 1) exactly 1, which counts as outside: the crossings are those two points.
    common::StrongHandle<MarchingSquare> grid = Grid( 2, 1 );
    grid->putCircle( { 2, 0 }, 1.0f );
    // The test depends on this value being exactly 1, so it is asserted before the triangles are
    // looked at.
    ASSERT_EQ( grid->value( 1, 0 ), 1.0f );
    grid->generate();
    const std::vector<Vertex> triangles = Vertices( *grid->triangles() );
    ASSERT_EQ( triangles.size(), 3u );
    // The crossing on the bottom edge is at ( 2 - 1 ) / ( 2 - 1 ) = 1 of the way from (2, 0),
    // which is (1, 0) itself. The order is checked too, so a change of the starting vertex fails
    // here even if the shape stays the same.
    const v2 expected[3] = { { 1, 0 }, { 2, 0 }, { 2, 1 } };
    for ( int n = 0; n < 3; ++n )
    {
        EXPECT_EQ( triangles[n].pos.x, expected[n].x ) << n;
        EXPECT_EQ( triangles[n].pos.y, expected[n].y ) << n;
    }
}

struct Box
{
    float left, bottom, right, top;
};

Box Bounds( const Vertex* vertices, int count )
{
    // The box starts inside out, so the first vertex sets all four sides. With a count of 0 it
    // stays that way.
    Box box{ kInf, kInf, -kInf, -kInf };
    for ( int n = 0; n < count; ++n )
    {
        box.left = std::min( box.left, vertices[n].pos.x );
        box.bottom = std::min( box.bottom, vertices[n].pos.y );
        box.right = std::max( box.right, vertices[n].pos.x );
        box.top = std::max( box.top, vertices[n].pos.y );
    }
    return box;
}

// Compares exactly, which suits boxes whose sides lie on whole grid coordinates.
void ExpectBox( const Box& got, const Box& want )
{
    EXPECT_EQ( got.left, want.left );
    EXPECT_EQ( got.bottom, want.bottom );
    EXPECT_EQ( got.right, want.right );
    EXPECT_EQ( got.top, want.top );
}

TEST( MarchingSquareTest, FullCellsMergeIntoOneQuadPerRowRun )
{
    {
        SCOPED_TRACE( "two full rows" );
        common::StrongHandle<MarchingSquare> grid = Grid( 3, 2 );
        grid->putCircle( { 1.5f, 1 }, 10.0f );
        Generate( *grid, true );
        const std::vector<Vertex> triangles = Vertices( *grid->triangles() );
        // Six full cells drawn one by one would take 36 vertices; one quad per row takes 2 * 6.
        // Runs never join across rows, and the lower row comes first.
        ASSERT_EQ( triangles.size(), 12u );
        ExpectBox( Bounds( &triangles[0], 6 ), { 0, 0, 3, 1 } );
        ExpectBox( Bounds( &triangles[6], 6 ), { 0, 1, 3, 2 } );
        EXPECT_NEAR( CoveredArea( triangles ), 6.0f, 1e-6f );
        const std::vector<Vertex> lines = Vertices( *grid->lines() );
        // Three edges of two ends per triangle make 6 line vertices, so each quad of two triangles
        // owns 12 in a row.
        ASSERT_EQ( lines.size(), 24u );
        ExpectBox( Bounds( &lines[0], 12 ), { 0, 0, 3, 1 } );
        ExpectBox( Bounds( &lines[12], 12 ), { 0, 1, 3, 2 } );
    }
    {
        // Full, left half, right half, full: the partial cells end the first run, so the last
        // cell is a quad of its own.
        SCOPED_TRACE( "runs broken by partial cells" );
        common::StrongHandle<MarchingSquare> grid = Grid( 4, 1 );
        // Values here are 2.2 minus the distance: the corners of the first cell get about 1.49 and
        // are inside, while the points at x = 2 get about 0.62 and are outside. The mirrored stamp
        // does the same from the right.
        grid->putCircle( { 0.5f, 0.5f }, 1.2f );
        grid->putCircle( { 3.5f, 0.5f }, 1.2f );
        grid->generate();
        const std::vector<Vertex> triangles = Vertices( *grid->triangles() );
        // Each of the four cells gives 6 vertices, the half cells included, so the last quad
        // starts at 18.
        ASSERT_EQ( triangles.size(), 24u );
        ExpectBox( Bounds( &triangles[0], 6 ), { 0, 0, 1, 1 } );
        ExpectBox( Bounds( &triangles[18], 6 ), { 3, 0, 4, 1 } );
    }
}

TEST( MarchingSquareTest, StampedCircleOutlineLiesOnTheCircle )
{
    const float cell = 0.5f;
    const float radius = 4 * cell;
    const v2 centre{ 6 * cell, 6 * cell };
    common::StrongHandle<MarchingSquare> grid = Grid( 12, 12, cell );
    grid->putCircle( centre, radius );
    // Values are measured in cells: a radius of 2 is 4 cells, and the 1 on top makes the value
    // fall to exactly 1 at the circle itself.
    EXPECT_FLOAT_EQ( grid->value( 6, 6 ), radius / cell + 1 );
    grid->generate();
    const std::vector<Vertex> triangles = Vertices( *grid->triangles() );
    ASSERT_FALSE( triangles.empty() );
    float farthest = 0.0f;
    for ( const Vertex& v : triangles )
        farthest = std::max( farthest, std::hypot( v.pos.x - centre.x, v.pos.y - centre.y ) );
    // Crossings are interpolated linearly along cell edges and joined by straight lines, so
    // outline and area only come close to the circle. Here the farthest vertex may be off by 0.1.
    EXPECT_NEAR( farthest, radius, 0.05f * radius );
    EXPECT_NEAR( CoveredArea( triangles ), std::numbers::pi_v<float> * radius * radius,
                 0.05f * radius * radius );
    // Only full cells give triangles with every vertex on a grid point: each row's run of
    // them is one quad of two triangles.
    std::set<float> fullRows;
    int fullTriangles = 0;
    // The division is exact because the cell size is a power of two, so the test for a whole
    // number needs no tolerance.
    const auto onGrid = [cell]( float x ) { return x / cell == std::floor( x / cell ); };
    for ( std::size_t n = 0; n < triangles.size(); n += 3 )
    {
        if ( onGrid( triangles[n].pos.x ) && onGrid( triangles[n].pos.y ) &&
             onGrid( triangles[n + 1].pos.x ) && onGrid( triangles[n + 1].pos.y ) &&
             onGrid( triangles[n + 2].pos.x ) && onGrid( triangles[n + 2].pos.y ) )
        {
            ++fullTriangles;
            // The lowest y of a triangle names its row, so both halves of a quad fall on the same
            // entry.
            fullRows.insert(
                std::min( { triangles[n].pos.y, triangles[n + 1].pos.y, triangles[n + 2].pos.y } ) );
        }
    }
    // Makes sure that there are enough full rows for the count below to mean something, since zero
    // rows and zero triangles would match as well.
    EXPECT_GE( fullRows.size(), 4u );
    EXPECT_EQ( fullTriangles, int( 2 * fullRows.size() ) );
}

TEST( MarchingSquareTest, AttenuateFadesValuesOutOfTheInside )
{
    common::StrongHandle<MarchingSquare> grid = Grid( 4, 4 );
    grid->putCircle( { 2, 2 }, 2.0f );
    ASSERT_EQ( grid->value( 2, 2 ), 3.0f );
    // Fading multiplies: 3 becomes 1.5, still inside, and the second call makes it 0.75, below 1,
    // so the next generate finds nothing to draw.
    grid->attenuate( 0.5f );
    grid->generate();
    EXPECT_GT( grid->triangles()->size(), 0 );
    grid->attenuate( 0.5f );
    EXPECT_EQ( grid->value( 2, 2 ), 0.75f );
    grid->generate();
    EXPECT_EQ( grid->triangles()->size(), 0 );

    // Stamped again so that clear has values to wipe out.
    grid->putCircle( { 2, 2 }, 2.0f );
    grid->clear();
    // Four cells have five grid points along each axis, hence the inclusive bound.
    for ( int j = 0; j <= 4; ++j )
        for ( int i = 0; i <= 4; ++i )
            EXPECT_EQ( grid->value( i, j ), 0.0f );
}

TEST( MarchingSquareTest, StampsOutsideTheGridChangeNothingAndEdgeStampsClamp )
{
    // Circles too far off to reach any grid point, radii so negative that no value rises above 0,
    // and centres or radii that are NaN, infinite or far beyond the range of int. Each must leave
    // the values untouched.
    const struct
    {
        v2 centre;
        float radius;
    } outside[] = {
        { { -10, 2 }, 3 },    { { 20, 2 }, 3 },   { { 2, -10 }, 3 }, { { 2, 20 }, 3 },
        { { kNaN, 2 }, 3 },   { { 2, 2 }, kNaN }, { { 2, 2 }, -5 },  { { 1e30f, -1e30f }, 1 },
        { { 2, 2 }, -1e30f }, { { kInf, 2 }, 1 },
    };
    for ( const auto& stamp : outside )
    {
        // A fresh grid for each stamp, so a failure points at the stamp that caused it.
        common::StrongHandle<MarchingSquare> grid = Grid( 4, 4 );
        grid->putCircle( stamp.centre, stamp.radius );
        for ( int j = 0; j <= 4; ++j )
            for ( int i = 0; i <= 4; ++i )
                EXPECT_EQ( grid->value( i, j ), 0.0f )
                    << stamp.centre.x << ", " << stamp.centre.y << " r " << stamp.radius;
    }

    common::StrongHandle<MarchingSquare> grid = Grid( 4, 4 );
    // The centre is off the grid but the circle reaches it: the point (0, 0) is the square root of
    // 2 away and gets 2 + 1 - 1.414, about 1.586. The far corner is about 7.07 away and stays 0.
    grid->putCircle( { -1, -1 }, 2.0f );
    EXPECT_FLOAT_EQ( grid->value( 0, 0 ), 3.0f - std::sqrt( 2.0f ) );
    EXPECT_EQ( grid->value( 4, 4 ), 0.0f );
    // The radius spans far more cells than the grid has, so the stamped range must be cut to the
    // grid points. The value at (0, 0) is about 1000001 - 7.
    grid->putCircle( { 5, 5 }, 1e6f );
    EXPECT_GT( grid->value( 0, 0 ), 9.9e5f );
}

TEST( MarchingSquareTest, WireframeAddsEachTriangleEdgeAndNothingWhenOff )
{
    common::StrongHandle<MarchingSquare> grid = Grid( 3, 3 );
    grid->putCircle( { 1, 1.5f }, 1.3f );
    Generate( *grid, true );
    const std::vector<Vertex> triangles = Vertices( *grid->triangles() );
    const std::vector<Vertex> lines = Vertices( *grid->lines() );
    ASSERT_GT( triangles.size(), 0u );
    ASSERT_EQ( lines.size(), 2 * triangles.size() );
    for ( std::size_t t = 0; t < triangles.size() / 3; ++t )
    {
        for ( int edge = 0; edge < 3; ++edge )
        {
            for ( int end = 0; end < 2; ++end )
            {
                const Vertex& line = lines[6 * t + 2 * edge + end];
                // Edge n runs from corner n to the next one, and the remainder closes the loop:
                // edge 2 goes from corner 2 back to corner 0.
                const Vertex& corner = triangles[3 * t + ( edge + end ) % 3];
                EXPECT_EQ( line.pos.x, corner.pos.x ) << t << " " << edge;
                EXPECT_EQ( line.pos.y, corner.pos.y ) << t << " " << edge;
                EXPECT_EQ( line.col.x, 0.0f );
                EXPECT_EQ( line.col.y, 1.0f );
                EXPECT_EQ( line.col.z, 0.0f );
                EXPECT_EQ( line.col.w, 0.75f );
            }
        }
    }

    // Without the flag the lines keep what the last wireframe generate made.
    grid->clear();
    Generate( *grid, false );
    EXPECT_EQ( grid->triangles()->size(), 0 );
    EXPECT_EQ( grid->lines()->size(), int( lines.size() ) );
    // The grid is still clear, so a wireframe run must empty the old lines instead of adding to
    // them.
    Generate( *grid, true );
    EXPECT_EQ( grid->lines()->size(), 0 );
}

TEST( MarchingSquareTest, RefusedSizesGiveAnEmptyGrid )
{
    // Besides zero, negative and non-finite sizes the table holds sizes that break the arithmetic:
    // 1e-45 has a reciprocal too large for a float, INT_MAX cells leave no room for the extra grid
    // point, and 65536 * 65536 is 0 in 32 bits.
    const struct
    {
        int cellsX, cellsY;
        float cellSize;
    } refused[] = {
        { 0, 4, 1 },
        { 4, 0, 1 },
        { -3, 4, 1 },
        { 4, -1, 1 },
        { 4, 4, 0 },
        { 4, 4, -1 },
        { 4, 4, kNaN },
        { 4, 4, kInf },
        { 4, 4, 1e-45f },
        { INT_MAX, 1, 1 },
        { INT_MAX, INT_MAX, 1 },
        { 65536, 65536, 1 },
        // One cell more than 18 line vertices of 32 bytes a cell fit in an int of bytes.
        { INT_MAX / ( 18 * 32 ) + 1, 1, 1 },
    };
    for ( const auto& sizes : refused )
    {
        SCOPED_TRACE( std::to_string( sizes.cellsX ) + " x " + std::to_string( sizes.cellsY ) + " of " +
                      std::to_string( sizes.cellSize ) );
        common::StrongHandle<MarchingSquare> grid = Grid( sizes.cellsX, sizes.cellsY, sizes.cellSize );
        EXPECT_TRUE( grid->isEmpty() );
        EXPECT_EQ( grid->cellsX(), 0 );
        EXPECT_EQ( grid->cellsY(), 0 );
        EXPECT_EQ( grid->triangles()->getCapacity(), 0 );
        EXPECT_EQ( grid->lines()->getCapacity(), 0 );
        // Every operation is run on the empty grid and must do nothing, since there are no values
        // or vertices to touch.
        grid->putCircle( { 0, 0 }, 5.0f );
        grid->attenuate( 2.0f );
        Generate( *grid, true );
        grid->render();
        EXPECT_EQ( grid->value( 0, 0 ), 0.0f );
        EXPECT_EQ( grid->triangles()->size(), 0 );
    }

    common::StrongHandle<MarchingSquare> grid = Grid( 2, 3, 0.25f );
    EXPECT_FALSE( grid->isEmpty() );
    // A cell needs 9 triangle vertices at worst, when three corners are inside, and twice as many
    // for lines, so 2 x 3 cells reserve 54 and 108.
    EXPECT_EQ( grid->triangles()->getCapacity(), 2 * 3 * 9 );
    EXPECT_EQ( grid->lines()->getCapacity(), 2 * 3 * 18 );
    // Two cells across have points 0 to 2, so 3 and -1 are the first indices past either end, and
    // both read as 0.
    EXPECT_EQ( grid->value( 3, 0 ), 0.0f );
    EXPECT_EQ( grid->value( -1, 0 ), 0.0f );
}

} // namespace
