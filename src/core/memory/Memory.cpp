/*
 * Routes allocation calls to the calling thread's current allocator, filled in from the shared
 * default when first needed. An override replaces that pointer for a scope, then restores it. Free
 * and Realloc also use the current allocator, so a block must be released while the allocator that
 * made it is current.
 */
#include "core/memory/Memory.h"

#include "core/memory/Mallocator.h"

namespace kel
{

MemStruct_s& GetMemStruct()
{
    // Never destroyed, so allocations stay possible from other statics' destructors.
    static MemStruct_s* state = new MemStruct_s{
        { Mallocator_c::GetDefaultAllocator() }, { Mallocator_c::GetDefaultAllocator() }, {} };
    return *state;
}

ThreadLocalStorage_c<Allocator_c*>& CurrentAllocator()
{
    return GetMemStruct().currentAllocator;
}

void* Memory_c::Alloc( u32 size )
{
    return size != 0 ? GetCurrent()->Alloc( size ) : nullptr;
}

void* Memory_c::AllocAligned( u32 size, u32 alignment )
{
    return size != 0 ? GetCurrent()->AllocAligned( size, alignment ) : nullptr;
}

void Memory_c::Free( void* block )
{
    if ( block != nullptr )
        GetCurrent()->Free( block );
}

void* Memory_c::Realloc( void* block, u32 size, u32 flag )
{
    if ( block == nullptr )
        return Alloc( size );
    return GetCurrent()->Realloc( block, size, flag );
}

Allocator_c* Memory_c::GetDefaultInstance()
{
    return GetMemStruct().defaultAllocator.load( std::memory_order_acquire );
}

// A thread that already has a current allocator keeps it; the calling thread switches at once.
void Memory_c::SetDefaultAllocator( Allocator_c* allocator )
{
    // The release store pairs with the acquire load in GetDefaultInstance, so a thread that sees
    // the pointer also sees the allocator fully built.
    GetMemStruct().defaultAllocator.store( allocator, std::memory_order_release );
    SetCurrent( allocator );
}

Allocator_c* Memory_c::GetCurrent()
{
    Allocator_c* current = CurrentAllocator().Get();
    if ( current == nullptr )
    {
        current = GetDefaultInstance();
        CurrentAllocator().Set( current );
    }
    return current;
}

void Memory_c::SetCurrent( Allocator_c* allocator )
{
    CurrentAllocator().Set( allocator );
}

Allocator_c* Memory_c::GetDebugAllocator()
{
    return GetMemStruct().debugAllocator.load( std::memory_order_acquire );
}

void Memory_c::SetDebugAllocator( Allocator_c* allocator )
{
    GetMemStruct().debugAllocator.store( allocator, std::memory_order_release );
}

// Reads the slot directly, so the saved value can be null; restoring null makes the next
// GetCurrent pick up the default again.
AllocatorOverride_c::AllocatorOverride_c( Allocator_c* allocator ) : m_previous( CurrentAllocator().Get() )
{
    Memory_c::SetCurrent( allocator );
}

AllocatorOverride_c::~AllocatorOverride_c()
{
    Memory_c::SetCurrent( m_previous );
}

} // namespace kel
