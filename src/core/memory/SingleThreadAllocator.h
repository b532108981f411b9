#pragma once
// Forwards every call to the allocator it owns, recording which thread owns it: the
// constructing thread, then whichever thread last called TakeThreadOwnership. The owner
// is recorded, not enforced.

#include "core/common/Platform.h"
#include "core/memory/Allocator.h"

namespace kel
{

class SingleThreadAllocator_c : public Allocator_c
{
public:
    explicit SingleThreadAllocator_c( Allocator_c* wrapped )
        : m_ownerThreadId( Platform_c::GetThreadId() ), m_wrapped( wrapped )
    {
    }
    ~SingleThreadAllocator_c() override { delete m_wrapped; }
    SingleThreadAllocator_c( const SingleThreadAllocator_c& ) = delete;
    SingleThreadAllocator_c& operator=( const SingleThreadAllocator_c& ) = delete;

    void TakeThreadOwnership() { m_ownerThreadId = Platform_c::GetThreadId(); }
    u64 GetOwnerThreadId() const { return m_ownerThreadId; }

    void* Alloc( u32 size ) override { return m_wrapped->Alloc( size ); }
    void Free( void* block ) override { m_wrapped->Free( block ); }
    void* AllocAligned( u32 size, u32 alignment ) override
    {
        return m_wrapped->AllocAligned( size, alignment );
    }
    void* Realloc( void* block, u32 newSize, u32 flag ) override
    {
        return m_wrapped->Realloc( block, newSize, flag );
    }
    u32 GetBlockSize( void* block ) override { return m_wrapped->GetBlockSize( block ); }
    void* GetBaseAddress() override { return m_wrapped->GetBaseAddress(); }
    u64 GetSizeBytes() override { return m_wrapped->GetSizeBytes(); }
    u64 GetFreeBytes() override { return m_wrapped->GetFreeBytes(); }

private:
    u64 m_ownerThreadId;    // Platform_c::GetThreadId of the owner
    Allocator_c* m_wrapped; // owned
};

} // namespace kel
