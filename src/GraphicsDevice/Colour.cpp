/*
 * Blends and clamps colours one channel at a time. The fraction t is not limited, so t = 1.5 from
 * 0 to 1 gives 1.5.
 */
#include "GraphicsDevice/Colour.h"

#include <algorithm>

namespace kel
{

void Colour_c::Lerp( const Colour_c& to, float t )
{
    // Passing *this as from works because each channel is read before it is overwritten.
    Lerp( *this, to, t );
}

void Colour_c::Lerp( const Colour_c& from, const Colour_c& to, float t )
{
    r = from.r + ( to.r - from.r ) * t;
    g = from.g + ( to.g - from.g ) * t;
    b = from.b + ( to.b - from.b ) * t;
    a = from.a + ( to.a - from.a ) * t;
}

void Colour_c::ClampToRange( float low, float high )
{
    // std::clamp requires low <= high.
    r = std::clamp( r, low, high );
    g = std::clamp( g, low, high );
    b = std::clamp( b, low, high );
    a = std::clamp( a, low, high );
}

} // namespace kel
