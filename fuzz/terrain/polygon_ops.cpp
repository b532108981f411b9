// Polygons from outside bytes: a flag byte, then points of two raw floats each (NaN, infinities
// and repeats included). Loop cutting must end with no more points plus crossings than it
// started with, ear clipping must give all of the outline or nothing with indices inside it, and
// containment must answer for every point.

#include "terrain/PolygonTriangulator.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr size_t kMaxPoints = 96;

void Check( bool condition )
{
    if ( !condition )
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size < 1 )
        return 0;
    const uint8_t flags = data[0];
    const size_t count = std::min( ( size - 1 ) / sizeof( math::v2 ), kMaxPoints );
    nimbus_misc::PolygonTriangulator triangulator;
    nimbus_misc::Polygon2d& polygon = *triangulator.getPolygon();
    nimbus_misc::Polygon2d clipped;
    for ( size_t i = 0; i < count; ++i )
    {
        math::v2 p;
        std::memcpy( &p, data + 1 + i * sizeof( p ), sizeof( p ) );
        polygon.addPoint( p );
        clipped.addPoint( p );
    }
    polygon.setClosed( ( flags & 4 ) != 0 );

    const int cuts = clipped.clipIntersectingParts( ( flags & 1 ) != 0 );
    Check( cuts >= 0 && clipped.size() + cuts <= int( count ) ); // every cut drops a point or more
    clipped.fixDuplicatePoints( 0.0001f );

    for ( const math::v2& p : polygon.points() )
        polygon.isInside( p );
    polygon.isInside( { 0.0f, 0.0f } );
    polygon.isOverlapBounds( { { -1.0f, -1.0f }, { 1.0f, 1.0f } } );
    polygon.isIntersectPolygon( clipped );

    const bool made = triangulator.generate( ( flags & 2 ) != 0 );
    const auto& triangles = triangulator.getTriangles();
    Check( triangles.size() == ( made ? count - 2 : 0 ) );
    for ( const auto& t : triangles )
        Check( t.a >= 0 && t.b >= 0 && t.c >= 0 && size_t( t.a ) < count && size_t( t.b ) < count &&
               size_t( t.c ) < count );
    return 0;
}
