#pragma once
// Fixed-size slots for items of one type: ten inline slots, then blocks of further slots
// taken from the allocator that was current when the pool was made. Free slots form a
// list linked through their first word; blocks form a chain linked through their first
// word and go back to that allocator when the pool is destroyed. Not locked.

#include "core/common/Types.h"
#include "core/memory/Memory.h"

#include <cstddef>

namespace kel
{

template <typename Item_t> class PoolAllocator_c
{
public:
    static constexpr u32 kSlotAlignment = 16;
    static constexpr u32 kSlotSize =
        u32( ( sizeof( Item_t ) + kSlotAlignment - 1 ) & ~size_t( kSlotAlignment - 1 ) );
    static constexpr s32 kInlineSlotCount = 10;
    static constexpr s32 kBlockSlotCount = 32;
    static constexpr u32 kBlockHeaderSize = kSlotAlignment; // the chain link, padded so slots stay aligned
    static_assert( alignof( Item_t ) <= kSlotAlignment, "pool slots are 16-byte aligned" );

    PoolAllocator_c() : m_backing( Memory_c::GetCurrent() )
    {
        LinkFreeSlots( m_inlineSlots, kInlineSlotCount );
    }
    ~PoolAllocator_c()
    {
        while ( m_blocks )
        {
            void* next = *static_cast<void**>( m_blocks );
            m_backing->Free( m_blocks );
            m_blocks = next;
        }
    }
    PoolAllocator_c( const PoolAllocator_c& ) = delete;
    PoolAllocator_c& operator=( const PoolAllocator_c& ) = delete;

    // Room for one item; null when no further block can be had.
    void* Alloc()
    {
        if ( !m_freeSlots && !AddBlock() )
            return nullptr;
        void* slot = m_freeSlots;
        m_freeSlots = *static_cast<void**>( slot );
        return slot;
    }

    // Gives back a slot from Alloc.
    void Free( void* slot )
    {
        *static_cast<void**>( slot ) = m_freeSlots;
        m_freeSlots = slot;
    }

private:
    // Puts count slots from first on the free list, lowest address first.
    void LinkFreeSlots( unsigned char* first, s32 count )
    {
        for ( s32 i = count - 1; i >= 0; --i )
            Free( first + size_t( i ) * kSlotSize );
    }

    bool AddBlock()
    {
        void* block =
            m_backing->AllocAligned( kBlockHeaderSize + kSlotSize * kBlockSlotCount, kSlotAlignment );
        if ( !block )
            return false;
        *static_cast<void**>( block ) = m_blocks;
        m_blocks = block;
        LinkFreeSlots( static_cast<unsigned char*>( block ) + kBlockHeaderSize, kBlockSlotCount );
        return true;
    }

    Allocator_c* m_backing;      // source of the extra blocks
    void* m_blocks = nullptr;    // newest extra block; each links to the one before
    void* m_freeSlots = nullptr; // first free slot, null when all are in use
    alignas( kSlotAlignment ) unsigned char m_inlineSlots[kInlineSlotCount * kSlotSize];
};

} // namespace kel
