#pragma once
// The application's frame counter: frames finished since the loop started (it wraps at 2^32).
// Main thread only.

#include "core/common/Types.h"

namespace framework
{

kel::u32 FrameCount();
void IncrFrameCount();
void ResetFrameCount();

} // namespace framework
