/*
 * Chooses the process's default allocator: a TLSF heap inside one large block, wrapped in a
 * locking allocator, or the Mallocator when LANTERN_SYSTEM_HEAP is defined or either the block or
 * the heap cannot be made.
 */
#include "Core/Memory/DefaultHeap.h"

#include "Core/Memory/KelAlloc.h"
#include "Core/Memory/LockingAllocator.h"
#include "Core/Memory/Mallocator.h"
#include "Core/Memory/Memory.h"
#include "Core/Memory/TlsfHeap.h"

namespace kel
{

void InitMemoryAllocator()
{
#ifndef LANTERN_SYSTEM_HEAP
    if ( void* block = kel_malloc( kDefaultHeapBytes ) )
    {
        if ( TlsfHeap_c* heap = MakeTlsfHeap( block, kDefaultHeapBytes ) )
        {
            Memory_c::SetDefaultAllocator( new LockingAllocator_c( heap ) );
            return;
        }
        // No heap took the block over, so it goes back before the fallback.
        kel_free( block );
    }
#endif
    Memory_c::SetDefaultAllocator( Mallocator_c::GetDefaultAllocator() );
}

} // namespace kel
