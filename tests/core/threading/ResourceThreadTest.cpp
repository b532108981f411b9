/*
 * Uses the resource system from several threads at once: first with simultaneous requests for one
 * name, then with loads and releases racing against the collection in Update. The static counters
 * of TestResource_c tell how many loads and deletions took place, and they are compared once the
 * threads are joined.
 */
#include "core/resource/ResourceSystem.h"
#include "core/resource/TestResource.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace kel;

namespace
{

using ResourceThreadTest = ResourceTest;

TEST_F( ResourceThreadTest, ConcurrentRequestsShareOneLoad )
{
    // Makes the load slow enough for the other requests to arrive while it is still going on.
    TestResource_c::ms_loadMilliseconds = 30;
    constexpr int kThreadCount = 4;
    std::vector<IntrusivePtr_c<TestResource_c>> results( kThreadCount );
    std::vector<std::thread> threads;
    // The index is captured by value and each thread writes its own element, so the vector needs
    // no lock.
    for ( int i = 0; i < kThreadCount; ++i )
        threads.emplace_back( [&, i] { results[i] = m_system->LoadPtr<TestResource_c>( "shared", false ); } );
    for ( std::thread& thread : threads )
        thread.join();
    EXPECT_EQ( TestResource_c::ms_loadCount, 1 );
    ASSERT_TRUE( results[0] );
    for ( const IntrusivePtr_c<TestResource_c>& result : results )
        EXPECT_EQ( result, results[0] );
}

// Loaders take and drop resources while the main thread collects: every resource is freed
// exactly once, and only after its last user let go.
TEST_F( ResourceThreadTest, CollectionRacesWithReleases )
{
    constexpr int kThreadCount = 3;
    constexpr int kRounds = 400;
    std::atomic<int> running = kThreadCount;
    std::vector<std::thread> threads;
    for ( int t = 0; t < kThreadCount; ++t )
    {
        threads.emplace_back(
            [&, t]
            {
                for ( int round = 0; round < kRounds; ++round )
                {
                    // Seven names are shared with an offset per thread: in round 5 the threads ask
                    // for r5, r6 and r0, so names keep coming back while others drop them.
                    const std::string name = "r" + std::to_string( ( round + t ) % 7 );
                    IntrusivePtr_c<TestResource_c> resource =
                        m_system->LoadPtr<TestResource_c>( name.c_str(), false );
                    EXPECT_TRUE( resource );
                    if ( resource )
                    {
                        EXPECT_STREQ( resource->GetName(), name.c_str() );
                    }
                }
                --running;
            } );
    }
    while ( running > 0 )
        m_system->Update( 0.0f );
    for ( std::thread& thread : threads )
        thread.join();
    // No thread holds a reference any more, so after these passes each load must have its
    // deletion.
    m_system->Update( 0.0f );
    m_system->Update( 0.0f );
    EXPECT_EQ( TestResource_c::ms_deletedCount, TestResource_c::ms_loadCount );
}

} // namespace
