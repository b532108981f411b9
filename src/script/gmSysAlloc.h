#pragma once
// The machine's heap allocations (pool and log blocks, thread stacks, arrays, large blocks and
// text buffers) go through these. A failed allocation throws std::bad_alloc, which the machine
// turns into its out-of-memory failure where it is entered: the running script thread raises an
// exception with "out of memory" in the log; a compilation, a library bind or the creation of a
// thread from the host fails with that entry. Calls that set a machine up (construction,
// registering libraries and types) let std::bad_alloc reach their caller.

#include <cstddef>

void* gmSysAlloc( size_t bytes );
void* gmSysAllocZeroed( size_t bytes );
// Grows or shrinks a block; on failure the block stays as it was.
void* gmSysRealloc( void* memory, size_t bytes );

// Test hook: after a_allowed more allocations the next one fails, once, or with a_lasting every
// one from then on, as when memory is used up; -1 (the default) turns the failure off. Checking
// it costs one compare per heap block.
void gmFailAllocationAfter( int a_allowed, bool a_lasting = false );
// Whether a scheduled failure is still waiting to happen.
bool gmAllocationFailurePending();
