// Walkers on chains from outside bytes: a loop flag, up to three polygons of up to eight points
// (each coordinate a small integer or, by its first byte, NaN, an infinity or a huge value),
// then commands walking, seeking and pushing or popping polygons. Every command must end, and
// the time must stay inside 0 .. the maximum time.

#include "terrain/PolygonWalker.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{

class Bytes
{
public:
    Bytes( const uint8_t* data, size_t size ) : m_data( data ), m_size( size ) {}

    bool empty() const { return m_offset >= m_size; }
    uint8_t byte() { return empty() ? 0 : m_data[m_offset++]; }
    float raw()
    {
        uint32_t bits = 0;
        for ( int k = 0; k < 4; ++k )
            bits = bits << 8 | byte();
        float value = 0.0f;
        std::memcpy( &value, &bits, sizeof( value ) );
        return value;
    }
    // Mostly small integers, so chains get corners and repeated points.
    float coordinate()
    {
        const uint8_t kind = byte();
        switch ( kind )
        {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return std::numeric_limits<float>::infinity();
        case 2:
            return 3e38f;
        case 3:
            return raw();
        default:
            return float( int( kind % 32 ) - 16 );
        }
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

common::StrongHandle<nimbus_misc::Polygon2d> MakePolygon( Bytes& bytes )
{
    common::StrongHandle<nimbus_misc::Polygon2d> polygon( new nimbus_misc::Polygon2d() );
    const int count = bytes.byte() % 9;
    for ( int k = 0; k < count; ++k )
    {
        const float x = bytes.coordinate();
        polygon->points().push_back( { x, bytes.coordinate() } );
    }
    polygon->setClosed( count % 2 == 0 );
    return polygon;
}

void CheckTime( const nimbus_misc::Polygon2dWalker& walker )
{
    if ( !( walker.getTime() >= 0.0f && walker.getTime() <= walker.getTimeMax() ) )
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    Bytes bytes( data, size );
    nimbus_misc::Polygon2dWalker walker( nullptr, bytes.byte() % 2 == 0 );
    const int polygons = bytes.byte() % 4;
    for ( int k = 0; k < polygons; ++k )
        walker.pushPolygonBack( MakePolygon( bytes ) );
    walker.setNormalSmoothSpeed( bytes.coordinate() );
    for ( int command = 0; command < 64 && !bytes.empty(); ++command )
    {
        switch ( bytes.byte() % 8 )
        {
        case 0:
            walker.walkDistance( bytes.coordinate() );
            break;
        case 1:
            walker.walkDistance( bytes.raw() );
            break;
        case 2:
            walker.seekTime( bytes.raw() );
            break;
        case 3:
            walker.walkTime( bytes.coordinate() );
            break;
        case 4:
            walker.pushPolygonFront( MakePolygon( bytes ) );
            break;
        case 5:
            walker.popPolygonBack();
            break;
        case 6:
            walker.popPolygonFront();
            break;
        default:
            walker.getTimeWrapped( bytes.raw() );
            walker.setLoop( !walker.getLoop() );
            walker.seekTime( walker.getTime() );
            break;
        }
        CheckTime( walker );
    }
    return 0;
}
