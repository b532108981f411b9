/*
 * Turns a polygon's corners into spaced outline points or into edges with unit directions, and
 * finds a blended normal for a point near those edges. RockEdges prepares the list that
 * RockBoundDir reads; RockBoundDir then measures the point against each edge, keeps the two
 * nearest and mixes their normals. RockOutline works on its own and appends to the caller's
 * vector.
 */
#include "app/fluidtest/LiquidRockFill.h"

#include <algorithm>

namespace fluidtest
{

namespace
{

// Near-ties of the along-edge projection are counted as on the edge.
constexpr float EDGE_SLACK = 0.001f;

// v scaled to length 1, or (0, 0) when that cannot be done.
math::v2 UnitOrZero( math::v2 v )
{
    const float length = std::sqrt( v.x * v.x + v.y * v.y );
    // Written as a negated test so that a NaN length is caught along with 0.
    if ( !( length > 0.0f ) || !std::isfinite( length ) )
        return { 0.0f, 0.0f };
    return { v.x / length, v.y / length };
}

struct Candidate
{
    float distance;
    math::v2 normal;
};

// Picks the distance by where q projects on the edge. For an edge from (0, 0) to (4, 0), q = (2,
// 3) lies alongside: distance 3, normal (0, 1). With q = (7, 4) the projection is past the end, so
// the offset (3, 4) gives distance 5 and normal (0.6, 0.8).
Candidate EdgeCandidate( const RockEdge& edge, math::v2 q )
{
    const math::v2 r = q - edge.start;
    const float t = r.x * edge.dir.x + r.y * edge.dir.y;
    if ( t > edge.length + EDGE_SLACK )
    {
        const math::v2 e = q - edge.end;
        return { std::sqrt( e.x * e.x + e.y * e.y ), UnitOrZero( e ) };
    }
    if ( t < -EDGE_SLACK )
        return { std::sqrt( r.x * r.x + r.y * r.y ), UnitOrZero( r ) };
    // This normal depends on the edge's direction alone, not on q's side, so the order of the
    // corners decides which way it points.
    return { std::fabs( r.y * edge.dir.x - r.x * edge.dir.y ), { -edge.dir.y, edge.dir.x } };
}

} // namespace

void RockOutline( const std::vector<math::v2>& corners, bool closed, float spacing, int room,
                  std::vector<math::v2>& out )
{
    const size_t n = corners.size();
    if ( !( spacing > 0.0f ) )
        return;
    for ( size_t i = 0; i < n && room > 0; ++i )
    {
        const math::v2 a = corners[i];
        // The last corner of an open line starts no edge, so it is added by itself.
        if ( !closed && i == n - 1 )
        {
            out.push_back( a );
            return;
        }
        const math::v2 b = corners[( i + 1 ) % n];
        // Doubles keep huge edges and tiny spacings finite; only room positions are made.
        const double dx = double( b.x ) - double( a.x );
        const double dy = double( b.y ) - double( a.y );
        // Rounding up keeps the points no further apart than spacing: length 10 with spacing 4
        // gives 3 steps of about 3.33. The end point is left to the next edge, so corners are not
        // doubled.
        const double steps = std::ceil( std::sqrt( dx * dx + dy * dy ) / double( spacing ) );
        // Repeated corners give 0 steps and add nothing; the negated test also stops a NaN.
        if ( !( steps >= 1.0 ) )
            continue;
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
        const math::v2 b = corners[( i + 1 ) % n];
        const math::v2 d = b - a;
        const float length = std::sqrt( d.x * d.x + d.y * d.y );
        // Edges without a usable length are left out, so each stored direction could be divided
        // out. The list may thus be shorter than the corners.
        if ( !( length > 0.0f ) || !std::isfinite( length ) )
            continue;
        edges.push_back( { a, b, { d.x / length, d.y / length }, length } );
    }
    return edges;
}

math::v2 RockBoundDir( const std::vector<RockEdge>& edges, math::v2 q, float radius )
{
    bool haveNearest = false;
    bool haveSecond = false;
    // With a single edge, second keeps its zero normal; the dot product and so the weight are then
    // 0, and the nearest normal is returned.
    Candidate nearest{ -100.0f, { 0.0f, 0.0f } };
    Candidate second{ -100.0f, { 0.0f, 0.0f } };
    for ( const RockEdge& edge : edges )
    {
        const Candidate c = EdgeCandidate( edge, q );
        // On equal distances the earlier edge stays nearest and the later one can become second.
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
    const float gap = std::fabs( second.distance - nearest.distance );
    const float dot = nearest.normal.x * second.normal.x + nearest.normal.y * second.normal.y;
    // The second normal's share runs from 0.5 down to 0 as the gap nears twice the radius, and
    // shrinks when the normals diverge. With radius 2, gap 1 and dot 1 it is 0.5 x (1 - 0.25) =
    // 0.375. A near-tie takes an even half whatever the angle.
    const float weight =
        gap < 0.001f ? 0.5f : 0.5f * ( 1.0f - std::min( gap / ( 2.0f * radius ), 1.0f ) ) * std::max( dot, 0.0f );
    const math::v2 blend = nearest.normal + ( second.normal - nearest.normal ) * weight;
    // Opposite normals at equal distance (a sliver's middle) cancel: keep the nearest one.
    const float length = std::sqrt( blend.x * blend.x + blend.y * blend.y );
    if ( !( length >= 0.000001f ) || !std::isfinite( length ) )
        return UnitOrZero( nearest.normal );
    return { blend.x / length, blend.y / length };
}

} // namespace fluidtest
