#pragma once
// How triangles become pixels: fill, culling, scissor and line smoothing; a description and the
// immutable state object made from it.

#include "core/common/Types.h"
#include "core/container/IntrusivePtr.h"
#include "graphics/GfxResource.h"

namespace kel
{

// kCullUnknown names no mode and culls nothing.
enum CullMode_e
{
    kCullNone = 0,
    kCullClockwise = 1,        // clockwise triangles are removed
    kCullCounterClockwise = 2, // counter-clockwise triangles are removed
    kCullUnknown = 3,
};

enum FillMode_e
{
    kFillPoints = 0,
    kFillLines = 1,
    kFillSolid = 2,
};

class RasterStateDesc_c
{
public:
    bool operator==( const RasterStateDesc_c& other ) const = default;

    int fillMode = kFillSolid;
    int cullMode = kCullCounterClockwise;
    int reserved[3] = { 0, 0, 0 }; // not used by the backends
    u8 reservedFlag = 1;           // not used by the backends
    u8 scissorEnabled = 0;
    u8 reservedByte = 0; // not used by the backends
    u8 lineAntialiasing = 0;
};

class RasterState_c : public GfxResource_c
{
public:
    // Null when the device cannot make it.
    static IntrusivePtr_c<RasterState_c> Create( const RasterStateDesc_c& desc );
};

} // namespace kel
