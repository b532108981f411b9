#pragma once
// Makes an allocator safe to share between threads: allocation, release and block-size
// calls run under one lock. The region queries forward without it (GetFreeBytes reads a
// counter that may be mid-update). Owns the wrapped allocator.

#include "core/memory/Allocator.h"
#include "core/threading/CriticalSection.h"

namespace kel
{

class LockingAllocator_c : public Allocator_c
{
public:
    explicit LockingAllocator_c( Allocator_c* wrapped ) : m_wrapped( wrapped ) {}
    ~LockingAllocator_c() override;
    LockingAllocator_c( const LockingAllocator_c& ) = delete;
    LockingAllocator_c& operator=( const LockingAllocator_c& ) = delete;

    void* Alloc( u32 size ) override;
    void Free( void* block ) override;
    void* AllocAligned( u32 size, u32 alignment ) override;
    void* Realloc( void* block, u32 newSize, u32 flag ) override;
    u32 GetBlockSize( void* block ) override;

    void* GetBaseAddress() override { return m_wrapped->GetBaseAddress(); }
    u64 GetSizeBytes() override { return m_wrapped->GetSizeBytes(); }
    u64 GetFreeBytes() override { return m_wrapped->GetFreeBytes(); }

private:
    CriticalSection_c m_lock; // held for every call that touches the wrapped allocator's state
    Allocator_c* m_wrapped;   // owned; destroyed before the lock
};

} // namespace kel
