#pragma once
// A colour as hue, saturation, value and alpha. The hue counts turns (0 up to 1); the value is
// the largest of r, g and b. Converting back picks the sector from the hue as given, so hues of
// 1 and more (or below 0) fall into the last sector: hue 1 with s = v = 1 is magenta, not red.

#include "core/maths/Vector.h"

namespace processing
{

struct hsv_color
{
    explicit hsv_color( const math::v4& rgba );
    hsv_color( float hue, float saturation, float value, float alpha )
        : h( hue ), s( saturation ), v( value ), a( alpha )
    {
    }

    math::v4 rgba() const;

    float h; // turns
    float s; // 0..1 for components in 0..1
    float v; // largest component
    float a;
};

} // namespace processing
