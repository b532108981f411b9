#pragma once
// A colour of four float channels, red, green, blue and alpha, usually in 0 .. 1.

#include "core/maths/Vector.h"

#include <cstdint>

namespace kel
{

// Where the channels go when a colour is packed to 32 bits, named from the top byte down.
enum ColourByteOrder
{
    kColourRgba = 0,
    kColourArgb = 1,
    kColourBgra = 2,
    kColourAbgr = 3,
};

class Colour_c
{
public:
    Colour_c() = default;
    Colour_c( float red, float green, float blue, float alpha ) : r( red ), g( green ), b( blue ), a( alpha )
    {
    }

    // Moves each channel the fraction t of the way towards to.
    void Lerp( const Colour_c& to, float t );
    // Becomes from + (to - from) x t, channel by channel.
    void Lerp( const Colour_c& from, const Colour_c& to, float t );
    // Clamps each channel to [low, high].
    void ClampToRange( float low, float high );

    Colour_c& operator=( const math::v4& value )
    {
        *this = Colour_c( value.x, value.y, value.z, value.w );
        return *this;
    }

    bool operator==( const Colour_c& other ) const = default;

    // Packed to four bytes, each int(channel x 255) keeping its low eight bits, placed by the
    // engine's byte order (an order without a row of its own packs as kColourArgb).
    operator uint32_t() const;

    static void SetColourByteOrder( ColourByteOrder order ) { ms_GraphicsByteOrder = order; }

    static inline ColourByteOrder ms_GraphicsByteOrder = kColourRgba;

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

} // namespace kel
