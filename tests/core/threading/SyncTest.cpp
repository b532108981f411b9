/*
 * Tests the basic threading tools: recursive lock, manual-reset event, counting semaphore,
 * thread-local slot, and the platform's threads, sleep and date. Helper threads bring about what
 * one thread cannot show, such as a lock held by someone else or a wake-up during a wait. Results
 * left in plain variables are read after the helper is joined. Timed checks measure with the
 * high-resolution timer and allow one millisecond less than the time asked for.
 */
#include "core/common/Platform.h"
#include "core/threading/CriticalSection.h"
#include "core/threading/ManualResetEvent.h"
#include "core/threading/Semaphore.h"
#include "core/threading/ThreadLocalStorage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace kel;

namespace
{
// Subtracts as integers before converting, so large tick values lose no precision. At 10000000
// ticks per second, a difference of 500000 gives 50 ms.
double ElapsedMs( u64 startTicks )
{
    return double( Platform_c::GetHiResTimerVal() - startTicks ) * 1000.0 / double( Platform_c::GetHiResTimerFreq() );
}
} // namespace

TEST( CriticalSection, RecursiveLockNeedsMatchingUnlocks )
{
    CriticalSection_c lock;
    lock.Lock();
    lock.Lock();
    // Tries from a new thread, because the owner could simply take the recursive lock again. If
    // the attempt succeeds, the same thread must unlock before it ends.
    auto tryFromOther = [&] {
        bool taken = false;
        std::thread other( [&] {
            taken = lock.TryLock();
            if ( taken )
                lock.Unlock();
        } );
        other.join();
        return taken;
    };
    EXPECT_FALSE( tryFromOther() );
    lock.Unlock();
    // One of the two locks is still held, so others stay shut out.
    EXPECT_FALSE( tryFromOther() );
    lock.Unlock();
    EXPECT_TRUE( tryFromOther() );
}

TEST( ManualResetEvent, PollAndReset )
{
    ManualResetEvent_c event( false );
    EXPECT_FALSE( event.Wait( 0 ) );
    event.Set();
    EXPECT_TRUE( event.Wait( 0 ) );
    // Succeeds a second time without another Set, since a wait does not reset the event.
    EXPECT_TRUE( event.Wait( 50 ) );
    event.Reset();
    EXPECT_FALSE( event.Wait( 0 ) );
}

TEST( ManualResetEvent, TimedWaitRunsItsFullTime )
{
    ManualResetEvent_c event( false );
    u64 start = Platform_c::GetHiResTimerVal();
    EXPECT_FALSE( event.Wait( 50 ) );
    EXPECT_GE( ElapsedMs( start ), 49.0 );
}

TEST( ManualResetEvent, WaitEndsAtSet )
{
    // Covers the endless and the timed wait. The setter acts after 20 ms, far within the 10000 ms
    // limit, so a false result means the wake-up was missed.
    for ( TimeoutMS_t timeout : { kWaitForever, TimeoutMS_t( 10000 ) } )
    {
        ManualResetEvent_c event( false );
        std::thread setter( [&] {
            Platform_c::SleepThread( 20000 );
            event.Set();
        } );
        EXPECT_TRUE( event.Wait( timeout ) ) << "timeout " << timeout;
        setter.join();
    }
}

TEST( Semaphore, TimedWaitTakesOneCountPerSignal )
{
    Semaphore_c semaphore( 0 );
    u64 start = Platform_c::GetHiResTimerVal();
    EXPECT_FALSE( semaphore.WaitTimed( 50 ) );
    EXPECT_GE( ElapsedMs( start ), 49.0 );
    EXPECT_TRUE( semaphore.Signal() );
    EXPECT_TRUE( semaphore.WaitTimed( 50 ) );
    // The one signal was used up by the wait before, so this one has to time out.
    EXPECT_FALSE( semaphore.WaitTimed( 10 ) );
}

TEST( Semaphore, AbortWakesWaiterAndStays )
{
    Semaphore_c semaphore( 0 );
    std::atomic<int> result{ -1 };
    std::thread waiter( [&] { result = semaphore.WaitTimed( kWaitForever ) ? 1 : 0; } );
    // Gives the waiter 10 ms to block. If it starts later, its wait still fails, because the abort
    // persists.
    Platform_c::SleepThread( 10000 );
    EXPECT_TRUE( semaphore.Abort() );
    waiter.join();
    EXPECT_EQ( result.load(), 0 );
    // An aborted semaphore refuses everything from here on: a second abort, a signal and a wait.
    EXPECT_FALSE( semaphore.Abort() );
    EXPECT_FALSE( semaphore.Signal() );
    EXPECT_FALSE( semaphore.Wait( 10 ) );
}

TEST( Semaphore, SlicedWaitWarnsWithRoundedSeconds )
{
    Semaphore_c semaphore( 0 );
    std::thread signaller( [&] {
        // 2.2 seconds let the 1000 ms slices at 1 and 2 seconds run out and warn, and the signal
        // then ends the third slice.
        Platform_c::SleepThread( 2200000 );
        semaphore.Signal();
    } );
    testing::internal::CaptureStdout();
    EXPECT_TRUE( semaphore.Wait( 1000 ) );
    std::string printed = testing::internal::GetCapturedStdout();
    signaller.join();
    EXPECT_EQ( printed, "Warning, blocked on semaphore for 1 seconds\n"
                        "Warning, blocked on semaphore for 2 seconds\n" );
}

// A waiter may destroy the object as soon as its wait succeeds (a semaphore on the
// waiter's stack is the job tags' pattern), so the waking side must not touch it after
// the waiter can see the wake-up. Polling waiters make that window easy to hit.
template <typename Sync_t> void DestroyRightAfterWakeUp( bool ( *wake )( Sync_t& ), bool ( *poll )( Sync_t& ) )
{
    std::atomic<Sync_t*> handOver{ nullptr };
    std::atomic<bool> done{ false };
    std::thread waker( [&] {
        while ( !done.load() )
        {
            // Taking the pointer and clearing it in one step means each object is woken once. The
            // main thread stores the next one only after its poll succeeded, so no pointer is
            // overwritten before it was taken.
            Sync_t* object = handOver.exchange( nullptr );
            if ( object )
                wake( *object );
        }
    } );
    for ( int round = 0; round < 2000; ++round )
    {
        Sync_t* object = new Sync_t( 0 );
        handOver.store( object );
        // Spins without sleeping so that the delete follows the wake-up as closely as possible,
        // perhaps while the waker is still inside its call.
        while ( !poll( *object ) )
        {
        }
        delete object;
    }
    done.store( true );
    waker.join();
}

TEST( Semaphore, WaiterMayDestroyItRightAfterSignal )
{
    DestroyRightAfterWakeUp<Semaphore_c>( []( Semaphore_c& s ) { return s.Signal(); },
                                          []( Semaphore_c& s ) { return s.WaitTimed( 0 ); } );
}

// Timed waiters time out while signals arrive in bursts: a waiter that gives up must hand
// back its place unless a Signal already counted on it, so every signal is taken exactly
// once and the count ends at zero, neither stuck below it nor holding a phantom.
TEST( Semaphore, TimedWaitersTakeEverySignalOnce )
{
    constexpr int kBurstCount = 300;
    constexpr int kSignalsPerBurst = 8;
    constexpr int kSignalCount = kBurstCount * kSignalsPerBurst;
    Semaphore_c semaphore( 0 );
    std::atomic<int> taken{ 0 };
    u64 start = Platform_c::GetHiResTimerVal();
    std::vector<std::thread> waiters;
    for ( int w = 0; w < 3; ++w )
        waiters.emplace_back( [&] {
            // The 20 second limit turns a lost signal into a failed count below instead of a test
            // that never ends.
            while ( taken.load() < kSignalCount && ElapsedMs( start ) < 20000.0 )
            {
                // The 1 ms timeout is about as long as the pause between bursts, so waiters often
                // give up just as signals arrive.
                if ( semaphore.WaitTimed( 1 ) )
                    taken.fetch_add( 1 );
            }
        } );
    for ( int burst = 0; burst < kBurstCount; ++burst )
    {
        for ( int s = 0; s < kSignalsPerBurst; ++s )
            semaphore.Signal();
        Platform_c::SleepThread( 1000 );
    }
    for ( std::thread& waiter : waiters )
        waiter.join();
    EXPECT_EQ( taken.load(), kSignalCount );
    // No count may be left over after 300 * 8 = 2400 signals. The signal and wait that follow show
    // that it is not below zero either, where a signal would be swallowed.
    EXPECT_FALSE( semaphore.WaitTimed( 0 ) );
    EXPECT_TRUE( semaphore.Signal() );
    EXPECT_TRUE( semaphore.WaitTimed( 0 ) );
}

TEST( ManualResetEvent, WaiterMayDestroyItRightAfterSet )
{
    // The comma expression ignores what Set returns and yields true, to fit the bool function type
    // of the helper.
    DestroyRightAfterWakeUp<ManualResetEvent_c>( []( ManualResetEvent_c& e ) { return e.Set(), true; },
                                                 []( ManualResetEvent_c& e ) { return e.Wait( 0 ); } );
}

TEST( ThreadLocalStorage, EachThreadSeesItsOwnValue )
{
    ThreadLocalStorage_c<int> slot;
    EXPECT_EQ( slot.Get(), 0 );
    slot.Set( 7 );
    // Starts at -1 so that the 0 expected later must have been read from the slot.
    int seenByOther = -1;
    std::thread other( [&] {
        seenByOther = slot.Get();
        slot.Set( 3 );
    } );
    other.join();
    EXPECT_EQ( seenByOther, 0 );
    EXPECT_EQ( slot.Get(), 7 );
}

TEST( Platform, ThreadStartAndJoin )
{
    std::atomic<int> ran{ 0 };
    // Captures nothing so that it can serve as a plain function; the counter arrives through the
    // void pointer.
    auto body = []( void* argument ) { static_cast<std::atomic<int>*>( argument )->fetch_add( 1 ); };
    Platform_c::ThreadHandle_t thread =
        Platform_c::CreateThread( "worker", body, &ran, 65536, Platform_c::KEL_THREAD_PRIORITY_NORMAL, 0 );
    // Without a valid handle there is nothing to join, so the test stops here.
    ASSERT_NE( thread, nullptr );
    Platform_c::JoinThread( thread );
    EXPECT_EQ( ran.load(), 1 );
}

// A thread that yields in a loop lets another one run and then goes on; a real sleep lasts
// at least its time.
TEST( Platform, SleepZeroYieldsAndSleepLastsItsTime )
{
    std::atomic<bool> ran{ false };
    std::thread other( [&] { ran = true; } );
    // Ends only when the other thread has run, so a yield that kept it from running would hang
    // here.
    while ( !ran.load() )
        Platform_c::SleepThread( 0 );
    other.join();
    const u64 start = Platform_c::GetHiResTimerVal();
    Platform_c::SleepThread( 20000 );
    EXPECT_GE( ElapsedMs( start ), 19.0 );
}

TEST( Platform, DateFieldsAreInRange )
{
    Date_s date = Platform_c::GetCurrentDate();
    EXPECT_GE( date.year, 2000 );
    EXPECT_GE( date.month, 1 );
    EXPECT_LE( date.month, 12 );
    // The current date is given in whole seconds, with this field left at zero.
    EXPECT_EQ( date.microseconds, 0u );
}
