/*
 * Blends and clamps colours channel by channel and packs them into 32 bits in the byte order
 * shared by all colours.
 */
#include "graphics/Colour.h"

#include <algorithm>

namespace kel
{

void Colour_c::Lerp( const Colour_c& to, float t )
{
    Lerp( *this, to, t );
}

// t is not clamped: from 0.25 to 0.5 with t = 2 gives 0.75. Either colour may be this one, since
// each channel is read before it is written.
void Colour_c::Lerp( const Colour_c& from, const Colour_c& to, float t )
{
    r = from.r + ( to.r - from.r ) * t;
    g = from.g + ( to.g - from.g ) * t;
    b = from.b + ( to.b - from.b ) * t;
    a = from.a + ( to.a - from.a ) * t;
}

void Colour_c::ClampToRange( float low, float high )
{
    r = std::clamp( r, low, high );
    g = std::clamp( g, low, high );
    b = std::clamp( b, low, high );
    a = std::clamp( a, low, high );
}

namespace
{

// The low eight bits of int(channel x 255); 0 where that is no int (NaN, out of range).
uint32_t ChannelByte( float channel )
{
    const float scaled = channel * 255.0f;
    // Converting a float outside int's range is undefined; the negated test also catches NaN,
    // which fails both comparisons.
    if ( !( scaled > -2147483648.0f && scaled < 2147483648.0f ) )
        return 0;
    // The fraction is cut and excess wraps: 0.5 gives 127, 1.0 gives 255, 2.0 gives 510 and so
    // 254.
    return uint32_t( int( scaled ) ) & 0xff;
}

} // namespace

Colour_c::operator uint32_t() const
{
    const uint32_t red = ChannelByte( r );
    const uint32_t green = ChannelByte( g );
    const uint32_t blue = ChannelByte( b );
    const uint32_t alpha = ChannelByte( a );
    switch ( ms_GraphicsByteOrder )
    {
    case kColourRgba:
        return red << 24 | green << 16 | blue << 8 | alpha;
    case kColourBgra:
        return blue << 24 | green << 16 | red << 8 | alpha;
    case kColourAbgr:
        return alpha << 24 | blue << 16 | green << 8 | red;
    default:
        return alpha << 24 | red << 16 | green << 8 | blue;
    }
}

} // namespace kel
