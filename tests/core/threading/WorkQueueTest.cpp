/*
 * Checks that a queue of ints keeps its order, first on one thread and then with three producers
 * and three consumers. Items are numbered as they go in, so a value that comes out shows where it
 * came from and which one should follow. Get tells by its return value whether it filled the item,
 * and a zero timeout lets a loop empty the queue without waiting.
 */
#include "core/container/WorkQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace kel;

TEST( WorkQueue, FirstInFirstOutAndTimeout )
{
    WorkQueue_c<int> queue;
    int item = -1;
    EXPECT_FALSE( queue.Get( item, 0 ) );
    EXPECT_FALSE( queue.Get( item, 10 ) );
    // Neither failed Get wrote to the output argument, so the initial -1 is still there.
    EXPECT_EQ( item, -1 );
    for ( int i = 1; i <= 3; ++i )
        EXPECT_TRUE( queue.Put( i ) );
    EXPECT_EQ( queue.Size(), 3 );
    for ( int i = 1; i <= 3; ++i )
    {
        EXPECT_TRUE( queue.Get( item, 0 ) );
        EXPECT_EQ( item, i );
    }
    EXPECT_EQ( queue.Size(), 0 );
    EXPECT_FALSE( queue.Get( item, 0 ) );
}

// Items stay in order when the ring wraps round and when it grows while wrapped.
TEST( WorkQueue, OrderSurvivesWrappingAndGrowth )
{
    WorkQueue_c<int> queue;
    int next = 0;
    int expected = 0;
    int item = -1;
    for ( int round = 0; round < 6; ++round )
    {
        // The six rounds put 11, 18, 25, 32, 39 and 46 items and take 9 each, so the backlog goes
        // 2, 11, 27, 50, 80, 117.
        for ( int i = 0; i < 11 + round * 7; ++i )
            queue.Put( next++ );
        for ( int i = 0; i < 9; ++i )
        {
            ASSERT_TRUE( queue.Get( item, 0 ) );
            ASSERT_EQ( item, expected++ );
        }
    }
    while ( queue.Get( item, 0 ) )
        ASSERT_EQ( item, expected++ );
    EXPECT_EQ( expected, next );
}

// Every item put by any producer is taken exactly once, and each producer's items
// come out in the order it put them.
TEST( WorkQueue, ManyProducersAndConsumers )
{
    constexpr int kProducerCount = 3;
    constexpr int kConsumerCount = 3;
    constexpr int kItemsPerProducer = 2000;
    constexpr int kStop = -1;
    WorkQueue_c<int> queue;

    std::vector<std::vector<int>> taken( kConsumerCount );
    std::vector<std::thread> threads;
    // Each consumer writes to its own vector, so no lock is needed; taken is not resized
    // afterwards, which keeps the captured references valid.
    for ( int c = 0; c < kConsumerCount; ++c )
        threads.emplace_back(
            [&queue, &mine = taken[c]]
            {
                int item = 0;
                while ( queue.Get( item, kWaitForever ) && item != kStop )
                    mine.push_back( item );
            } );
    for ( int p = 0; p < kProducerCount; ++p )
        threads.emplace_back(
            [&queue, p]
            {
                for ( int i = 0; i < kItemsPerProducer; ++i )
                    queue.Put( p * kItemsPerProducer + i );
            } );
    // The producers must be done before a stop value goes in. A stop value ahead of real items
    // could end the consumers while items are still queued.
    for ( int p = 0; p < kProducerCount; ++p )
        threads[kConsumerCount + p].join();
    for ( int c = 0; c < kConsumerCount; ++c )
        queue.Put( kStop );
    for ( int c = 0; c < kConsumerCount; ++c )
        threads[c].join();

    std::vector<int> seen( kProducerCount * kItemsPerProducer, 0 );
    for ( const std::vector<int>& mine : taken )
    {
        std::vector<int> lastOfProducer( kProducerCount, -1 );
        for ( int item : mine )
        {
            ++seen[item];
            int producer = item / kItemsPerProducer;
            // Other consumers may take the items in between, so one consumer sees gaps but still
            // rising numbers. Item 4001 is item 1 of producer 2.
            EXPECT_GT( item, lastOfProducer[producer] );
            lastOfProducer[producer] = item;
        }
    }
    for ( size_t i = 0; i < seen.size(); ++i )
        ASSERT_EQ( seen[i], 1 ) << "item " << i;
    EXPECT_EQ( queue.Size(), 0 );
}
