#pragma once
// Front end for the engine allocations that go through an allocator object: each call
// goes to the calling thread's current allocator, which is the process-wide default until
// the thread sets one. Blocks must go back through the allocator that made them.

#include "core/memory/Allocator.h"
#include "core/threading/ThreadLocalStorage.h"

#include <atomic>

namespace kel
{

class Memory_c
{
public:
    // Null for size 0, without calling the allocator.
    static void* Alloc( u32 size );
    static void* AllocAligned( u32 size, u32 alignment );
    // Nothing for null.
    static void Free( void* block );
    // A null block is Alloc( size ).
    static void* Realloc( void* block, u32 size, u32 flag );

    static Allocator_c* GetDefaultInstance();
    // Also makes it the calling thread's current allocator.
    static void SetDefaultAllocator( Allocator_c* allocator );
    // The thread's allocator; a thread without one adopts the default.
    static Allocator_c* GetCurrent();
    static void SetCurrent( Allocator_c* allocator );
    static Allocator_c* GetDebugAllocator();
    static void SetDebugAllocator( Allocator_c* allocator );
};

// Process-wide state behind Memory_c, made on first use and never destroyed.
struct MemStruct_s
{
    std::atomic<Allocator_c*> defaultAllocator;          // the C heap until set, before main
    std::atomic<Allocator_c*> debugAllocator;            // the C heap until set
    ThreadLocalStorage_c<Allocator_c*> currentAllocator; // per thread; null until set
};

MemStruct_s& GetMemStruct();
ThreadLocalStorage_c<Allocator_c*>& CurrentAllocator();

// Makes an allocator the calling thread's current one for the lifetime of a scope.
class AllocatorOverride_c
{
public:
    explicit AllocatorOverride_c( Allocator_c* allocator );
    ~AllocatorOverride_c();
    AllocatorOverride_c( const AllocatorOverride_c& ) = delete;
    AllocatorOverride_c& operator=( const AllocatorOverride_c& ) = delete;

private:
    Allocator_c* m_previous; // the thread's slot as it was, restored on destruction
};

} // namespace kel
