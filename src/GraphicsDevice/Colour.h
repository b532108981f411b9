#pragma once
// A colour of four float channels, red, green, blue and alpha, usually in 0 .. 1.

namespace kel
{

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

    bool operator==( const Colour_c& other ) const = default;

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

} // namespace kel
