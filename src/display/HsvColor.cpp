#include "display/HsvColor.h"

#include <algorithm>
#include <cmath>

namespace processing
{

namespace
{
// Below this a colour is black or grey, with no hue.
constexpr float kEpsilon = 0.00001f;
constexpr float kTurnsPerDegree = 0.0027777778f;
} // namespace

hsv_color::hsv_color( const math::v4& rgba ) : h( 0.0f ), s( 0.0f ), v( 0.0f ), a( rgba.w )
{
    const float r = rgba.x;
    const float g = rgba.y;
    const float b = rgba.z;
    const float max = std::max( { r, g, b } );
    const float delta = max - std::min( { r, g, b } );
    v = max;
    if ( std::fabs( max ) <= kEpsilon || std::fabs( delta ) < kEpsilon )
        return;
    s = delta / max;
    // Red wins a tie, then green.
    const float sector = r == max   ? ( g - b ) / delta
                         : g == max ? ( b - r ) / delta + 2.0f
                                    : ( r - g ) / delta + 4.0f;
    float degrees = sector * 60.0f;
    if ( degrees < 0.0f )
        degrees += 360.0f;
    h = degrees * kTurnsPerDegree;
}

math::v4 hsv_color::rgba() const
{
    if ( s == 0.0f )
        return { v, v, v, a };
    const float c = h * 6.0f;
    const float floored = std::floor( c );
    // Sectors outside 0..4 all take the last one; the clamp keeps huge hues out of int overflow.
    const int i = floored >= 0.0f && floored <= 5.0f ? int( floored ) : 5;
    const float f = c - floored;
    const float p = v * ( 1.0f - s );
    const float q = v * ( 1.0f - s * f );
    const float t = v * ( s * ( f - 1.0f ) + 1.0f );
    switch ( i )
    {
    case 0:
        return { v, t, p, a };
    case 1:
        return { q, v, p, a };
    case 2:
        return { p, v, t, a };
    case 3:
        return { p, q, v, a };
    case 4:
        return { t, p, v, a };
    default:
        return { v, p, q, a };
    }
}

} // namespace processing
