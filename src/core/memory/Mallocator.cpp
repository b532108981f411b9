/*
 * Adapts the allocator interface to the kel_* functions and keeps no state of its own, so one
 * shared instance serves every caller.
 */
#include "core/memory/Mallocator.h"

#include "core/memory/KelAlloc.h"

namespace kel
{

void* Mallocator_c::Alloc( u32 size )
{
    return kel_malloc( size );
}

void Mallocator_c::Free( void* block )
{
    if ( block != nullptr )
        kel_free( block );
}

void* Mallocator_c::AllocAligned( u32 size, u32 alignment )
{
    // The argument order is reversed here. An alignment that is not a power of two gives null.
    return kel_memalign( alignment, size );
}

void* Mallocator_c::Realloc( void* block, u32 newSize, u32 )
{
    return kel_realloc( block, newSize );
}

Mallocator_c* Mallocator_c::GetDefaultAllocator()
{
    // Never destroyed, so allocators stay usable from other statics' destructors.
    static Mallocator_c* instance = new Mallocator_c;
    return instance;
}

} // namespace kel
