/*
 * Checks that resource ids stay unique and nonzero when the 32 bit counter wraps, even with two
 * threads, and that the last reference deletes its object. Tests move the global counter, so the
 * fixture saves it on construction and restores it afterwards.
 */
#include "core/container/IntrusivePtr.h"
#include "graphics/GfxResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace kel;

namespace
{
// Restores the global id counter after a test moves it.
class ResourceIdTest : public ::testing::Test
{
protected:
    void TearDown() override { g_ResourceId = m_saved; }

    u32 m_saved = g_ResourceId.load();
};
} // namespace

TEST_F( ResourceIdTest, IdsStartAtOneAndNeverNameZeroAfterAWrap )
{
    // The counter holds the next id to give out.
    g_ResourceId = 1;
    const IntrusivePtr_c<GfxResource_c> first( new GfxResource_c );
    EXPECT_EQ( first->GetId(), 1u );

    g_ResourceId = 0xFFFFFFFFu;
    const IntrusivePtr_c<GfxResource_c> last( new GfxResource_c );
    const IntrusivePtr_c<GfxResource_c> wrapped( new GfxResource_c );
    EXPECT_EQ( last->GetId(), 0xFFFFFFFFu );
    EXPECT_EQ( wrapped->GetId(), 1u ); // 0 is stepped over
    // 0 stands for no resource, which is why the wrap must skip it.
    EXPECT_EQ( GetResourceId( nullptr ), 0u );
}

TEST_F( ResourceIdTest, TwoThreadsTakeDistinctIdsAcrossTheWrap )
{
    constexpr int kPerThread = 5000;
    // Of the 10000 ids, 5001 reach 0xFFFFFFFF and the other 4999 run from 1.
    g_ResourceId = 0xFFFFFFFFu - kPerThread;
    std::vector<u32> ids[2];
    std::thread workers[2];
    for ( int t = 0; t < 2; ++t )
    {
        // t is captured by value because the loop changes it; each thread fills its own vector, so
        // no lock is needed.
        workers[t] = std::thread(
            [&ids, t]
            {
                for ( int i = 0; i < kPerThread; ++i )
                    ids[t].push_back( AllocateResourceId() );
            } );
    }
    for ( std::thread& worker : workers )
        worker.join();
    std::vector<u32> all( ids[0] );
    all.insert( all.end(), ids[1].begin(), ids[1].end() );
    std::sort( all.begin(), all.end() );
    // Sorting puts equal ids side by side and any 0 at the front.
    EXPECT_EQ( std::adjacent_find( all.begin(), all.end() ), all.end() );
    EXPECT_NE( all.front(), 0u );
}

TEST_F( ResourceIdTest, LastReleaseDeletesTheObject )
{
    struct Counted_c : GfxResource_c
    {
        explicit Counted_c( int& deletions ) : m_deletions( deletions ) {}
        // Runs through a GfxResource_c pointer, so the base destructor must be virtual.
        ~Counted_c() override { ++m_deletions; }
        int& m_deletions;
    };
    int deletions = 0;
    {
        IntrusivePtr_c<GfxResource_c> a( new Counted_c( deletions ) );
        IntrusivePtr_c<GfxResource_c> b = a;
        EXPECT_EQ( a->GetReferenceCount(), 2 );
        a = nullptr;
        EXPECT_EQ( deletions, 0 );
    }
    EXPECT_EQ( deletions, 1 );
}
