#pragma once
// A fixed block of equal slots for the objects of one class, with a free list threaded through
// the free slots. A class takes its objects from it by its own operator new and delete:
//
//     static void* operator new( size_t ) noexcept { return StaticPool_c<Foo_c>::Get().Allocate(); }
//     static void operator delete( void* p ) { StaticPool_c<Foo_c>::Get().Free( p ); }
//
// Because that operator new is noexcept, a full pool makes `new Foo_c( ... )` yield null
// without constructing anything. The first time a pool runs full it says so once on standard
// error. Not locked: one thread only.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>

namespace kel
{

template <typename Pooled_t, int SlotCount = 256, size_t SlotSize = sizeof( Pooled_t )> class StaticPool_c
{
    static_assert( SlotCount > 0 );
    static_assert( SlotSize >= sizeof( void* ), "a free slot holds the link to the next" );

public:
    // The one pool of the class, made on first use.
    static StaticPool_c& Get()
    {
        static StaticPool_c pool;
        return pool;
    }

    StaticPool_c( const StaticPool_c& ) = delete;
    StaticPool_c& operator=( const StaticPool_c& ) = delete;

    // The first free slot, or null when every slot is in use.
    void* Allocate()
    {
        if ( !m_freeHead )
        {
            ReportFull();
            return nullptr;
        }
        FreeSlot_s* slot = m_freeHead;
        m_freeHead = slot->next;
        --m_freeCount;
        if ( SlotCount - m_freeCount > m_peak )
            m_peak = SlotCount - m_freeCount;
        return slot;
    }

    // Puts the slot back at the head of the free list; null and addresses outside the block
    // are ignored.
    void Free( void* pointer )
    {
        if ( !Owns( pointer ) )
            return;
        m_freeHead = new ( pointer ) FreeSlot_s{ m_freeHead };
        ++m_freeCount;
    }

    // Whether pointer is the start of one of the slots.
    bool Owns( const void* pointer ) const
    {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>( pointer );
        const std::uintptr_t first = reinterpret_cast<std::uintptr_t>( m_bytes );
        return address >= first && address < first + sizeof( m_bytes ) && ( address - first ) % kStride == 0;
    }

    int GetFreeCount() const { return m_freeCount; }
    int GetCapacity() const { return SlotCount; }
    // The most slots ever in use at once.
    int GetPeak() const { return m_peak; }

private:
    struct FreeSlot_s
    {
        FreeSlot_s* next; // null at the end of the list
    };

    // Slots keep the class's alignment.
    static constexpr size_t kAlignment = alignof( Pooled_t ) > alignof( FreeSlot_s ) ? alignof( Pooled_t )
                                                                                     : alignof( FreeSlot_s );
    static constexpr size_t kStride = ( SlotSize + kAlignment - 1 ) / kAlignment * kAlignment;

    StaticPool_c()
    {
        for ( int i = SlotCount - 1; i >= 0; --i )
            Free( m_bytes + size_t( i ) * kStride );
    }

    void ReportFull()
    {
        if ( m_reported )
            return;
        m_reported = true;
        std::fprintf( stderr,
                      "lantern: a pool of %d graphics objects of %zu bytes is full; further objects of "
                      "that kind are not made\n",
                      SlotCount, SlotSize );
    }

    alignas( kAlignment ) unsigned char m_bytes[SlotCount * kStride]; // the slots, kStride apart
    FreeSlot_s* m_freeHead = nullptr;                                 // null when full
    int m_freeCount = 0;
    int m_peak = 0;          // slots in use, at most
    bool m_reported = false; // the pool ran full and said so
};

} // namespace kel
