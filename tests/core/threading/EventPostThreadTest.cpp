/*
 * Posts delayed events from three threads while the main thread keeps updating the event system,
 * then checks that every number arrived exactly once. The main thread updates until all posters
 * report that they are done, joins them, and updates once more before reading the recorder.
 */
#include "core/engine/TestEngine.h"
#include "core/event/EventSystem.h"
#include "core/event/EventTestEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace kel
{
namespace
{

// Events made and posted on other threads while the main thread updates are each
// dispatched once, on the main thread.
TEST( EventPostThread, DelayedEventsFromManyThreads )
{
    constexpr int kThreadCount = 3;
    constexpr int kEventsPerThread = 300;
    TestEngine_c::Start();
    new NumberEventManager_t;
    NumberRecorder_s recorder;
    ListenForNumbers( recorder );

    std::atomic<int> finishedCount{ 0 };
    std::vector<std::thread> threads;
    for ( int t = 0; t < kThreadCount; ++t )
    {
        threads.emplace_back(
            [t, &finishedCount]
            {
                // Each thread has its own range of numbers, for example 600 to 899 for t = 2, so a
                // lost or doubled event can be told from the result.
                for ( int i = 0; i < kEventsPerThread; ++i )
                    EventSystem_c::Get()->Post( NumberEvent_c::Create( t * kEventsPerThread + i ), 0.001f );
                ++finishedCount;
            } );
    }
    while ( finishedCount < kThreadCount )
        EventSystem_c::Get()->Update( 0.01f );
    for ( std::thread& thread : threads )
        thread.join();
    // Catches events posted after the loop's last update had passed; the 0.01 step is longer than
    // their 0.001 delay.
    EventSystem_c::Get()->Update( 0.01f );

    std::vector<int> numbers = recorder.numbers;
    // The threads interleave freely, so the arrival order is not fixed; once sorted, the numbers
    // must be exactly 0 to 899.
    std::sort( numbers.begin(), numbers.end() );
    ASSERT_EQ( numbers.size(), size_t( kThreadCount * kEventsPerThread ) );
    for ( int i = 0; i < kThreadCount * kEventsPerThread; ++i )
        EXPECT_EQ( numbers[i], i );
    Engine_c::Destroy();
}

} // namespace
} // namespace kel
