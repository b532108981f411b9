/*
 * Turns a grid of values into triangles covering the region where the value exceeds 1. Stamping
 * and fading change only the grid; generate then reads the four corners of each cell, packs them
 * into a mask, looks up the triangles for that mask and pushes their vertices. Drawing uses
 * whatever the last generate pushed, so changed values show only after another generate. Both
 * vertex arrays are sized for the worst case at construction, so a rebuild needs no capacity test.
 */
#include "terrain/MarchingSquare.h"

#include "graphics/DrawBundles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace fluidtest
{

bool g_MarchingSquareWireframe = false;

// Indexed by corner mask. Mask 1 has only the lower-left corner inside, so its triangle joins that
// corner to the crossings on the lower and left edges. Masks 6 and 9, with two diagonal corners
// inside, give two separate triangles and leave the middle open. Every triangle runs
// counter-clockwise with y up, and a crossing is named only where the two ends of its edge differ.
const MarchingSquarePattern g_marching_square_pattern[16] = {
    { 0, {} },
    { 1, { { 0, 4, 5 } } },
    { 1, { { 4, 1, 6 } } },
    { 2, { { 0, 1, 5 }, { 5, 1, 6 } } },
    { 1, { { 5, 7, 2 } } },
    { 2, { { 0, 4, 2 }, { 2, 4, 7 } } },
    { 2, { { 4, 1, 6 }, { 5, 7, 2 } } },
    { 3, { { 0, 1, 6 }, { 0, 6, 7 }, { 0, 7, 2 } } },
    { 1, { { 6, 3, 7 } } },
    { 2, { { 0, 4, 5 }, { 6, 3, 7 } } },
    { 2, { { 4, 1, 7 }, { 1, 3, 7 } } },
    { 3, { { 0, 1, 5 }, { 5, 1, 7 }, { 7, 1, 3 } } },
    { 2, { { 5, 6, 2 }, { 2, 6, 3 } } },
    { 3, { { 0, 4, 2 }, { 2, 4, 6 }, { 2, 6, 3 } } },
    { 3, { { 4, 1, 3 }, { 4, 3, 5 }, { 5, 3, 2 } } },
    { 2, { { 0, 1, 2 }, { 2, 1, 3 } } },
};

namespace
{
constexpr int kFullMask = 15;
// Three triangles, the most a pattern holds, of three vertices each.
constexpr int kTriangleVerticesPerCell = 9;
// The same three triangles drawn as separate edges: three edges of two ends each.
constexpr int kLineVerticesPerCell = 18;
constexpr math::v4 kTriangleColour{ 0.5f, 0.75f, 1.0f, 0.5f };
constexpr math::v4 kLineColour{ 0.0f, 1.0f, 0.0f, 0.75f };

// The one predicate of the grid: a corner is inside when its value less 1 is above 0. Masks
// and crossings both use it, so every edge whose ends differ in the mask has a crossing.
bool Inside( float valueLessIso )
{
    return valueLessIso > 0.0f;
}

// Where along an edge from a to b (values less 1, one inside, one not) the value is 1. Values
// that give no fraction in 0 .. 1 (infinite or NaN ones) put the crossing halfway.
float CrossingFraction( float a, float b )
{
    // One end is above 0 and the other is not, so finite values never divide by zero. With a = 0.5
    // and b = -1.5 the crossing lies at 0.5 / 2 = 0.25 of the edge.
    const float t = a / ( a - b );
    return t >= 0.0f && t <= 1.0f ? t : 0.5f;
}

// Cells the vertex arrays can hold: both capacities and their stores fit in an int.
bool FitsArrays( int cellsX, int cellsY, int vertexBytes )
{
    // Widened before multiplying, so the cell count itself cannot overflow. Testing the line array
    // is enough, as it needs twice the vertices of the triangles.
    const long long cells = static_cast<long long>( cellsX ) * cellsY;
    return cells <= INT_MAX / ( static_cast<long long>( kLineVerticesPerCell ) * vertexBytes );
}

// Point index of each vertex of a triangle's three edges, written as (p0, p1), (p1, p2), (p2, p0).
int LinePoint( const int8_t ( &triangle )[3], int lineVertex )
{
    // For lineVertex 0 to 5 the index runs 0, 1, 1, 2, 2, 0, the last one wrapping back to the
    // first point.
    return triangle[( lineVertex / 2 + lineVertex % 2 ) % 3];
}
} // namespace

MarchingSquare::MarchingSquare( int cellsX, int cellsY, float cellSize,
                                common::StrongHandle<zon::VramManager> vram, zon::Caps usage )
    : m_vram( std::move( vram ) )
{
    // The reciprocal is tested too: a tiny cell size such as 1e-39 is positive and finite, yet 1
    // divided by it overflows to infinity.
    const bool sizesValid = cellsX > 0 && cellsY > 0 && cellSize > 0.0f && std::isfinite( cellSize ) &&
                            std::isfinite( 1.0f / cellSize ) &&
                            FitsArrays( cellsX, cellsY, static_cast<int>( sizeof( Vertex ) ) );
    if ( sizesValid )
    {
        m_values.allocate( std::size_t( cellsX + 1 ) * std::size_t( cellsY + 1 ) );
        // The cell counts stay 0 unless the values exist, which keeps the loops of generate away
        // from an empty array.
        if ( !isEmpty() )
        {
            m_cellsX = cellsX;
            m_cellsY = cellsY;
            m_cellSize = cellSize;
            m_invCellSize = 1.0f / cellSize;
        }
    }
    const int cells = m_cellsX * m_cellsY;
    // Created even for a refused grid, with capacity 0, so generate and render need no null test.
    m_triangles = common::StrongHandle<VertexArray>(
        new VertexArray( 1, cells * kTriangleVerticesPerCell, m_vram, usage ) );
    m_lines = common::StrongHandle<VertexArray>(
        new VertexArray( 1, cells * kLineVerticesPerCell, m_vram, usage ) );
    clear();
}

MarchingSquare::~MarchingSquare() = default;

float MarchingSquare::value( int i, int j ) const
{
    if ( i < 0 || j < 0 || i > m_cellsX || j > m_cellsY || isEmpty() )
        return 0.0f;
    return m_values[std::size_t( i ) + std::size_t( j ) * std::size_t( m_cellsX + 1 )];
}

void MarchingSquare::clear()
{
    std::fill_n( m_values.data(), m_values.count(), 0.0f );
}

void MarchingSquare::putCircle( math::v2 centre, float radius )
{
    if ( isEmpty() )
        return;
    const math::v2 c{ centre.x - m_origin.x, centre.y - m_origin.y };
    // Cone height in cells. The extra 1 puts the value 1 exactly at the radius: radius 3 with cell
    // size 2 gives k = 2.5, and at distance 3 the cone has fallen by 1.5. Points more than k cells
    // away would get nothing, so a centre at x = 10 needs only columns 3 to 7.
    const float k = radius * m_invCellSize + 1.0f;
    const float lowX = std::ceil( c.x * m_invCellSize - k );
    const float highX = std::floor( c.x * m_invCellSize + k );
    const float lowY = std::ceil( c.y * m_invCellSize - k );
    const float highY = std::floor( c.y * m_invCellSize + k );
    // Also false for NaN bounds, so only finite ranges inside the grid reach the conversions.
    if ( !( highX >= 0.0f && lowX <= float( m_cellsX ) && highY >= 0.0f && lowY <= float( m_cellsY ) ) )
        return;
    // Clamped while still floats, because converting a float beyond the range of int is undefined.
    const int firstX = int( std::max( lowX, 0.0f ) );
    const int lastX = int( std::min( highX, float( m_cellsX ) ) );
    const int firstY = int( std::max( lowY, 0.0f ) );
    const int lastY = int( std::min( highY, float( m_cellsY ) ) );
    for ( int j = firstY; j <= lastY; ++j )
    {
        for ( int i = firstX; i <= lastX; ++i )
        {
            const float dx = c.x - float( i ) * m_cellSize;
            const float dy = c.y - float( j ) * m_cellSize;
            const float a = k - std::sqrt( dx * dx + dy * dy ) * m_invCellSize;
            float& v = at( i, j );
            // Taking the larger value joins overlapping circles without adding them up, and
            // stamping the same circle twice changes nothing.
            if ( a > 0.0f && a > v )
                v = a;
        }
    }
}

// Fading shrinks a blob as well as lowering it. The cone of height 2.5 above, times 0.5, reaches 1
// at distance 1 where it did at 3; halved again its peak is 0.625 and it yields no triangles.
void MarchingSquare::attenuate( float factor )
{
    for ( std::size_t n = 0; n < m_values.count(); ++n )
        m_values[n] *= factor;
}

void MarchingSquare::generate()
{
    // Read once, so begin, the pushes and end agree on whether lines are being built.
    const bool wireframe = g_MarchingSquareWireframe;
    m_triangles->begin();
    if ( wireframe )
        m_lines->begin();
    for ( int j = 0; j < m_cellsY; ++j )
    {
        // A run of full cells continues only from the cell just left of this one in this row.
        bool runOpen = false;
        for ( int i = 0; i < m_cellsX; ++i )
        {
            const float b = at( i, j ) - 1.0f;
            const float c = at( i + 1, j ) - 1.0f;
            const float e = at( i, j + 1 ) - 1.0f;
            const float f = at( i + 1, j + 1 ) - 1.0f;
            const int mask = int( Inside( b ) ) | int( Inside( c ) ) << 1 | int( Inside( e ) ) << 2 |
                             int( Inside( f ) ) << 3;
            const float x0 = m_origin.x + float( i ) * m_cellSize;
            const float y0 = m_origin.y + float( j ) * m_cellSize;
            const float x1 = x0 + m_cellSize;
            const float y1 = y0 + m_cellSize;
            // Nothing has been pushed since the left neighbour's quad, so that quad can be
            // stretched over this cell.
            if ( mask == kFullMask && runOpen )
            {
                extendQuad( x1, wireframe );
                continue;
            }
            // Set before the empty cell is skipped, so a gap closes the run as well.
            runOpen = mask == kFullMask;
            if ( mask == 0 )
                continue;
            // Crossings left at zero here are never used by the pattern. Both cells beside an edge
            // measure it in the same direction from the same values, so they find the same
            // fraction.
            math::v2 points[8] = { { x0, y0 }, { x1, y0 }, { x0, y1 }, { x1, y1 }, {}, {}, {}, {} };
            if ( Inside( b ) != Inside( c ) )
                points[4] = { x0 + m_cellSize * CrossingFraction( b, c ), y0 };
            if ( Inside( b ) != Inside( e ) )
                points[5] = { x0, y0 + m_cellSize * CrossingFraction( b, e ) };
            if ( Inside( c ) != Inside( f ) )
                points[6] = { x1, y0 + m_cellSize * CrossingFraction( c, f ) };
            if ( Inside( e ) != Inside( f ) )
                points[7] = { x0 + m_cellSize * CrossingFraction( e, f ), y1 };
            emit( mask, points, wireframe );
        }
    }
    m_triangles->end();
    if ( wireframe )
        m_lines->end();
}

// Vertices are not shared through indices. Lines follow the order of the triangles, which
// extendQuad relies on to find the last quad.
void MarchingSquare::emit( int mask, const math::v2 ( &points )[8], bool wireframe )
{
    const MarchingSquarePattern& pattern = g_marching_square_pattern[mask];
    for ( int t = 0; t < pattern.triangleCount; ++t )
    {
        const int8_t( &triangle )[3] = pattern.points[t];
        for ( int8_t point : triangle )
            m_triangles->pushBack(
                Vertex{ { points[point].x, points[point].y, 0.0f, 1.0f }, kTriangleColour } );
        if ( !wireframe )
            continue;
        for ( int v = 0; v < 6; ++v )
        {
            const math::v2& p = points[LinePoint( triangle, v )];
            m_lines->pushBack( Vertex{ { p.x, p.y, 0.0f, 1.0f }, kLineColour } );
        }
    }
}

// Moves the right edge of the full quad emitted last (its corners 1 and 3) to rightX.
void MarchingSquare::extendQuad( float rightX, bool wireframe )
{
    const MarchingSquarePattern& quad = g_marching_square_pattern[kFullMask];
    const auto onRightEdge = []( int point ) { return point == 1 || point == 3; };
    // The last six vertices are points 0, 1, 2, 2, 1, 3, so the second, fifth and sixth move.
    Vertex* triangles =
        reinterpret_cast<Vertex*>( m_triangles->data() ) + m_triangles->size() - 3 * quad.triangleCount;
    for ( int v = 0; v < 3 * quad.triangleCount; ++v )
        if ( onRightEdge( quad.points[v / 3][v % 3] ) )
            triangles[v].pos.x = rightX;
    if ( !wireframe )
        return;
    // Each triangle left six line vertices, so the quad's outline and its diagonal start twelve
    // from the end.
    Vertex* lines = reinterpret_cast<Vertex*>( m_lines->data() ) + m_lines->size() - 6 * quad.triangleCount;
    for ( int v = 0; v < 6 * quad.triangleCount; ++v )
        if ( onRightEdge( LinePoint( quad.points[v / 6], v % 6 ) ) )
            lines[v].pos.x = rightX;
}

void MarchingSquare::render()
{
    m_triangles->render( kel::kTriangles, 0, -1, 0 );
    if ( g_MarchingSquareWireframe )
        m_lines->render( kel::kLines, 0, -1, 0 );
}

} // namespace fluidtest
