/*
 * Tests points, segments, capsules, circles, boxes and polygons against each other, mostly with
 * dot and cross products. Each function works from its arguments alone, so calls need no
 * particular order. The capsule test chooses a centre, either the foot on the axis or an end
 * point, and hands it to PushOut; the box test runs CrossEdge over the four edges. Lengths and
 * determinants near or at zero are dealt with before they are divided by, and a crossing is
 * written only when the result is true.
 */
#include "game/GameMaths.h"

#include <cmath>

namespace nimbus_maths
{

using math::v2;

namespace
{

float LengthSquared( v2 v )
{
    return math::dot( v, v );
}

// The vector from centre towards p whose length is radius minus their distance; (0, 0) when p
// is at the centre, where no direction exists.
v2 PushOut( v2 centre, v2 p, float radius )
{
    const float distance = math::length( p - centre );
    if ( distance == 0.0f )
        return v2{ 0.0f, 0.0f };
    // Stretches the offset to radius, then takes the offset itself away: centre (0, 0), p (3, 0)
    // and radius 5 give (5, 0) - (3, 0) = (2, 0). Callers check the distance first, because beyond
    // radius the result would point inwards.
    return ( p - centre ) * ( radius / distance ) + ( centre - p );
}

// The crossing of the segment a-b with the line where the coordinate axis (0 x, 1 y) equals
// value, for the box edge that spans [low, high] of the other coordinate.
bool CrossEdge( v2 a, v2 b, int axis, float value, float low, float high, v2* crossing )
{
    const float across[2] = { axis == 0 ? a.x : a.y, axis == 0 ? b.x : b.y };
    const float along[2] = { axis == 0 ? a.y : a.x, axis == 0 ? b.y : b.x };
    if ( ( across[0] - value ) * ( across[1] - value ) >= 0.0f )
        return false; // not strictly on opposite sides
    const float extent = across[1] - across[0];
    // Also rejects a box edge of almost no length, not just a tiny extent.
    if ( std::fabs( extent * ( high - low ) ) < 1e-6f )
        return false;
    const float at = along[0] + ( along[1] - along[0] ) * ( ( value - across[0] ) / extent );
    if ( at < low || at > high )
        return false;
    if ( crossing != nullptr )
        *crossing = axis == 0 ? v2{ value, at } : v2{ at, value };
    return true;
}

} // namespace

v2 CalcSepPointCapsule( v2 a, v2 b, v2 p, float radius )
{
    const v2 axis = b - a;
    const float axisLength = math::length( axis );
    if ( axisLength < 0.0001f )
        return math::length( p - a ) < radius ? v2{ 1.0f, 1.0f } : v2{ 0.0f, 0.0f };
    // The foot of p on the endless line through a and b; it may lie beyond either end.
    const v2 q = a + axis * ( math::dot( axis, p - a ) / ( axisLength * axisLength ) );
    if ( math::length( q - p ) > radius )
        return v2{ 0.0f, 0.0f };
    // A length has no sign, so the dot product below restores it: s is 0 at a, 1 at b and negative
    // before a.
    float s = math::length( q - a ) / axisLength;
    if ( math::dot( axis, q - a ) < 0.0f )
        s = -s;
    // The radius in units of s. With a (0, 0), b (10, 0), p (12, 1) and radius 3, s is 1.2 and k
    // 0.3, so p passes the range test and is pushed from b by about 0.76.
    const float k = radius / axisLength;
    if ( s > 1.0f + k || s < -k )
        return v2{ 0.0f, 0.0f };
    if ( s > 1.0f )
        return math::length( p - b ) <= radius ? PushOut( b, p, radius ) : v2{ 0.0f, 0.0f };
    if ( s < 0.0f )
        return math::length( p - a ) <= radius ? PushOut( a, p, radius ) : v2{ 0.0f, 0.0f };
    return PushOut( q, p, radius );
}

bool CalcSegmentSegment( v2 a, v2 b, v2 c, v2 d, v2* crossing )
{
    const v2 d1 = b - a;
    const v2 d2 = d - c;
    const float den = d1.y * d2.x - d1.x * d2.y;
    if ( std::fabs( den ) < 1e-6f )
        return false;
    const v2 w = c - a;
    // u / den is the fraction along c-d and v / den the fraction along a-b. Comparing u and v with
    // den itself puts off the division, but needs a separate range for each sign of den.
    const float u = d1.x * w.y - d1.y * w.x;
    const float v = w.y * d2.x - w.x * d2.y;
    const bool within = den > 0.0f ? ( u >= 0.0f && u <= den && v >= 0.0f && v <= den )
                                   : ( u <= 0.0f && u >= den && v <= 0.0f && v >= den );
    if ( !within )
        return false;
    if ( crossing != nullptr )
        *crossing = a + d1 * ( v / den );
    return true;
}

bool CalcPointInPolygon( v2 p, const v2* corners, int count )
{
    if ( count < 3 )
        return false;
    bool inside = false;
    v2 previous = corners[count - 1];
    for ( int index = 0; index < count; ++index )
    {
        const v2 current = corners[index];
        const bool belowCurrent = p.y <= current.y;
        // Counts edges crossed by a ray from p towards +x. The first test picks edges whose ends
        // lie on different sides of p.y; using <= for both ends counts a shared corner
        // consistently and skips level edges. The second keeps those to the right of p, without
        // dividing.
        if ( belowCurrent != ( p.y <= previous.y ) &&
             belowCurrent == ( ( current.x - p.x ) * ( previous.y - current.y ) <=
                               ( previous.x - current.x ) * ( current.y - p.y ) ) )
            inside = !inside;
        previous = current;
    }
    return inside;
}

float CalcMovingPointCircle( v2 p, v2 movement, v2 c, float radius )
{
    const float moveLength = math::length( movement );
    const v2 e = c - p;
    const float centreDistanceSquared = LengthSquared( e );
    const float radiusSquared = radius * radius;
    const float proj = moveLength < 1e-7f ? 0.0f : math::dot( e, movement ) / moveLength;
    // Must come before the division by moveLength at the end.
    if ( moveLength < 1e-7f || proj < radius )
        return centreDistanceSquared < radiusSquared ? 0.0f : -1.0f;
    const float offAxisSquared = centreDistanceSquared - proj * proj;
    if ( proj > radius + moveLength || offAxisSquared > radiusSquared )
        return -1.0f;
    // Steps back from the point level with the centre by half the chord; the test above keeps the
    // root's argument from going negative. Movement (10, 0) towards a centre 5 ahead with radius 2
    // gives (5 - 2 - 0.0001) / 10 = 0.29999.
    return ( proj - std::sqrt( radiusSquared - offAxisSquared ) - 0.0001f ) / moveLength;
}

v2 CalcClosestLinePoint( v2 a, v2 b, v2 p )
{
    // Also catches a equal to b, where the last line would divide by zero.
    if ( math::dot( b - a, p - a ) <= 0.0f )
        return a;
    const float alongFromB = math::dot( p - b, a - b );
    if ( alongFromB <= 0.0f )
        return b;
    return b + ( a - b ) * ( alongFromB / LengthSquared( a - b ) );
}

bool SegmentCircle( v2 a, v2 b, v2 c, float radius )
{
    const float radiusSquared = radius * radius;
    const v2 d = b - a;
    const float lengthSquared = LengthSquared( d );
    if ( lengthSquared < 1e-6f )
        return LengthSquared( c - a ) <= radiusSquared;
    const float k = math::dot( d, c - a );
    const v2 closest = a + d * ( k / lengthSquared );
    if ( LengthSquared( closest - c ) > radiusSquared )
        return false;
    // The line is near enough, but its nearest point lies before a, so only a itself can decide.
    if ( k < 0.0f )
        return LengthSquared( c - a ) <= radiusSquared;
    // The nearest point lies between a and b, and its distance has already passed.
    if ( math::dot( d, c - b ) <= 0.0f )
        return true;
    return LengthSquared( c - b ) <= radiusSquared;
}

bool AABBContainsPoint( v2 min, v2 max, v2 p )
{
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
}

bool AABBCircle( v2 min, v2 max, v2 c, float radius )
{
    // Per axis, the distance from the box's middle less half its width. For the box (0, 0) to (4,
    // 4), c (5, 5) and radius 1 pass with 3 - 2 = 1 on both axes, though the corner is 1.41 away.
    return std::fabs( c.x - ( min.x + max.x ) * 0.5f ) + ( min.x - max.x ) * 0.5f <= radius &&
           std::fabs( c.y - ( min.y + max.y ) * 0.5f ) + ( min.y - max.y ) * 0.5f <= radius;
}

bool AABBSegment( v2 min, v2 max, v2 a, v2 b, v2* crossing )
{
    // The first hit ends the search, so crossing need not be the one nearest a: from (6, 2) to
    // (-2, 2) through the box (0, 0) to (4, 4) it is (0, 2). A segment wholly inside crosses no
    // edge and gives false.
    return CrossEdge( a, b, 0, min.x, min.y, max.y, crossing ) ||
           CrossEdge( a, b, 0, max.x, min.y, max.y, crossing ) ||
           CrossEdge( a, b, 1, min.y, min.x, max.x, crossing ) ||
           CrossEdge( a, b, 1, max.y, min.x, max.x, crossing );
}

bool FrontBackSegment( v2 a, v2 b, v2 direction, v2 p )
{
    // When a equals b the last product is 0, so the result is false.
    return math::dot( direction, p - a ) >= 0.0f && math::dot( p - a, b - a ) >= 0.0f &&
           math::dot( b - a, p - b ) < 0.0f;
}

} // namespace nimbus_maths
