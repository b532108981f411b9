/*
 * Checks that the current allocator is kept per thread and that one TLSF heap behind a lock holds
 * up under several threads. Both tests place their heaps in plain vectors, make a heap current
 * with an AllocatorOverride_c and then work through the static Memory_c calls, which go to
 * whatever the calling thread has chosen. Threads hand their findings back through captured
 * variables, which are compared after the join.
 */
#include "core/memory/LockingAllocator.h"
#include "core/memory/Memory.h"
#include "core/memory/Tlsf.h"
#include "core/memory/TlsfHeap.h"
#include "core/threading/ManualResetEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

using namespace kel;

TEST( MemoryThreads, OverrideChangesOnlyItsOwnThread )
{
    // 2048 words make 8192 bytes each. The vectors come first so that the storage outlives the
    // heaps built in it.
    std::vector<uint32_t> memoryA( 2048 ), memoryB( 2048 );
    TlsfHeap_c heapA( memoryA.data(), memoryA.size() * 4 );
    TlsfHeap_c heapB( memoryB.data(), memoryB.size() * 4 );
    ManualResetEvent_c otherOverridden, mainChecked;
    Allocator_c* otherBefore = nullptr;
    Allocator_c* otherInside = nullptr;
    Allocator_c* otherAfter = nullptr;
    AllocatorOverride_c useA( &heapA );
    std::thread other(
        [&]
        {
            // Read before this thread installs anything, so it would show the main thread's
            // override if that leaked across.
            otherBefore = Memory_c::GetCurrent();
            {
                AllocatorOverride_c useB( &heapB );
                otherOverridden.Set();
                // Keeps useB in scope until the main thread has looked; otherwise the override
                // could be gone before that check and the check would prove nothing.
                mainChecked.Wait( kWaitForever );
                otherInside = Memory_c::GetCurrent();
            }
            otherAfter = Memory_c::GetCurrent();
        } );
    otherOverridden.Wait( kWaitForever );
    EXPECT_EQ( Memory_c::GetCurrent(), &heapA ); // while the other thread's override is live
    mainChecked.Set();
    // The three pointers are plain variables, so they may be read only after the join.
    other.join();
    EXPECT_EQ( otherBefore, Memory_c::GetDefaultInstance() );
    EXPECT_EQ( otherInside, &heapB );
    EXPECT_EQ( otherAfter, Memory_c::GetDefaultInstance() );
    EXPECT_EQ( Memory_c::GetCurrent(), &heapA );
}

// Several threads share one locked TLSF heap through the front end while another thread
// reads the free-byte count without the lock.
TEST( MemoryThreads, LockedHeapSharedBetweenThreads )
{
    constexpr size_t kHeapBytes = 4 << 20;
    std::vector<uint32_t> memory( kHeapBytes / 4 );
    LockingAllocator_c shared( MakeTlsfHeap( memory.data(), kHeapBytes ) );
    // Taken before any worker allocates, as the value the heap must return to once every block is
    // freed.
    const u64 initialFree = shared.GetFreeBytes();
    std::atomic<bool> running{ true };
    std::atomic<int> corrupted{ 0 };

    // The seed (1 to 4) drives the random steps and is also the fill byte, so a block overwritten
    // by another worker shows a foreign value.
    auto worker = [&]( unsigned seed )
    {
        // Each worker needs its own override, since one made on the main thread does not reach it.
        AllocatorOverride_c use( &shared );
        std::mt19937 random( seed );
        struct Live_s
        {
            unsigned char* data;
            u32 size;
        };
        std::vector<Live_s> live;
        const unsigned char fill = static_cast<unsigned char>( seed );
        auto intact = [&]( const Live_s& block, u32 count )
        {
            for ( u32 i = 0; i < count; ++i )
                if ( block.data[i] != fill )
                    return false;
            return true;
        };
        for ( int step = 0; step < 1500; ++step )
        {
            u32 size = 1 + random() % 2048;
            unsigned action = random() % 10;
            // Actions 0 to 4 allocate, with 0 asking for 64-byte alignment, 5 to 7 free and 8 to 9
            // reallocate. An empty list forces an allocation, which also keeps the modulo below
            // from dividing by zero.
            if ( action < 5 || live.empty() )
            {
                void* data = action == 0 ? Memory_c::AllocAligned( size, 64 ) : Memory_c::Alloc( size );
                if ( data == nullptr )
                    continue;
                memset( data, fill, size );
                live.push_back( { static_cast<unsigned char*>( data ), size } );
            }
            else
            {
                size_t index = random() % live.size();
                Live_s& block = live[index];
                if ( action < 8 )
                {
                    // Must come before the free, after which another thread may own these bytes.
                    corrupted += !intact( block, block.size );
                    Memory_c::Free( block.data );
                    // Fills the gap with the last entry, so removal shifts nothing; order in the
                    // list does not matter.
                    block = live.back();
                    live.pop_back();
                }
                else if ( void* moved = Memory_c::Realloc( block.data, size, 0 ) )
                {
                    block.data = static_cast<unsigned char*>( moved );
                    // Only the part common to both sizes is kept: going from 300 to 100 bytes or
                    // from 100 to 300, 100 bytes are checked.
                    corrupted += !intact( block, std::min( block.size, size ) );
                    memset( block.data, fill, size );
                    block.size = size;
                }
            }
        }
        for ( const Live_s& block : live )
        {
            corrupted += !intact( block, block.size );
            Memory_c::Free( block.data );
        }
    };

    std::thread reader(
        [&]
        {
            u64 lowest = initialFree;
            while ( running.load() )
                lowest = std::min( lowest, shared.GetFreeBytes() );
            EXPECT_LE( lowest, initialFree );
        } );
    std::vector<std::thread> workers;
    for ( unsigned seed = 1; seed <= 4; ++seed )
        workers.emplace_back( worker, seed );
    for ( std::thread& thread : workers )
        thread.join();
    // Cleared only after the workers are joined, so the reader polls throughout their run.
    running = false;
    reader.join();

    EXPECT_EQ( corrupted.load(), 0 );
    EXPECT_EQ( shared.GetFreeBytes(), initialFree );
    // Walks the heap directly, past the lock, so all threads must have ended.
    EXPECT_EQ( tlsf_check_heap( memory.data() ), 0 );
}
