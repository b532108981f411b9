/*
 * Cuts an outline into triangles by ear clipping and copies those triangles, or the outline's
 * edges, into vertex arrays. generate stores only point indices, so the write methods look up
 * positions and depth again at the time of writing. They first flatten triangles or edges into one
 * index list, and a shared template then checks the array and the indices before it appends
 * anything. Triangles need an earlier successful generate, while edges need only the polygon's
 * points.
 */
#include "terrain/PolygonTriangulator.h"

#include <numeric>

using lumo2d::NBufferedVertexArray;
using math::v2;
using math::v4;

namespace nimbus_misc
{

namespace
{

namespace records = lumo2d::n_buffered_vertex_array_internal;

// Positive when v lies counter-clockwise of u, 0 when they are parallel: (1, 0) and (0, 1) give 1.
float cross( v2 u, v2 v )
{
    return u.x * v.y - u.y * v.x;
}

// Whether P lies inside or on the triangle A, B, C (counter-clockwise).
bool insideOrOn( v2 a, v2 b, v2 c, v2 p )
{
    return cross( b - a, p - a ) >= 0.0f && cross( c - b, p - b ) >= 0.0f && cross( a - c, p - c ) >= 0.0f;
}

// Whether the corner at position f of the remaining list is an ear: no other remaining point
// lies in its triangle and no edge of the rest of the outline crosses its diagonal A->C.
bool isEar( const std::vector<v2>& points, const std::vector<int>& remaining, size_t f )
{
    const size_t m = remaining.size();
    const v2 a = points[size_t( remaining[f] )];
    const v2 b = points[size_t( remaining[( f + 1 ) % m] )];
    const v2 c = points[size_t( remaining[( f + 2 ) % m] )];
    // Follows the rest of the outline from C round to A. With m = 5 and f = 0 the edges p-n are
    // 2-3, 3-4 and 4-0.
    for ( size_t k = 0; k + 2 < m; ++k )
    {
        const v2 p = points[size_t( remaining[( f + k + 2 ) % m] )];
        const v2 n = points[size_t( remaining[( f + k + 3 ) % m] )];
        // At k = 0 the point is C itself, which lies on the triangle and would reject the corner.
        if ( k >= 1 && insideOrOn( a, b, c, p ) )
            return false;
        // The product is negative only when p and n lie strictly on opposite sides of A->C, so
        // edges that merely touch the diagonal at A or C do not count as crossing it.
        if ( cross( c - a, p - a ) * cross( c - a, n - a ) < 0.0f && segmentsCross( p, n, a, c ) )
            return false;
    }
    return true;
}

// Appends one record per corner index, or nothing and -1 when the array is not of Record's
// preset, lacks room, or an index lies outside the points (triangles of an edited polygon).
template <class Record, class MakeRecord>
int writeCorners( NBufferedVertexArray& array, zon::VertexArraySpec::AttribPreset preset,
                  const std::vector<v2>& points, const std::vector<int>& corners, int result,
                  MakeRecord makeRecord )
{
    // All checks come before the first pushBack, so a failed call leaves the array as it was. The
    // layout is checked even when there is nothing to write.
    if ( array.getPreset() != preset || array.getStride() != int( sizeof( Record ) ) )
        return -1;
    if ( corners.empty() )
        return 0;
    if ( array.room() < int( corners.size() ) )
        return -1;
    for ( const int corner : corners )
        if ( corner < 0 || size_t( corner ) >= points.size() )
            return -1;
    for ( const int corner : corners )
        array.pushBack( makeRecord( points[size_t( corner )] ) );
    return result;
}

} // namespace

PolygonTriangulator::PolygonTriangulator() : m_polygon( new Polygon2d() )
{
}

void PolygonTriangulator::clear()
{
    m_polygon->clear();
    m_triangles.clear();
}

bool PolygonTriangulator::generate( bool skipIntersectionCheck )
{
    // Old triangles go first, so the early returns below leave the list empty.
    m_triangles.clear();
    // The clipping accepts only corners that turn left, so the outline has to run
    // counter-clockwise before it starts.
    m_polygon->fixClockwiseNess();
    const std::vector<v2>& points = m_polygon->points();
    const size_t n = points.size();
    if ( n < 3 )
        return false;
    // Compares the pairs of edges that share no point. Edge n - 1 ends at point 0, so it is left
    // out for edge 0: with n = 4 the pairs are 0-2 and 1-3. The work grows with the square of n.
    if ( !skipIntersectionCheck )
        for ( size_t i = 0; i < n; ++i )
            for ( size_t j = i + 2; j < ( i == 0 ? n - 1 : n ); ++j )
                if ( segmentsCross( points[i], points[i + 1], points[j], points[( j + 1 ) % n] ) )
                    return false;

    // Each round cuts one ear or gives up, so clipping ends after at most n - 2 rounds whatever
    // the points hold.
    std::vector<int> remaining( n );
    std::iota( remaining.begin(), remaining.end(), 0 );
    size_t cuts = 0;
    while ( remaining.size() > 2 )
    {
        const size_t m = remaining.size();
        bool cut = false;
        for ( size_t e = 0; e < m && !cut; ++e )
        {
            // The search starts one position further after each cut. A square gives (0, 1, 2),
            // which leaves 0, 2, 3, and the next round starts at position 1 with (2, 3, 0).
            const size_t f = ( e + cuts ) % m;
            const int ia = remaining[f];
            const int ib = remaining[( f + 1 ) % m];
            const int ic = remaining[( f + 2 ) % m];
            const v2 a = points[size_t( ia )];
            // Only a strict left turn can be an ear. Written as a negation, the test also rejects
            // NaN, for which the comparison is false.
            if ( !( cross( points[size_t( ib )] - a, points[size_t( ic )] - a ) > 0.0f ) )
                continue;
            // With three points left no other point can lie inside, so the turn alone decides.
            if ( m >= 4 && !isEar( points, remaining, f ) )
                continue;
            m_triangles.push_back( { ia, ib, ic } );
            // Only the ear's tip leaves the list; points keeps its order, so stored indices stay
            // valid. When A is last in the list, the tip is at position 0.
            remaining.erase( remaining.begin() + std::ptrdiff_t( ( f + 1 ) % m ) );
            ++cuts;
            cut = true;
        }
        if ( !cut )
        {
            m_triangles.clear();
            return false;
        }
    }
    return true;
}

std::vector<int> PolygonTriangulator::triangleCorners() const
{
    std::vector<int> corners;
    corners.reserve( m_triangles.size() * 3 );
    for ( const TriangleIndexed& triangle : m_triangles )
        corners.insert( corners.end(), { triangle.a, triangle.b, triangle.c } );
    return corners;
}

std::vector<int> PolygonTriangulator::edgeCorners() const
{
    const int n = m_polygon->size();
    std::vector<int> corners;
    corners.reserve( size_t( n ) * 2 );
    // The modulo closes the outline: n = 3 gives 0-1, 1-2 and 2-0. A single point gives the edge
    // 0-0.
    for ( int k = 1; k <= n; ++k )
        corners.insert( corners.end(), { k - 1, k % n } );
    return corners;
}

int PolygonTriangulator::writeColoured( NBufferedVertexArray& array, const std::vector<int>& corners,
                                        int result, const v4& colour ) const
{
    const zon::halfv4 halves( colour );
    return writeCorners<records::DATA_POSITION_4F_COLOR_4H>(
        array, zon::VertexArraySpec::POSITION_4F_COLOR_4H, m_polygon->points(), corners, result,
        [&]( v2 p ) {
            return records::DATA_POSITION_4F_COLOR_4H{ { p.x, p.y, m_depth, 1.0f }, halves };
        } );
}

int PolygonTriangulator::writePositions( NBufferedVertexArray& array, const std::vector<int>& corners,
                                         int result, int w ) const
{
    return writeCorners<records::DATA_POSITION_4F>(
        array, zon::VertexArraySpec::POSITION_4F, m_polygon->points(), corners, result,
        [&]( v2 p ) {
            return records::DATA_POSITION_4F{ { p.x, p.y, m_depth, float( w ) } };
        } );
}

int PolygonTriangulator::writeTrianglesColoured( NBufferedVertexArray& array, const v4& colour ) const
{
    // The indices date from the last generate but the positions are read now, so points moved
    // since then are written at their new place.
    return writeColoured( array, triangleCorners(), int( m_triangles.size() ), colour );
}

int PolygonTriangulator::writeEdgesLinesColoured( NBufferedVertexArray& array, const v4& colour ) const
{
    return writeColoured( array, edgeCorners(), m_polygon->size(), colour );
}

int PolygonTriangulator::writeTriangles(
    const common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H>& array,
    const v4& colour ) const
{
    return array ? writeTrianglesColoured( *array, colour ) : -1;
}

int PolygonTriangulator::writeEdgesLines(
    const common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H>& array,
    const v4& colour ) const
{
    return array ? writeEdgesLinesColoured( *array, colour ) : -1;
}

int PolygonTriangulator::writeTriangles(
    const common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F>& array, int w ) const
{
    return array ? writePositions( *array, triangleCorners(), int( m_triangles.size() ), w ) : -1;
}

int PolygonTriangulator::writeEdgesLines(
    const common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F>& array, int w ) const
{
    return array ? writePositions( *array, edgeCorners(), m_polygon->size(), w ) : -1;
}

} // namespace nimbus_misc
