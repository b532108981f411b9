/*
 * Keeps an outline as a list of points and answers geometric questions about it, treating each
 * point as joined to the next and the last to the first. The bounding box is cached: adding,
 * moving or scaling points marks it stale, and the next query of it recomputes it. Containment and
 * overlap tests start with that box to reject distant shapes cheaply. One segment test serves the
 * rectangle overlap, the polygon intersection and the removal of self-crossings.
 */
#include "terrain/Polygon2d.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using math::v2;

namespace nimbus_misc
{

namespace
{

float cross( v2 u, v2 v )
{
    return u.x * v.y - u.y * v.x;
}

float length( v2 v )
{
    return std::sqrt( dot( v, v ) );
}

// v / |v|; zero for a zero vector.
v2 normalised( v2 v )
{
    const float len = length( v );
    return len > 0.0f ? v * ( 1.0f / len ) : v2{ 0.0f, 0.0f };
}

// acos of a cosine clamped to [-1, 1]; a NaN cosine stays NaN.
float clampedAcos( float cosine )
{
    return std::acos( cosine < -1.0f ? -1.0f : cosine > 1.0f ? 1.0f : cosine );
}

// Whether v lies outside [lo, hi]; a NaN v counts as outside.
bool outside( float v, float lo, float hi )
{
    // A NaN fails both comparisons, comes through unclamped and then differs from itself.
    const float clamped = v < lo ? lo : hi < v ? hi : v;
    return clamped != v;
}

bool boxesApart( v2 aMin, v2 aMax, v2 bMin, v2 bMax )
{
    // Strict comparisons, so boxes that only touch are not apart.
    return aMin.x > bMax.x || bMin.x > aMax.x || aMin.y > bMax.y || bMin.y > aMax.y;
}

} // namespace

bool segmentsCross( v2 a, v2 b, v2 c, v2 d, v2* crossing )
{
    // Solves a + e1 * (t / den) = c + e2 * (s / den). For (0,0)-(4,0) and (1,-1)-(1,3), den is -16
    // and s and t are both -4, so the crossing lies a quarter along the first segment, at (1, 0).
    const v2 e1 = b - a;
    const v2 e2 = d - c;
    const float den = cross( e2, e1 );
    // Parallel and zero-length segments stop here, as does a NaN; collinear segments that overlap
    // therefore report no crossing.
    if ( !( std::fabs( den ) >= 1e-6f ) )
        return false;
    const v2 ac = c - a;
    const float s = cross( e1, ac );
    const float t = cross( e2, ac );
    // Compared against den before any division, once for each sign. The limits are included, so
    // segments that only touch at an end do cross.
    const bool inRange = den > 0.0f ? ( s >= 0.0f && s <= den && t >= 0.0f && t <= den )
                                    : ( s <= 0.0f && s >= den && t <= 0.0f && t >= den );
    if ( inRange && crossing != nullptr )
        *crossing = a + e1 * ( t / den );
    return inRange;
}

void Polygon2d::addPoint( v2 p )
{
    m_points.push_back( p );
    m_boundsStale = true;
}

void Polygon2d::popPoint()
{
    if ( !m_points.empty() )
        m_points.pop_back();
    m_boundsStale = true;
}

const v2& Polygon2d::boundsMin()
{
    if ( m_boundsStale )
        updateBoundingBox();
    return m_boundsMin;
}

const v2& Polygon2d::boundsMax()
{
    if ( m_boundsStale )
        updateBoundingBox();
    return m_boundsMax;
}

void Polygon2d::updateBoundingBox()
{
    m_boundsStale = false;
    if ( m_points.empty() )
    {
        m_boundsMin = m_boundsMax = { 0.0f, 0.0f };
        return;
    }
    m_boundsMin = m_boundsMax = m_points.front();
    for ( const v2& p : m_points )
    {
        m_boundsMin = { std::min( m_boundsMin.x, p.x ), std::min( m_boundsMin.y, p.y ) };
        m_boundsMax = { std::max( m_boundsMax.x, p.x ), std::max( m_boundsMax.y, p.y ) };
    }
}

void Polygon2d::clear()
{
    m_points.clear();
    // An emptied polygon counts as closed again, and its zero box is already correct.
    m_closed = true;
    m_boundsStale = false;
    m_boundsMin = m_boundsMax = { 0.0f, 0.0f };
}

bool Polygon2d::isInside( v2 p )
{
    const v2 lo = boundsMin();
    const v2 hi = boundsMax();
    if ( outside( p.x, lo.x, hi.x ) || outside( p.y, lo.y, hi.y ) )
        return false;
    const size_t n = m_points.size();
    if ( n < 3 )
        return false;
    // Counts the edges that a ray from p towards +x crosses; an odd number means inside. For (1,
    // 1) in the square from (0, 0) to (2, 2) only the right edge counts. The closing edge takes
    // part even when the polygon is open.
    bool inside = false;
    for ( size_t i = 0, j = n - 1; i < n; j = i++ )
    {
        const v2 pi = m_points[i];
        const v2 pj = m_points[j];
        // Skips edges with both ends on the same side of p.y, horizontal ones included. A point
        // level with p always falls on the same side, so a ray through a corner is not counted
        // twice.
        if ( ( p.y <= pj.y ) == ( p.y <= pi.y ) )
            continue;
        const bool left = ( pj.x - pi.x ) * ( pi.y - p.y ) >= ( pj.y - pi.y ) * ( pi.x - p.x );
        if ( left == ( pi.y >= p.y ) )
            inside = !inside;
    }
    return inside;
}

bool Polygon2d::isOverlapBounds( const glutils::Bounds& r )
{
    if ( boxesApart( boundsMin(), boundsMax(), r.min, r.max ) )
        return false;
    const v2 corners[4] = { r.min, { r.max.x, r.min.y }, r.max, { r.min.x, r.max.y } };
    // Three tests cover the cases: a corner inside finds a rectangle enclosed by the polygon, a
    // point inside finds the reverse, and the edge test finds shapes that cross with no corner in
    // either. An open line has no interior, so it skips the first.
    if ( m_closed )
        for ( const v2& corner : corners )
            if ( isInside( corner ) )
                return true;
    for ( const v2& p : m_points )
        if ( p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y )
            return true;
    const size_t n = m_points.size();
    // An open line has no closing edge. The test for 0 keeps n - 1 from wrapping round to a huge
    // unsigned count.
    const size_t edges = m_closed ? n : ( n > 0 ? n - 1 : 0 );
    for ( int k = 0; k < 4; ++k )
        for ( size_t i = 0; i < edges; ++i )
            if ( segmentsCross( corners[k], corners[( k + 1 ) % 4], m_points[i], m_points[( i + 1 ) % n] ) )
                return true;
    return false;
}

// Compares edges only, so a polygon lying wholly inside the other without touching it gives false.
// Closing edges take part on both sides.
bool Polygon2d::isIntersectPolygon( Polygon2d& other )
{
    const v2 lo = boundsMin();
    const v2 hi = boundsMax();
    if ( boxesApart( lo, hi, other.boundsMin(), other.boundsMax() ) )
        return false;
    const std::vector<v2>& theirs = other.m_points;
    const size_t n = m_points.size();
    const size_t m = theirs.size();
    for ( size_t i = 0; i < n; ++i )
        for ( size_t j = 0; j < m; ++j )
            if ( segmentsCross( m_points[i], m_points[( i + 1 ) % n], theirs[j], theirs[( j + 1 ) % m] ) )
                return true;
    return false;
}

bool Polygon2d::isClockwise() const
{
    const size_t n = m_points.size();
    // Adds up twice the signed area, positive for counter-clockwise with y up: the unit square
    // from (0, 0) by way of (1, 0) gives 2. A sum of 0 counts as not clockwise.
    float sum = 0.0f;
    for ( size_t i = 0; i < n; ++i )
        sum += cross( m_points[i], m_points[( i + 1 ) % n] );
    return sum < 0.0f;
}

bool Polygon2d::fixClockwiseNess()
{
    if ( !isClockwise() )
        return false;
    // Reversing changes the index of points but not the box, so nothing becomes stale.
    std::reverse( m_points.begin(), m_points.end() );
    return true;
}

int Polygon2d::fixDuplicatePoints( float tolerance )
{
    if ( m_points.empty() )
        return 0;
    const float limit = tolerance * tolerance;
    const auto near = [limit]( v2 a, v2 b ) { return dot( a - b, a - b ) <= limit; };
    // Compacts in place, measuring from the last point kept, not the last one seen. With tolerance
    // 1 and x at 0, 0.6 and 1.2, the middle point goes and 1.2 stays.
    size_t kept = 1;
    for ( size_t i = 1; i < m_points.size(); ++i )
        if ( !near( m_points[i], m_points[kept - 1] ) )
            m_points[kept++] = m_points[i];
    // The last point also neighbours the first. Requiring more than one keeps a single point from
    // being compared with itself and dropped.
    if ( kept > 1 && near( m_points[kept - 1], m_points[0] ) )
        --kept;
    const int removed = int( m_points.size() - kept );
    m_points.resize( kept );
    return removed;
}

void Polygon2d::translate( v2 d )
{
    for ( v2& p : m_points )
        p = p + d;
    m_boundsStale = true;
}

// A negative factor on just one axis mirrors the outline and so reverses its winding.
void Polygon2d::scale( v2 s, v2 c )
{
    for ( v2& p : m_points )
        p = { ( p.x - c.x ) * s.x + c.x, ( p.y - c.y ) * s.y + c.y };
    m_boundsStale = true;
}

// Squared distances are enough for ranking. On a tie the lowest index wins, and an empty polygon
// gives -1.
int Polygon2d::findClosestPointIndex( v2 p ) const
{
    int best = -1;
    float bestDistance = 0.0f;
    for ( size_t i = 0; i < m_points.size(); ++i )
    {
        const v2 r = m_points[i] - p;
        const float distance = dot( r, r );
        if ( best < 0 || distance < bestDistance )
        {
            best = int( i );
            bestDistance = distance;
        }
    }
    return best;
}

v2 Polygon2d::findClosestPoint( v2 p ) const
{
    const int index = findClosestPointIndex( p );
    return index >= 0 ? m_points[size_t( index )] : v2{ 0.0f, 0.0f };
}

// Returns the index of the lowest-scoring point in x and its score in y, or -1 and FLT_MAX with no
// points. The score adds weighted angles in radians to the distance: a point 2 away, at right
// angles to dir and in line with its tangent, scores 2 + 1.571 with both weights at 1.
v2 Polygon2d::findClosestPointAngularInfo( v2 pos, v2 dir, float walk, float angleWeight,
                                           float tangentWeight ) const
{
    const size_t n = m_points.size();
    const v2 w = normalised( dir );
    float bestScore = FLT_MAX;
    int best = -1;
    for ( size_t i = 0; i < n; ++i )
    {
        const v2 p = m_points[i];
        v2 tangent;
        // The tangent points to the next point in the direction of walk. At the far end of an open
        // line it continues the final edge, since wrapping round would aim it at the other end.
        if ( walk > 0.0f )
            tangent = !m_closed && i == n - 1 ? p - m_points[( i + n - 1 ) % n] : m_points[( i + 1 ) % n] - p;
        else
            tangent = !m_closed && i == 0 ? p - m_points[1 % n] : m_points[( i + n - 1 ) % n] - p;
        const v2 t = normalised( tangent );
        const v2 r = p - pos;
        const float d = length( r );
        float score;
        // On the point itself there is no direction towards it, so dir is compared with the
        // tangent directly.
        if ( d > 1e-6f )
        {
            const v2 u = r * ( 1.0f / d );
            score = d + std::fabs( clampedAcos( dot( u, w ) ) ) * angleWeight +
                    std::fabs( clampedAcos( dot( u, t ) ) ) * tangentWeight;
        }
        else
            score = d + std::fabs( clampedAcos( dot( w, t ) ) ) * angleWeight;
        if ( score < bestScore )
        {
            bestScore = score;
            best = int( i );
        }
    }
    return { float( best ), bestScore };
}

float Polygon2d::findClosestEdgeDistance( v2 p ) const
{
    const size_t n = m_points.size();
    float best = 1e9f;
    for ( size_t i = 0; i < n; ++i )
    {
        const v2 a = m_points[i];
        const v2 b = m_points[( i + 1 ) % n];
        v2 nearest;
        // Also catches an edge of zero length, whose dot product is 0, so the division below never
        // has a zero divisor. For a = (0, 0), b = (4, 0) and p = (1, 3) the last branch takes 12 /
        // 16 of the way from b to a, giving (1, 0) and distance 3.
        if ( dot( p - a, b - a ) <= 0.0f )
            nearest = a;
        else if ( dot( p - b, a - b ) <= 0.0f )
            nearest = b;
        else
            nearest = b + ( a - b ) * ( dot( p - b, a - b ) / dot( a - b, a - b ) );
        best = std::min( best, length( p - nearest ) );
    }
    return best;
}

// The mean of the points, not the centre of the area: closely spaced points pull it towards them.
v2 Polygon2d::computeAverageCenter() const
{
    if ( m_points.empty() )
        return { 0.0f, 0.0f };
    v2 sum = { 0.0f, 0.0f };
    for ( const v2& p : m_points )
        sum = sum + p;
    return sum * ( 1.0f / float( m_points.size() ) );
}

float Polygon2d::computeCircumference( int from, int to ) const
{
    const int n = size();
    if ( from < 0 || from >= n || to < 0 || to >= n )
        return 0.0f;
    float total = 0.0f;
    // The test comes after the step, so equal indices go all the way round instead of giving 0. On
    // a unit square, 3 to 1 passes through 0 and gives 2, while 0 to 0 gives 4.
    int k = from;
    do
    {
        const int next = ( k + 1 ) % n;
        total += length( m_points[size_t( next )] - m_points[size_t( k )] );
        k = next;
    } while ( k != to );
    return total;
}

float Polygon2d::computeSurface() const
{
    const size_t n = m_points.size();
    float sum = 0.0f;
    for ( size_t i = 0; i < n; ++i )
    {
        const v2 a = m_points[i];
        const v2 b = m_points[( i + 1 ) % n];
        sum += ( a.x + b.x ) * ( b.y - a.y );
    }
    return std::fabs( sum );
}

float Polygon2d::computeWalkLength() const
{
    // With no points, index 0 is already out of range and the result is 0.
    return computeCircumference( 0, m_closed ? 0 : size() - 1 );
}

int Polygon2d::clipIntersectingParts( bool keepLonger )
{
    int cuts = 0;
    int n = size();
    for ( int i = 0; i + 1 < n; ++i )
    {
        // Starts two edges on, since neighbouring edges always meet at their shared point.
        for ( int j = i + 2; j < n; ++j )
        {
            const int jNext = ( j + 1 ) % n;
            // The closing edge ends at point 0, which makes it a neighbour of edge 0.
            if ( jNext == i )
                continue;
            const v2 pi = m_points[size_t( i )];
            const v2 pj = m_points[size_t( j )];
            v2 x;
            if ( !segmentsCross( pi, m_points[size_t( i + 1 )], pj, m_points[size_t( jNext )], &x ) )
                continue;
            // The crossing splits the outline in two. With six points, i = 1 and j = 4, the first
            // loop is points 2, 3, 4 and x, and the second is 5, 0, 1 and x. Each length swaps the
            // part of an edge beyond x for the part leading to it.
            const float loop1 = computeCircumference( i, j ) - length( x - pi ) + length( x - pj );
            const float loop2 = computeCircumference( j, i ) - length( x - pj ) + length( x - pi );
            const bool keepLoop1 = keepLonger ? loop1 > loop2 : !( loop1 > loop2 );
            ++cuts;
            if ( keepLoop1 )
            {
                // The tail goes first, because erasing the front would shift the position of j.
                m_points.erase( m_points.begin() + j + 1, m_points.end() );
                m_points.erase( m_points.begin(), m_points.begin() + i + 1 );
                m_points.push_back( x );
                n = size();
                i = 0; // the loop's ++i goes on with outer edge 1 of the new list
                break;
            }
            m_points.erase( m_points.begin() + i + 1, m_points.begin() + j + 1 );
            m_points.insert( m_points.begin() + i + 1, x );
            n = size();
            j = i + 1; // the loop's ++j restarts the inner scan at i + 2
        }
    }
    if ( cuts > 0 )
        updateBoundingBox();
    return cuts;
}

void Polygon2d::smooth( int passes )
{
    if ( m_points.size() < 3 )
        return;
    // Each pass keeps both ends and replaces the points between with edge midpoints, adding one
    // point: x at 0, 4, 8 becomes 0, 2, 6, 8. The closing edge is not smoothed.
    for ( int pass = 0; pass < passes; ++pass )
    {
        std::vector<v2> smoothed;
        smoothed.reserve( m_points.size() + 1 );
        smoothed.push_back( m_points.front() );
        for ( size_t i = 0; i + 1 < m_points.size(); ++i )
            smoothed.push_back( ( m_points[i] + m_points[i + 1] ) * 0.5f );
        smoothed.push_back( m_points.back() );
        m_points.swap( smoothed );
    }
    updateBoundingBox();
}

} // namespace nimbus_misc
