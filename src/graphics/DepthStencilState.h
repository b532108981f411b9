#pragma once
// Depth testing and writing: a description and the immutable state object made from it.

#include "core/container/IntrusivePtr.h"
#include "graphics/GfxResource.h"

namespace kel
{

enum CompareMode_e
{
    kCompareNever = 0,
    kCompareLess = 1,
    kCompareEqual = 2,
    kCompareLessEqual = 3,
    kCompareGreater = 4,
    kCompareNotEqual = 5,
    kCompareGreaterEqual = 6,
    kCompareAlways = 7,
};

class DepthStencilStateDesc_c
{
public:
    bool operator==( const DepthStencilStateDesc_c& other ) const = default;

    bool depthWriteEnabled = true;
    bool depthTestEnabled = true;
    int depthCompare = kCompareLess;
    int reserved = 0; // kept by backends, not used
};

class DepthStencilState_c : public GfxResource_c
{
public:
    // Null when the device cannot make it.
    static IntrusivePtr_c<DepthStencilState_c> Create( const DepthStencilStateDesc_c& desc );
};

} // namespace kel
