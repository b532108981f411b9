#pragma once
// Installs the process-wide default allocator, once, before main: a TLSF heap over one
// block of the C library heap, shared between threads through a LockingAllocator_c. The
// block is never returned. Builds with LANTERN_SYSTEM_HEAP (every sanitizer build) install
// the C library heap instead, so the sanitizers see each allocation; so does a process
// that cannot get the block.

#include <cstddef>

namespace kel
{

constexpr size_t kDefaultHeapBytes = 0x18000000; // 384 MiB

void InitMemoryAllocator();

} // namespace kel
