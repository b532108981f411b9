#pragma once
// Uniform Catmull-Rom curves (tension 0.5) through control points.

#include "core/maths/Vector.h"

namespace math
{

// The segment between p1 (u = 0) and p2 (u = 1), with p0 before and p3 after; u is not clamped.
template <typename V> V CatmullRomSegment( const V& p0, const V& p1, const V& p2, const V& p3, float u )
{
    const float u2 = u * u;
    const float u3 = u2 * u;
    return ( p1 * 2.0f + ( p2 - p0 ) * u + ( p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3 ) * u2 +
             ( p1 * 3.0f - p0 - p2 * 3.0f + p3 ) * u3 ) *
           0.5f;
}

// The point at t (0 the first point, 1 the last) of the curve through the n points, the end points
// repeated; t outside [0, 1] (NaN included) is clamped. A zero vector for n = 0.
template <typename V> V CatmullRom( float t, const V* points, unsigned n )
{
    if ( n == 0 )
        return V{};
    if ( !( t >= 0.0f ) )
        t = 0.0f;
    if ( t > 1.0f )
        t = 1.0f;
    const float x = float( n - 1 ) * t;
    const int base = int( x );
    const float u = x - float( base );
    const int last = int( n - 1 );
    auto at = [&]( int index ) -> const V&
    { return points[index < 0 ? 0 : ( index > last ? last : index )]; };
    return CatmullRomSegment( at( base - 1 ), at( base ), at( base + 1 ), at( base + 2 ), u );
}

} // namespace math
