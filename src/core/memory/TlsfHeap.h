#pragma once
// Allocator over a TLSF pool laid on caller memory, which the heap never frees. Alloc
// gives 16-byte aligned blocks (as does a Realloc that moves); GetBlockSize counts the
// 4-byte size word. Not thread-safe: share it through LockingAllocator_c.

#include "core/memory/Allocator.h"
#include "core/memory/Tlsf.h"

#include <cstddef>

namespace kel
{

class TlsfHeap_c : public Allocator_c
{
public:
    // When the memory cannot hold a pool (see tlsf_create) every allocation fails.
    TlsfHeap_c( void* memory, size_t sizeBytes );
    ~TlsfHeap_c() override;
    TlsfHeap_c( const TlsfHeap_c& ) = delete;
    TlsfHeap_c& operator=( const TlsfHeap_c& ) = delete;

    bool HasPool() const { return m_pool != nullptr; }

    void* Alloc( u32 size ) override;
    void Free( void* block ) override;
    void* AllocAligned( u32 size, u32 alignment ) override;
    void* Realloc( void* block, u32 newSize, u32 flag ) override;
    u32 GetBlockSize( void* block ) override;

    void* GetBaseAddress() override { return m_baseAddress; }
    u64 GetSizeBytes() override { return m_sizeBytes; }
    u64 GetFreeBytes() override;

private:
    tlsf_t m_pool;       // null when the memory could not hold one
    void* m_baseAddress; // the memory given at construction
    u64 m_sizeBytes;     // its size in bytes
};

// A new heap over the memory; null when the memory cannot hold a pool.
TlsfHeap_c* MakeTlsfHeap( void* memory, size_t sizeBytes );

} // namespace kel
