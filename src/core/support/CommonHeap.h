#pragma once
// The common library's process-wide heap: the default heap of ValArray and of the
// render layer's CPU images. It is constant-initialised, so it is valid during static
// construction and destruction in any order.

#include "core/support/Heap.h"

namespace common
{

framework::Heap& GetCommonHeap();

} // namespace common
