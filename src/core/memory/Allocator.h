#pragma once
// The engine's abstract allocator. Every operation that can fail returns null; blocks go
// back to the allocator that made them. The queries about managed memory answer null or 0
// for allocators that do not manage a region of their own.

#include "core/common/Types.h"

namespace kel
{

class Allocator_c
{
public:
    virtual ~Allocator_c() = default;

    virtual void* Alloc( u32 size ) = 0;
    virtual void Free( void* block ) = 0;
    virtual void* AllocAligned( u32 size, u32 alignment ) = 0;
    // The flag is passed through and used by no allocator.
    virtual void* Realloc( void* block, u32 newSize, u32 flag ) = 0;
    virtual u32 GetBlockSize( void* ) { return 0; }

    virtual void* GetBaseAddress() { return nullptr; }
    virtual u64 GetSizeBytes() { return 0; }
    virtual u64 GetFreeBytes() { return 0; }
};

} // namespace kel
