#pragma once
// A GPU time stamp pair around a span of commands; the times arrive some frames later.

#include "core/common/Types.h"
#include "graphics/GfxResource.h"

namespace kel
{

class GfxTimeQuery_c : public GfxResource_c
{
public:
    virtual void Begin() = 0;
    virtual void End() = 0;
    // 0 when both times (in ticks of frequency per second) are written; non-zero while the GPU
    // has not produced them.
    virtual int GetTimes( u64& begin, u64& end, u64& frequency ) = 0;

    int GetTimes( u64& begin, u64& end );
    // Stores end - begin in nanoseconds when the times are ready; returns GetTimes' status.
    int GetElapsed( u64& nanoseconds );
};

} // namespace kel
