/*
 * Decides when two state descriptions count as the same, which is what lets the cache hand back an
 * object it already holds. The overloads compare field by field, so padding bytes in the structs
 * cannot cause a false mismatch. A field added to a description must be added here too, or states
 * that differ only in it would share one object.
 */
#include "render/zon/StateObjectCache.h"

#include <bit>

namespace zon::glwrap_internal
{

namespace
{
// Bitwise, so that equal descriptions with a not-a-number constant still match.
bool sameFloat( float a, float b )
{
    // Comparing bits also means that 0.0 and -0.0 count as different.
    return std::bit_cast<uint32_t>( a ) == std::bit_cast<uint32_t>( b );
}
} // namespace

bool sameDesc( const kel::BlendStateDesc_c& a, const kel::BlendStateDesc_c& b )
{
    return a.blendEnabled == b.blendEnabled && a.srcColour == b.srcColour && a.destColour == b.destColour &&
           a.srcAlpha == b.srcAlpha && a.destAlpha == b.destAlpha && a.colourFunction == b.colourFunction &&
           a.alphaFunction == b.alphaFunction && sameFloat( a.constantColour.r, b.constantColour.r ) &&
           sameFloat( a.constantColour.g, b.constantColour.g ) &&
           sameFloat( a.constantColour.b, b.constantColour.b ) &&
           sameFloat( a.constantColour.a, b.constantColour.a ) && a.writeMask == b.writeMask;
}

bool sameDesc( const kel::DepthStencilStateDesc_c& a, const kel::DepthStencilStateDesc_c& b )
{
    // The reserved field takes part as well, so descriptions that differ only there get separate
    // objects.
    return a.depthWriteEnabled == b.depthWriteEnabled && a.depthTestEnabled == b.depthTestEnabled &&
           a.depthCompare == b.depthCompare && a.reserved == b.reserved;
}

bool sameDesc( const kel::RasterStateDesc_c& a, const kel::RasterStateDesc_c& b )
{
    return a.fillMode == b.fillMode && a.cullMode == b.cullMode && a.reserved[0] == b.reserved[0] &&
           a.reserved[1] == b.reserved[1] && a.reserved[2] == b.reserved[2] &&
           a.reservedFlag == b.reservedFlag && a.scissorEnabled == b.scissorEnabled &&
           a.reservedByte == b.reservedByte && a.lineAntialiasing == b.lineAntialiasing;
}

} // namespace zon::glwrap_internal
