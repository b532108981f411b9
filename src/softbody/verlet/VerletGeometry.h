#pragma once
// Plane helpers shared by the verlet constraints.

#include "core/maths/Vector.h"

#include <cmath>

namespace verlet
{

inline float LengthSquared( math::v2 v )
{
    return v.x * v.x + v.y * v.y;
}

inline float Length( math::v2 v )
{
    return std::sqrt( LengthSquared( v ) );
}

inline float Cross( math::v2 a, math::v2 b )
{
    return a.x * b.y - a.y * b.x;
}

inline float ClampUnit( float value )
{
    return value < -1.0f ? -1.0f : ( value > 1.0f ? 1.0f : value );
}

// w turned by angle radians, counter-clockwise in a y-up frame.
inline math::v2 Turn( math::v2 w, float angle )
{
    const float c = std::cos( angle );
    const float s = std::sin( angle );
    return { w.x * c - w.y * s, w.x * s + w.y * c };
}

} // namespace verlet
