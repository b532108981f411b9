#include "core/threading/JobManager.h"
#include "core/engine/TestEngine.h"
#include "core/threading/ManualResetEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <pthread.h>
#include <thread>

using namespace kel;

namespace
{
constexpr JobManager_c::Priority_t kPriority = Platform_c::KEL_THREAD_PRIORITY_ABOVE_NORMAL;

void CountJob( void* counter )
{
    static_cast<std::atomic<int>*>( counter )->fetch_add( 1 );
}

void EmptyJob( void* )
{
}

void WaitForEventJob( void* event )
{
    static_cast<ManualResetEvent_c*>( event )->Wait( kWaitForever );
}

// Polls until the condition holds; false after about five seconds.
template <typename Condition_t> bool Eventually( Condition_t condition )
{
    for ( int tries = 0; tries < 5000; ++tries )
    {
        if ( condition() )
            return true;
        Platform_c::SleepThread( 1000 );
    }
    return false;
}

// CPU time the thread of that clock has used, in milliseconds.
double CpuMs( clockid_t clock )
{
    timespec used;
    clock_gettime( clock, &used );
    return double( used.tv_sec ) * 1000.0 + double( used.tv_nsec ) / 1000000.0;
}

class JobManagerTest : public testing::Test
{
protected:
    void SetUp() override { m_jobs = JobManager_c::Create( 1 ); }
    void TearDown() override
    {
        m_jobs->Shutdown();
        delete m_jobs;
        EXPECT_EQ( JobManager_c::Get(), nullptr );
    }

    JobManager_c* m_jobs = nullptr;
};
} // namespace

TEST_F( JobManagerTest, StartsTwoWorkersWithTheirIndexes )
{
    EXPECT_EQ( JobManager_c::Get(), m_jobs );
    EXPECT_EQ( JobManager_c::GetNumberOfThreads(), 2 );
    EXPECT_EQ( JobManager_c::GetWorkerThreadIndex(), 0 );
    int seenByOtherThread = -1;
    std::thread( [&] { seenByOtherThread = JobManager_c::GetWorkerThreadIndex(); } ).join();
    EXPECT_EQ( seenByOtherThread, 0 );

    // Each job waits until both run, so both workers must serve one.
    struct Meeting_s
    {
        std::atomic<int> arrived{ 0 };
        std::atomic<int> indexMask{ 0 };
    } meeting;
    auto meet = []( void* argument )
    {
        Meeting_s* meeting = static_cast<Meeting_s*>( argument );
        meeting->indexMask.fetch_or( 1 << JobManager_c::GetWorkerThreadIndex() );
        meeting->arrived.fetch_add( 1 );
        Eventually( [&] { return meeting->arrived.load() >= 2; } );
    };
    JobManager_c::Tag_c tag;
    EXPECT_TRUE( m_jobs->SubmitJob( kPriority, meet, &meeting, &tag, "Meet" ) );
    EXPECT_TRUE( m_jobs->SubmitJob( kPriority, meet, &meeting, &tag, "Meet" ) );
    tag.WaitForCompletion();
    EXPECT_EQ( meeting.indexMask.load(), ( 1 << 1 ) | ( 1 << 2 ) );
}

TEST_F( JobManagerTest, JobsStartInSubmissionOrder )
{
    // A gate job holds one worker, so the other serves the rest one at a time.
    ManualResetEvent_c gate( false );
    JobManager_c::Tag_c gateTag;
    m_jobs->SubmitJob( kPriority, &WaitForEventJob, &gate, &gateTag, "Gate" );

    struct Record_s
    {
        std::atomic<int> next{ 0 };
        int order[16] = {};
    } record;
    struct Entry_s
    {
        Record_s* record;
        int id;
    } entries[16];
    auto log = []( void* argument )
    {
        Entry_s* entry = static_cast<Entry_s*>( argument );
        entry->record->order[entry->record->next.fetch_add( 1 )] = entry->id;
    };
    JobManager_c::Tag_c tag;
    for ( int id = 0; id < 16; ++id )
    {
        entries[id] = { &record, id };
        m_jobs->SubmitJob( id % 2 ? kPriority : Platform_c::KEL_THREAD_PRIORITY_HIGHEST, log, &entries[id],
                           &tag, nullptr );
    }
    tag.WaitForCompletion();
    gate.Set();
    gateTag.WaitForCompletion();
    for ( int i = 0; i < 16; ++i )
        EXPECT_EQ( record.order[i], i ) << "position " << i;
}

// Spinning is bounded: once idle, both workers and a thread waiting on a tag sleep.
TEST_F( JobManagerTest, IdleWorkersAndWaitersBlock )
{
    // Each job holds its worker until both have started, so each worker reports its clock.
    struct Clocks_s
    {
        std::atomic<int> arrived{ 0 };
        clockid_t byWorker[3] = {};
    } clocks;
    auto report = []( void* argument )
    {
        Clocks_s* clocks = static_cast<Clocks_s*>( argument );
        pthread_getcpuclockid( pthread_self(), &clocks->byWorker[JobManager_c::GetWorkerThreadIndex()] );
        clocks->arrived.fetch_add( 1 );
        Eventually( [&] { return clocks->arrived.load() >= 2; } );
    };
    JobManager_c::Tag_c tag;
    m_jobs->SubmitJob( kPriority, report, &clocks, &tag, "Report" );
    m_jobs->SubmitJob( kPriority, report, &clocks, &tag, "Report" );
    tag.WaitForCompletion();

    JobManager_c::Tag_c heldTag;
    heldTag.Enter();
    std::thread waiter( [&] { heldTag.WaitForCompletion(); } );
    clockid_t waiterClock;
    pthread_getcpuclockid( waiter.native_handle(), &waiterClock );
    Platform_c::SleepThread( 50000 ); // well past the spin
    clockid_t idle[] = { clocks.byWorker[1], clocks.byWorker[2], waiterClock };
    double usedBefore[3];
    for ( int i = 0; i < 3; ++i )
        usedBefore[i] = CpuMs( idle[i] );
    Platform_c::SleepThread( 300000 );
    // A thread that kept spinning would have used most of the 300 ms.
    for ( int i = 0; i < 3; ++i )
        EXPECT_LT( CpuMs( idle[i] ) - usedBefore[i], 30.0 ) << "thread " << i;
    heldTag.Leave();
    waiter.join();
}

// The handshake without the job manager: units entered and left by hand.
TEST( JobTag, IdleWaitReturnsAndLeavesTheTagReusable )
{
    JobManager_c::Tag_c tag;
    EXPECT_FALSE( tag.IsRunning() );
    tag.WaitForCompletion();
    EXPECT_TRUE( tag.WaitFor( 0 ) );
    // Had the idle waits left the handshake off zero, the next waiter would not block.
    EXPECT_EQ( tag.Enter(), 1 );
    std::atomic<bool> finished{ false };
    std::thread waiter(
        [&]
        {
            tag.WaitForCompletion();
            finished = true;
        } );
    Platform_c::SleepThread( 20000 );
    EXPECT_FALSE( finished.load() );
    EXPECT_EQ( tag.Leave(), 0 );
    waiter.join();
    EXPECT_TRUE( finished.load() );
    EXPECT_FALSE( tag.IsRunning() );
}

TEST( JobTag, WaiterWakesOnlyAfterTheLastLeave )
{
    for ( bool waiterFirst : { true, false } )
    {
        JobManager_c::Tag_c tag;
        tag.Enter();
        tag.Enter();
        std::atomic<bool> finished{ false };
        std::thread waiter;
        auto startWaiter = [&]
        {
            waiter = std::thread(
                [&]
                {
                    tag.WaitForCompletion();
                    finished = true;
                } );
        };
        if ( waiterFirst )
        {
            startWaiter();
            Platform_c::SleepThread( 10000 );
        }
        EXPECT_EQ( tag.Leave(), 1 );
        if ( waiterFirst )
        {
            Platform_c::SleepThread( 10000 );
            EXPECT_FALSE( finished.load() ) << "woken before the last Leave";
        }
        EXPECT_EQ( tag.Leave(), 0 );
        if ( !waiterFirst )
            startWaiter();
        waiter.join();
        EXPECT_TRUE( finished.load() ) << "waiter first: " << waiterFirst;
        EXPECT_FALSE( tag.IsRunning() );
    }
}

TEST( JobTag, TimedWaitGivesUpAndKeepsTheTagRunning )
{
    JobManager_c::Tag_c tag;
    tag.Enter();
    EXPECT_FALSE( tag.WaitFor( 0 ) );
    EXPECT_FALSE( tag.WaitFor( 20 ) );
    EXPECT_TRUE( tag.IsRunning() );
    std::thread leaver(
        [&]
        {
            Platform_c::SleepThread( 20000 );
            tag.Leave();
        } );
    EXPECT_TRUE( tag.WaitFor( 5000 ) );
    leaver.join();
    EXPECT_FALSE( tag.IsRunning() );
}

// The last Leave races the waiter announcing itself, publishing its semaphore, and (for
// the polling waiter) withdrawing again. Each round must end exactly once with the work seen.
TEST( JobTag, HandshakeStress )
{
    for ( bool polling : { false, true } )
    {
        JobManager_c::Tag_c tag;
        std::atomic<int> round{ 0 };
        int work = 0; // written by the leaver before its Leave, read by the waiter after
        std::thread leaver(
            [&]
            {
                for ( int r = 1; r <= 3000; ++r )
                {
                    while ( round.load() != r )
                    {
                    }
                    for ( int spin = 0; spin < ( r * 7 ) % 200; ++spin )
                        Platform_c::MemoryBarrier();
                    work = r;
                    tag.Leave();
                }
            } );
        for ( int r = 1; r <= 3000; ++r )
        {
            tag.Enter();
            round.store( r );
            if ( polling )
            {
                while ( !tag.WaitFor( 0 ) )
                {
                }
            }
            else
                tag.WaitForCompletion();
            ASSERT_EQ( work, r ) << "polling " << polling;
            ASSERT_FALSE( tag.IsRunning() );
        }
        leaver.join();
    }
}

TEST_F( JobManagerTest, TagStressThroughTheWorkers )
{
    std::atomic<int> counter{ 0 };
    JobManager_c::Tag_c tag;
    for ( int round = 1; round <= 2000; ++round )
    {
        // Every other round's jobs let their workers sleep at once; the next round wakes them.
        const u64 idleSpin = round % 2 == 0 ? kIdleWorkerSpinNanoseconds : 0;
        m_jobs->SubmitJob( kPriority, &CountJob, &counter, &tag, nullptr, idleSpin );
        m_jobs->SubmitJob( kPriority, &CountJob, &counter, &tag, nullptr, idleSpin );
        tag.WaitForCompletion();
        ASSERT_EQ( counter.load(), 2 * round );
    }
}

TEST_F( JobManagerTest, CompletionJobRunsWhenTheTagEmpties )
{
    // Set on a running tag: started by the last Leave.
    JobManager_c::Tag_c tag;
    JobManager_c::Tag_c parent;
    std::atomic<int> completions{ 0 };
    tag.Enter();
    tag.SetCompletionJob( kPriority, &CountJob, &completions, &parent, "Completion" );
    EXPECT_TRUE( parent.IsRunning() );
    Platform_c::SleepThread( 10000 );
    EXPECT_EQ( completions.load(), 0 );
    tag.Leave();
    parent.WaitForCompletion();
    EXPECT_EQ( completions.load(), 1 );

    // Set on an idle tag: started at once.
    tag.SetCompletionJob( kPriority, &CountJob, &completions, &parent, "Completion" );
    parent.WaitForCompletion();
    EXPECT_EQ( completions.load(), 2 );

    // The parent stays running until the completion job itself has run.
    ManualResetEvent_c gate( false );
    tag.SetCompletionJob( kPriority, &WaitForEventJob, &gate, &parent, "Completion" );
    Platform_c::SleepThread( 10000 );
    EXPECT_TRUE( parent.IsRunning() );
    EXPECT_FALSE( parent.WaitFor( 0 ) );
    gate.Set();
    parent.WaitForCompletion();
    EXPECT_FALSE( tag.IsRunning() );
}

TEST_F( JobManagerTest, CompletionSetWhileTheLastJobFinishesRunsOnce )
{
    std::atomic<int> completions{ 0 };
    JobManager_c::Tag_c tag;
    JobManager_c::Tag_c parent;
    for ( int round = 1; round <= 2000; ++round )
    {
        m_jobs->SubmitJob( kPriority, &EmptyJob, nullptr, &tag, nullptr );
        tag.SetCompletionJob( kPriority, &CountJob, &completions, &parent, nullptr );
        parent.WaitForCompletion();
        tag.WaitForCompletion();
        ASSERT_EQ( completions.load(), round );
    }
}

TEST_F( JobManagerTest, ShutdownSkipsQueuedJobsButLeavesTheirTags )
{
    // Both workers run a blocker that keeps submitting probes until submission is refused,
    // which happens once the stop flag is set; the job queued behind them must not run.
    struct Blockers_s
    {
        std::atomic<int> started{ 0 };
        std::atomic<int> finished{ 0 };
        JobManager_c::Tag_c probeTag;
    } blockers;
    auto block = []( void* argument )
    {
        Blockers_s* blockers = static_cast<Blockers_s*>( argument );
        blockers->started.fetch_add( 1 );
        while (
            JobManager_c::Get()->SubmitJob( kPriority, &EmptyJob, nullptr, &blockers->probeTag, nullptr ) )
            Platform_c::SleepThread( 1000 );
        blockers->finished.fetch_add( 1 );
    };
    JobManager_c::Tag_c blockerTag;
    m_jobs->SubmitJob( kPriority, block, &blockers, &blockerTag, "Blocker" );
    m_jobs->SubmitJob( kPriority, block, &blockers, &blockerTag, "Blocker" );
    ASSERT_TRUE( Eventually( [&] { return blockers.started.load() == 2; } ) );

    std::atomic<int> queuedRuns{ 0 };
    JobManager_c::Tag_c queuedTag;
    EXPECT_TRUE( m_jobs->SubmitJob( kPriority, &CountJob, &queuedRuns, &queuedTag, "Queued" ) );
    m_jobs->Shutdown();

    EXPECT_EQ( blockers.finished.load(), 2 );
    EXPECT_EQ( queuedRuns.load(), 0 );
    EXPECT_TRUE( queuedTag.WaitFor( 5000 ) );
    EXPECT_TRUE( blockers.probeTag.WaitFor( 5000 ) );
    EXPECT_TRUE( blockerTag.WaitFor( 5000 ) );

    // Submitting after shutdown is refused and leaves the tag idle.
    EXPECT_FALSE( m_jobs->SubmitJob( kPriority, &CountJob, &queuedRuns, &queuedTag, "Late" ) );
    EXPECT_FALSE( queuedTag.IsRunning() );
    EXPECT_EQ( queuedRuns.load(), 0 );
}

TEST( JobManager, TheEngineShutsItDownAndDeletesIt )
{
    TestEngine_c::Start();
    JobManager_c* jobs = JobManager_c::Create( 1 );
    std::atomic<int> runs{ 0 };
    JobManager_c::Tag_c tag;
    jobs->SubmitJob( kPriority, &CountJob, &runs, &tag, nullptr );
    tag.WaitForCompletion();
    Engine_c::Destroy();
    EXPECT_EQ( JobManager_c::Get(), nullptr );
    EXPECT_EQ( runs.load(), 1 );
}
