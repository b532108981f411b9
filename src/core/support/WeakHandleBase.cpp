/*
 * Recycles weak blocks through one process-wide free list, linked through the blocks' own object
 * fields. alloc_data_base pops the head or allocates, and free_data_base pushes or deletes. At
 * exit shutdown turns listing off.
 */
#include "core/support/WeakHandleBase.h"

namespace common::handle_internal
{

namespace
{

constinit WeakHandleBase::FreeInfo g_freeInfo{ nullptr, 0, true };

// Runs at exit. Objects destroyed after it release their blocks straight to the C++ heap.
struct FreeListShutdown_s
{
    ~FreeListShutdown_s() { g_freeInfo.shutdown(); }
};
FreeListShutdown_s g_freeListShutdown;

} // namespace

void WeakHandleBase::FreeInfo::init()
{
    Flush();
    ready = true;
}

void WeakHandleBase::FreeInfo::shutdown()
{
    Flush();
    ready = false;
}

void WeakHandleBase::FreeInfo::Flush()
{
    while ( head != nullptr )
    {
        TypedData* block = head;
        // The link lives inside the block, so it must be read before the delete.
        head = static_cast<TypedData*>( block->object );
        delete block;
    }
    count = 0;
}

WeakHandleBase::FreeInfo& WeakHandleBase::free_info()
{
    return g_freeInfo;
}

WeakHandleBase::TypedData* WeakHandleBase::alloc_data_base()
{
    FreeInfo& list = g_freeInfo;
    TypedData* block = list.head;
    if ( block == nullptr )
        return new TypedData{ nullptr, 0 };
    list.head = static_cast<TypedData*>( block->object );
    --list.count;
    // This field still holds the free-list link, which a weak handle would otherwise read as an
    // object.
    block->object = nullptr;
    block->refCount = 0;
    return block;
}

void WeakHandleBase::free_data_base( TypedData* block )
{
    FreeInfo& list = g_freeInfo;
    // With 1000 blocks listed, the next one released is deleted.
    if ( !list.ready || list.count >= kMaxFreeBlocks )
    {
        delete block;
        return;
    }
    block->object = list.head;
    list.head = block;
    ++list.count;
}

} // namespace common::handle_internal
