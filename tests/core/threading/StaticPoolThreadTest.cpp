/*
 * Has four threads repeatedly fill and empty their share of one static pool, marking each slot
 * with a value of their own to expose double use.
 */
#include "core/container/StaticPool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace kel;

// Threads take and give back slots at once; no slot is handed out twice and every slot
// is free again at the end.
TEST( StaticPoolThreads, ConcurrentAllocateAndFree )
{
    constexpr int kThreadCount = 4;
    constexpr int kSlotsPerThread = 64;
    // Being static, the pool is reachable from the lambda without a capture.
    static StaticPool_c<long long> pool;
    std::vector<std::thread> threads;
    for ( int t = 0; t < kThreadCount; ++t )
        threads.emplace_back(
            [t]
            {
                long long* mine[kSlotsPerThread];
                for ( int round = 0; round < 200; ++round )
                {
                    for ( int i = 0; i < kSlotsPerThread; ++i )
                    {
                        mine[i] = static_cast<long long*>( pool.Allocate( sizeof( long long ) ) );
                        ASSERT_NE( mine[i], nullptr );
                        *mine[i] = t * kSlotsPerThread + i;
                    }
                    for ( int i = 0; i < kSlotsPerThread; ++i )
                    {
                        // The marks are unique, for example 2 * 64 + 5 = 133 for thread 2, so a
                        // slot given to two holders would show the wrong number.
                        ASSERT_EQ( *mine[i], t * kSlotsPerThread + i );
                        pool.Free( mine[i] );
                    }
                }
            } );
    for ( std::thread& thread : threads )
        thread.join();
    // 4 * 64 = 256 is the most that can be out at once.
    EXPECT_EQ( pool.FreeCount(), 256 );
    EXPECT_LE( pool.HighWater(), 256 );
}
