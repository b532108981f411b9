#include "core/framework/FrameCount.h"

namespace framework
{

namespace
{
kel::u32 s_frameCount = 0; // frames finished since the last reset
}

kel::u32 FrameCount()
{
    return s_frameCount;
}

void IncrFrameCount()
{
    ++s_frameCount;
}

void ResetFrameCount()
{
    s_frameCount = 0;
}

} // namespace framework
