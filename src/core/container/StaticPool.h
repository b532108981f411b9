#pragma once
// Fixed pool of SlotCount slots for objects of class T, stored inside the pool object,
// with a free list threaded through the first word of each free slot. Slots are sized
// and aligned from T itself. A pooled class routes its allocation here:
//     static void* operator new( size_t size ) noexcept { return s_Pool.Allocate( size ); }
//     static void operator delete( void* slot ) { s_Pool.Free( slot ); }
// The noexcept matters: an exhausted pool gives null, and only a noexcept operator new
// makes the new-expression yield null instead of constructing at address zero.
// Objects may be created and released on any thread, so the free list is locked.

#include "core/common/Types.h"
#include "core/threading/CriticalSection.h"

#include <cstddef>

namespace kel
{

template <typename T, s32 SlotCount = 256> class StaticPool_c
{
    static_assert( SlotCount > 0 );

public:
    // Every slot free, each linking to the one below it, the last slot at the head.
    StaticPool_c()
    {
        for ( s32 i = 0; i < SlotCount; ++i )
            m_slots[i].next = i == 0 ? nullptr : &m_slots[i - 1];
        m_freeHead = &m_slots[SlotCount - 1];
    }
    StaticPool_c( const StaticPool_c& ) = delete;
    StaticPool_c& operator=( const StaticPool_c& ) = delete;

    // A free slot for an object of size bytes; null when the pool is exhausted or the
    // object (a class derived from T) does not fit a slot.
    void* Allocate( size_t size )
    {
        if ( size > sizeof( T ) )
            return nullptr;
        ScopedLock_c lock( m_lock );
        if ( !m_freeHead )
            return nullptr;
        Slot_u* slot = m_freeHead;
        m_freeHead = slot->next;
        --m_freeCount;
        if ( SlotCount - m_freeCount > m_highWater )
            m_highWater = SlotCount - m_freeCount;
        return slot->bytes;
    }

    // Returns a slot given by Allocate; null is ignored.
    void Free( void* memory )
    {
        if ( !memory )
            return;
        Slot_u* slot = reinterpret_cast<Slot_u*>( memory );
        ScopedLock_c lock( m_lock );
        slot->next = m_freeHead;
        m_freeHead = slot;
        ++m_freeCount;
    }

    s32 FreeCount() const
    {
        ScopedLock_c lock( m_lock );
        return m_freeCount;
    }
    static constexpr s32 Capacity() { return SlotCount; }
    s32 HighWater() const
    {
        ScopedLock_c lock( m_lock );
        return m_highWater;
    }

private:
    union Slot_u
    {
        Slot_u* next;                                  // while free: the next free slot
        alignas( T ) unsigned char bytes[sizeof( T )]; // while used: the object
    };

    mutable CriticalSection_c m_lock; // guards the three fields below and the free slots
    Slot_u* m_freeHead = nullptr;     // first free slot, null when exhausted
    s32 m_freeCount = SlotCount;      // free slots
    s32 m_highWater = 0;              // most slots ever in use at once
    Slot_u m_slots[SlotCount];        // the slots
};

} // namespace kel
