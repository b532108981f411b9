/*
 * Forwards each call while a scoped lock is held, so the wrapped allocator handles one of them at
 * a time and has finished before the lock is released.
 */
#include "core/memory/LockingAllocator.h"

namespace kel
{

// Takes no lock, so no other thread may still be using this allocator.
LockingAllocator_c::~LockingAllocator_c()
{
    delete m_wrapped;
}

void* LockingAllocator_c::Alloc( u32 size )
{
    ScopedLock_c hold( m_lock );
    return m_wrapped->Alloc( size );
}

void LockingAllocator_c::Free( void* block )
{
    ScopedLock_c hold( m_lock );
    m_wrapped->Free( block );
}

void* LockingAllocator_c::AllocAligned( u32 size, u32 alignment )
{
    ScopedLock_c hold( m_lock );
    return m_wrapped->AllocAligned( size, alignment );
}

void* LockingAllocator_c::Realloc( void* block, u32 newSize, u32 flag )
{
    ScopedLock_c hold( m_lock );
    return m_wrapped->Realloc( block, newSize, flag );
}

u32 LockingAllocator_c::GetBlockSize( void* block )
{
    ScopedLock_c hold( m_lock );
    return m_wrapped->GetBlockSize( block );
}

} // namespace kel
