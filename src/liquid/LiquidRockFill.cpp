/*
 * Turns polygon corners into evenly spaced outline positions, and into an edge list from which a
 * unit direction for a nearby point is found. The direction query takes the edges built by
 * RockEdges, measures the point against each one and blends the normals of the two nearest. The
 * outline positions come straight from the corners and need no edge list. Lengths and blends are
 * computed in doubles and narrowed to float on output.
 */
#include "liquid/LiquidRockFill.h"

#include <algorithm>

namespace fluidtest
{

namespace
{

// Near-ties of the along-edge projection are counted as on the edge.
constexpr double EDGE_SLACK = 0.001;

// The direction maths runs in doubles: the squares of huge and of tiny float distances stay
// exact enough there for every normal to come out of length 1.
struct Vec
{
    double x;
    double y;
};

Vec Difference( math::v2 a, math::v2 b )
{
    return { double( a.x ) - double( b.x ), double( a.y ) - double( b.y ) };
}

// v scaled to length 1, or (0, 0) when that cannot be done.
Vec UnitOrZero( Vec v )
{
    const double length = std::sqrt( v.x * v.x + v.y * v.y );
    // The negated test also catches NaN, which a plain length <= 0 would let through.
    if ( !( length > 0.0 ) || !std::isfinite( length ) )
        return { 0.0, 0.0 };
    return { v.x / length, v.y / length };
}

struct Candidate
{
    double distance;
    Vec normal;
};

// Projects q onto the edge to choose between a corner and the edge's interior. For an edge from
// (0, 0) to (10, 0), q = (13, 4) lies past the end and gives distance 5 and normal (0.6, 0.8),
// while q = (4, 3) gives distance 3 and normal (0, 1). The interior normal is the edge direction
// turned by a quarter, so its sign follows the order of the corners.
Candidate EdgeCandidate( const RockEdge& edge, math::v2 q )
{
    const Vec r = Difference( q, edge.start );
    const Vec d{ edge.dir.x, edge.dir.y };
    const double t = r.x * d.x + r.y * d.y;
    if ( t > double( edge.length ) + EDGE_SLACK )
    {
        const Vec e = Difference( q, edge.end );
        return { std::sqrt( e.x * e.x + e.y * e.y ), UnitOrZero( e ) };
    }
    if ( t < -EDGE_SLACK )
        return { std::sqrt( r.x * r.x + r.y * r.y ), UnitOrZero( r ) };
    return { std::fabs( r.y * d.x - r.x * d.y ), { -d.y, d.x } };
}

} // namespace

void RockOutline( const std::vector<math::v2>& corners, bool closed, float spacing, int room,
                  std::vector<math::v2>& out )
{
    const size_t n = corners.size();
    // Written so that a NaN spacing also places nothing.
    if ( !( spacing > 0.0f ) )
        return;
    for ( size_t i = 0; i < n && room > 0; ++i )
    {
        const math::v2 a = corners[i];
        if ( !closed && i == n - 1 )
        {
            out.push_back( a );
            return;
        }
        const math::v2 b = corners[( i + 1 ) % n];
        // Doubles keep huge edges and tiny spacings finite; only room positions are made.
        const double dx = double( b.x ) - double( a.x );
        const double dy = double( b.y ) - double( a.y );
        const double steps = std::ceil( std::sqrt( dx * dx + dy * dy ) / double( spacing ) );
        // Coinciding corners give zero steps, and a NaN count is skipped too.
        if ( !( steps >= 1.0 ) )
            continue;
        // An edge of length 10 with spacing 4 takes 3 steps, at 0, 3.33 and 6.67; its far corner
        // is left to the next edge. The counter is a double because steps may exceed any integer
        // type, and room ends the loop then.
        for ( double k = 0.0; k < steps && room > 0; k += 1.0, --room )
            out.push_back( { float( ( double( a.x ) * ( steps - k ) + double( b.x ) * k ) / steps ),
                             float( ( double( a.y ) * ( steps - k ) + double( b.y ) * k ) / steps ) } );
    }
}

std::vector<RockEdge> RockEdges( const std::vector<math::v2>& corners )
{
    std::vector<RockEdge> edges;
    const size_t n = corners.size();
    for ( size_t i = 0; i < n; ++i )
    {
        const math::v2 a = corners[i];
        // The last corner joins back to the first; a lone corner pairs with itself and is dropped
        // below.
        const math::v2 b = corners[( i + 1 ) % n];
        const Vec d = Difference( b, a );
        const Vec dir = UnitOrZero( d );
        if ( dir.x == 0.0 && dir.y == 0.0 )
            continue;
        edges.push_back(
            { a, b, { float( dir.x ), float( dir.y ) }, float( std::sqrt( d.x * d.x + d.y * d.y ) ) } );
    }
    return edges;
}

math::v2 RockBoundDir( const std::vector<RockEdge>& edges, math::v2 q, float radius )
{
    bool haveNearest = false;
    bool haveSecond = false;
    // The -100 is only a placeholder, as the two flags decide whether a slot is filled. With a
    // single edge, second keeps its zero normal, so the dot product and the weight are 0 and the
    // nearest normal stands alone.
    Candidate nearest{ -100.0, { 0.0, 0.0 } };
    Candidate second{ -100.0, { 0.0, 0.0 } };
    for ( const RockEdge& edge : edges )
    {
        const Candidate c = EdgeCandidate( edge, q );
        if ( !haveNearest || c.distance < nearest.distance )
        {
            second = nearest;
            haveSecond = haveNearest;
            nearest = c;
            haveNearest = true;
        }
        else if ( !haveSecond || c.distance < second.distance )
        {
            second = c;
            haveSecond = true;
        }
    }
    if ( !haveNearest )
        return { 0.0f, 0.0f };
    const double gap = std::fabs( second.distance - nearest.distance );
    const double dot = nearest.normal.x * second.normal.x + nearest.normal.y * second.normal.y;
    // The weight falls to 0 as the gap reaches 2 x radius, or when the normals are at right angles
    // or more. With radius 1, gap 0.5 and dot 0.8 it is 0.5 x 0.75 x 0.8 = 0.3. A near-tie takes
    // an equal mix whatever the angle.
    const double weight = gap < 0.001 ? 0.5
                                      : 0.5 * ( 1.0 - std::min( gap / ( 2.0 * double( radius ) ), 1.0 ) ) *
                                            std::max( dot, 0.0 );
    const Vec blend{ nearest.normal.x + ( second.normal.x - nearest.normal.x ) * weight,
                     nearest.normal.y + ( second.normal.y - nearest.normal.y ) * weight };
    // Opposite normals at equal distance (a sliver's middle) cancel: keep the nearest one.
    const double length = std::sqrt( blend.x * blend.x + blend.y * blend.y );
    const Vec unit = length >= 0.000001 && std::isfinite( length ) ? Vec{ blend.x / length, blend.y / length }
                                                                   : UnitOrZero( nearest.normal );
    return { float( unit.x ), float( unit.y ) };
}

} // namespace fluidtest
