/*
 * Tries a locked TLSF heap over one large block and falls back to the C library heap if either the
 * block or the heap cannot be made, so every path installs a default.
 */
#include "core/memory/DefaultHeap.h"

#include "core/memory/KelAlloc.h"
#include "core/memory/LockingAllocator.h"
#include "core/memory/Mallocator.h"
#include "core/memory/Memory.h"
#include "core/memory/TlsfHeap.h"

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
        kel_free( block );
    }
#endif
    Memory_c::SetDefaultAllocator( Mallocator_c::GetDefaultAllocator() );
}

} // namespace kel
