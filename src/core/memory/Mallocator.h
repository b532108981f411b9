#pragma once
// Allocator over the C library heap (through the kel_* entry points). Aligned blocks honour
// their power-of-two alignment; a block Realloc moves keeps only malloc's own alignment.
// Manages no region of its own, so the memory queries answer 0.

#include "core/memory/Allocator.h"

namespace kel
{

class Mallocator_c : public Allocator_c
{
public:
    void* Alloc( u32 size ) override;
    void Free( void* block ) override;
    void* AllocAligned( u32 size, u32 alignment ) override;
    void* Realloc( void* block, u32 newSize, u32 flag ) override;

    // The process-wide instance, made on first use and never destroyed.
    static Mallocator_c* GetDefaultAllocator();
};

} // namespace kel
