#pragma once
// Number guards shared by the developer GUI's value widgets.

#include <algorithm>
#include <cmath>

namespace SIMGUI
{

// value held to the range between a and b in either order; NaN becomes the lower end.
inline float clamp_to_range( float value, float a, float b )
{
    const float lo = std::min( a, b );
    const float hi = std::max( a, b );
    return std::isnan( value ) ? lo : std::min( std::max( value, lo ), hi );
}

} // namespace SIMGUI
