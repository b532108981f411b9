#pragma once
// Render-state names given by scripts ("SRC_ALPHA", "GEQUAL", "QUADS") to the render layer's
// codes. Matching is exact and case-sensitive on the first 15 characters; a name the table does
// not hold gives 0.

namespace zon
{

// Blend equations and factors, capabilities and clear bits.
int StringToEnum( const char* name );
// Depth comparisons.
int StringToEnumTest( const char* name );
// Drawing primitives, as the device numbers them.
int StringToPrimitives( const char* name );

} // namespace zon
