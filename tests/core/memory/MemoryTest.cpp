/*
 * Checks how allocation requests find their allocator and how the C heap wrappers behave. Memory_c
 * forwards to the calling thread's current allocator, which an AllocatorOverride_c replaces for a
 * scope and which a thread with none takes from the process-wide default. Because the default and
 * debug allocators are shared state, the tests that change them put a usable one back before they
 * end. Heaps built here sit in local vectors, so they must stop being current before those vectors
 * die.
 */
#include "core/memory/Memory.h"
#include "core/memory/DefaultHeap.h"
#include "core/memory/KelAlloc.h"
#include "core/memory/LockingAllocator.h"
#include "core/memory/Mallocator.h"
#include "core/memory/SingleThreadAllocator.h"
#include "core/memory/Tlsf.h"
#include "core/memory/TlsfHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace kel;

namespace
{
// A plain remainder test, so alignment must not be zero. Null counts as aligned and has to be
// ruled out separately.
bool IsAligned( const void* data, size_t alignment )
{
    return reinterpret_cast<uintptr_t>( data ) % alignment == 0;
}

// Tests only the block's first byte against the half-open range from the base address to base plus
// size; the block's end is not looked at.
bool IsInside( Allocator_c& heap, const void* block )
{
    const char* base = static_cast<const char*>( heap.GetBaseAddress() );
    const char* at = static_cast<const char*>( block );
    return at >= base && at < base + heap.GetSizeBytes();
}
} // namespace

TEST( Memory, FrontEndGoesToTheCurrentAllocator )
{
    std::vector<uint32_t> memory( 16384 );
    TlsfHeap_c heap( memory.data(), memory.size() * 4 );
    // Declared after the heap so that it is destroyed first: the thread gets its earlier allocator
    // back while the heap still exists.
    AllocatorOverride_c use( &heap );
    EXPECT_EQ( Memory_c::GetCurrent(), &heap );
    u64 initialFree = heap.GetFreeBytes();

    // Requests for no bytes give null and take nothing from the heap, and null may be freed, so
    // the free count must not move.
    EXPECT_EQ( Memory_c::Alloc( 0 ), nullptr );
    EXPECT_EQ( Memory_c::AllocAligned( 0, 64 ), nullptr );
    Memory_c::Free( nullptr );
    EXPECT_EQ( heap.GetFreeBytes(), initialFree );

    void* block = Memory_c::Alloc( 100 );
    void* aligned = Memory_c::AllocAligned( 100, 128 );
    // Reallocating null acts as a plain allocation.
    void* grown = Memory_c::Realloc( nullptr, 50, 0 );
    ASSERT_TRUE( block && aligned && grown );
    EXPECT_TRUE( IsInside( heap, block ) && IsInside( heap, aligned ) && IsInside( heap, grown ) );
    EXPECT_TRUE( IsAligned( aligned, 128 ) );
    grown = Memory_c::Realloc( grown, 5000, 0 );
    EXPECT_TRUE( IsInside( heap, grown ) );
    Memory_c::Free( block );
    Memory_c::Free( aligned );
    Memory_c::Free( grown );
    // Equality also shows that the freed neighbours merged, since each block left split off would
    // keep a size word out of the count.
    EXPECT_EQ( heap.GetFreeBytes(), initialFree );
    EXPECT_EQ( tlsf_check_heap( memory.data() ), 0 );
}

TEST( Memory, OverridesNestAndRestore )
{
    std::vector<uint32_t> memoryA( 2048 ), memoryB( 2048 );
    TlsfHeap_c heapA( memoryA.data(), memoryA.size() * 4 );
    TlsfHeap_c heapB( memoryB.data(), memoryB.size() * 4 );
    Allocator_c* outer = Memory_c::GetCurrent();
    {
        AllocatorOverride_c useA( &heapA );
        {
            // The inner override has to remember heapA rather than the thread's first allocator,
            // or leaving this scope would skip a level.
            AllocatorOverride_c useB( &heapB );
            EXPECT_EQ( Memory_c::GetCurrent(), &heapB );
        }
        EXPECT_EQ( Memory_c::GetCurrent(), &heapA );
    }
    EXPECT_EQ( Memory_c::GetCurrent(), outer );
}

TEST( Memory, ThreadWithoutAllocatorAdoptsTheDefault )
{
    std::vector<uint32_t> memory( 2048 );
    TlsfHeap_c heap( memory.data(), memory.size() * 4 );
    Allocator_c* previousDefault = Memory_c::GetDefaultInstance();
    Memory_c::SetDefaultAllocator( &heap );
    EXPECT_EQ( Memory_c::GetCurrent(), &heap ); // setting the default also sets this thread's
    Allocator_c* seen = nullptr;
    // Starts as something other than null, so that a null seen later can only have been written by
    // the thread.
    Allocator_c* slotBefore = &heap;
    std::thread other(
        [&]
        {
            // The raw slot must be read first: GetCurrent fills an empty slot with the default,
            // after which the empty state could no longer be seen.
            slotBefore = CurrentAllocator().Get();
            seen = Memory_c::GetCurrent();
        } );
    // Joining makes the thread's writes to both locals visible before they are read.
    other.join();
    EXPECT_EQ( slotBefore, nullptr );
    EXPECT_EQ( seen, &heap );
    // The heap and its memory are locals, so the default must stop pointing at them before the
    // test returns.
    Memory_c::SetDefaultAllocator( previousDefault );
}

TEST( Memory, DebugAllocatorIsTheCHeapUntilSet )
{
    EXPECT_EQ( Memory_c::GetDebugAllocator(), Mallocator_c::GetDefaultAllocator() );
    LockingAllocator_c wrapped( new Mallocator_c );
    Memory_c::SetDebugAllocator( &wrapped );
    EXPECT_EQ( Memory_c::GetDebugAllocator(), &wrapped );
    // wrapped dies with this scope, so the shared C heap is put back as the debug allocator first.
    Memory_c::SetDebugAllocator( Mallocator_c::GetDefaultAllocator() );
}

// Sanitizer builds get the C library heap; the others a locked TLSF heap of 384 MiB.
TEST( Memory, DefaultHeapInstallation )
{
    Allocator_c* previousDefault = Memory_c::GetDefaultInstance();
    InitMemoryAllocator();
    Allocator_c* installed = Memory_c::GetDefaultInstance();
    EXPECT_EQ( Memory_c::GetCurrent(), installed );
    void* block = Memory_c::Alloc( 256 );
    ASSERT_NE( block, nullptr );
    EXPECT_TRUE( IsAligned( block, 16 ) );
#ifdef LANTERN_SYSTEM_HEAP
    EXPECT_EQ( installed, Mallocator_c::GetDefaultAllocator() );
    Memory_c::Free( block );
#else
    ASSERT_NE( installed, Mallocator_c::GetDefaultAllocator() );
    EXPECT_EQ( installed->GetSizeBytes(), kDefaultHeapBytes );
    EXPECT_TRUE( IsInside( *installed, block ) );
    // The reported size counts the 4-byte size word in front of the data: 256 + 4 = 260.
    EXPECT_EQ( installed->GetBlockSize( block ), 256u + 4 );
    Memory_c::Free( block );
    // With its only block returned, the heap has everything free except the allocator's own
    // bookkeeping.
    EXPECT_EQ( installed->GetFreeBytes(), kDefaultHeapBytes - tlsf_overhead() );
    // Deleting the allocator does not release the memory it manages, so the base address is
    // fetched while the object can still be asked and is freed separately afterwards.
    void* base = installed->GetBaseAddress();
    delete installed;
    kel_free( base );
#endif
    Memory_c::SetDefaultAllocator( previousDefault );
}

TEST( Mallocator, AlignsAndForwardsToTheCHeap )
{
    Mallocator_c& heap = *Mallocator_c::GetDefaultAllocator();
    for ( u32 alignment : { 1u, 8u, 16u, 64u, 256u, 4096u } )
    {
        void* block = heap.AllocAligned( 100, alignment );
        ASSERT_NE( block, nullptr );
        EXPECT_TRUE( IsAligned( block, alignment ) ) << alignment;
        heap.Free( block );
    }
    // 48 is a multiple of 16 but not a power of two, so it is refused.
    EXPECT_EQ( heap.AllocAligned( 100, 48 ), nullptr );
    char* block = static_cast<char*>( heap.Alloc( 8 ) );
    // Eight bytes cover the seven letters and the terminator, filling the block exactly; the
    // string must survive the move to a larger block.
    memcpy( block, "lantern", 8 );
    block = static_cast<char*>( heap.Realloc( block, 4000, 0 ) );
    EXPECT_STREQ( block, "lantern" );
    // The C heap wrapper keeps no figures of its own: sizes read as zero and there is no base
    // address.
    EXPECT_EQ( heap.GetBlockSize( block ), 0u );
    EXPECT_EQ( heap.GetFreeBytes(), 0u );
    EXPECT_EQ( heap.GetBaseAddress(), nullptr );
    heap.Free( block );
    heap.Free( nullptr );
}

TEST( KelAlloc, EntryPoints )
{
    unsigned char* zeroed = static_cast<unsigned char*>( kel_calloc( 100, 3 ) );
    ASSERT_NE( zeroed, nullptr );
    for ( int i = 0; i < 300; ++i )
        ASSERT_EQ( zeroed[i], 0 );
    kel_free( zeroed );
    // count * size wraps to a small number: must fail, not return a short block.
    EXPECT_EQ( kel_calloc( std::numeric_limits<size_t>::max() / 2 + 2, 2 ), nullptr );

    for ( size_t alignment : { 32u, 128u, 8192u } )
    {
        void* block = kel_memalign( alignment, 1000 );
        ASSERT_NE( block, nullptr );
        EXPECT_TRUE( IsAligned( block, alignment ) ) << alignment;
        // Memory from kel_memalign goes back through kel_alignedfree, not kel_free.
        kel_alignedfree( block );
    }
    // Neither 0 nor 24 is a power of two.
    EXPECT_EQ( kel_memalign( 0, 16 ), nullptr );
    EXPECT_EQ( kel_memalign( 24, 16 ), nullptr );
    void* block = kel_realloc( kel_malloc( 10 ), 20 );
    ASSERT_NE( block, nullptr );
    kel_free( block );
    kel_free( nullptr );
}

TEST( SingleThreadAllocator, RecordsTheOwningThread )
{
    SingleThreadAllocator_c allocator( new Mallocator_c );
    EXPECT_EQ( allocator.GetOwnerThreadId(), Platform_c::GetThreadId() );
    // The constructor recorded this thread as owner; the call hands ownership to whichever thread
    // makes it.
    std::thread other( [&] { allocator.TakeThreadOwnership(); } );
    other.join();
    EXPECT_NE( allocator.GetOwnerThreadId(), Platform_c::GetThreadId() );
    void* block = allocator.AllocAligned( 32, 64 );
    EXPECT_TRUE( IsAligned( block, 64 ) );
    allocator.Free( block );
}
