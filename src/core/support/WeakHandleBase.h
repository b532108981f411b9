#pragma once
// Weak blocks: the small shared record through which weak handles see a handled object.
// A block reads the object until the object is destroyed, then null. It lives while the
// object or any weak handle refers to it, and is then recycled through a process-wide
// free list of at most kMaxFreeBlocks blocks. Main thread only: nothing is synchronised.

namespace common::handle_internal
{

class WeakHandleBase
{
public:
    struct TypedData
    {
        void* object; // the object's handled base; null once destroyed; next free block while listed
        int refCount; // 1 for the living object + 1 per weak handle
    };

    // The list of free blocks. It is constant-initialised and never destroyed, so it stays
    // usable through static destruction; at exit shutdown empties it and stops listing, so
    // blocks released by objects destroyed later are deleted at once.
    struct FreeInfo
    {
        TypedData* head; // first free block, linked through the object field
        int count;       // blocks on the list
        bool ready;      // released blocks are listed only while set

        // Empties the list and marks it ready.
        void init();
        // Empties the list and stops listing.
        void shutdown();
        // Deletes every listed block.
        void Flush();
    };

    static constexpr int kMaxFreeBlocks = 1000;

    static FreeInfo& free_info();
    // A block with a null object and a count of 0, taken from the free list when it has one.
    static TypedData* alloc_data_base();
    // Lists the block while the list is ready and below kMaxFreeBlocks; deletes it otherwise.
    static void free_data_base( TypedData* block );

    static void add_ref( TypedData* block ) { ++block->refCount; }
    // Drops one reference; the block is freed with its last one.
    static void release( TypedData* block )
    {
        if ( --block->refCount == 0 )
            free_data_base( block );
    }
};

} // namespace common::handle_internal
