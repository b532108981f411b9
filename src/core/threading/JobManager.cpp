#include "core/threading/JobManager.h"

#include "core/threading/ThreadLocalStorage.h"

#include <cstdint>
#include <cstdio>

namespace kel
{

int JobManager_c::ms_numberOfThreads = 0;

namespace
{
constexpr int kWorkerCount = 2;
constexpr Platform_c::KEL_Thread_Priority kWorkerPriority = Platform_c::KEL_THREAD_PRIORITY_ABOVE_NORMAL;
#if defined( LANTERN_SANITIZED )
constexpr u32 kWorkerStackSize = 0x100000; // sanitizer instrumentation needs far deeper stacks
#else
constexpr u32 kWorkerStackSize = 0x10000; // 64 KiB: jobs are short and shallow
#endif
constexpr TimeoutMS_t kBlockedWarningMs = 5000; // a blocked waiter warns once per slice

// Each thread's worker index: 1 or 2 on a worker, 0 elsewhere.
ThreadLocalStorage_c<int> s_workerIndex;

void BlankJobFunction( void* )
{
}
const JobManager_c::BaseJob_c kBlankJob = { nullptr, kWorkerPriority, &BlankJobFunction,
                                            nullptr, "BlankJob",      kIdleWorkerSpinNanoseconds };
} // namespace

// [SECTION] Tag

s32 JobManager_c::Tag_c::Enter()
{
    m_handshake.fetch_add( 1, std::memory_order_acq_rel );
    return m_count.fetch_add( 1, std::memory_order_acq_rel ) + 1;
}

s32 JobManager_c::Tag_c::Leave()
{
    s32 count = m_count.fetch_sub( 1, std::memory_order_acq_rel ) - 1;
    if ( count == 0 )
        StartCompletionJob();
    // Without a waiter the handshake never falls to 0 before this decrement; with one,
    // exactly the last Leave sees 0, and the waiter's semaphore was published before it
    // announced itself. The tag may be gone once the waiter is woken, so nothing touches
    // it after the signal.
    if ( m_handshake.fetch_sub( 1, std::memory_order_acq_rel ) == 0 )
        m_waiter.load( std::memory_order_relaxed )->Signal();
    return count;
}

void JobManager_c::Tag_c::StartCompletionJob()
{
    // Taken, not read: a completion set while the last job finishes runs exactly once.
    JobFunction_t function = m_completionFunction.exchange( nullptr, std::memory_order_acq_rel );
    if ( !function )
        return;
    Tag_c* parent = m_completionParent;
    JobManager_c* manager = JobManager_c::Get();
    if ( manager )
        manager->SubmitJob( m_completionPriority, function, m_completionArgument, parent, m_completionName );
    // The submission holds the parent now; drop the hold SetCompletionJob took.
    if ( parent )
        parent->Leave();
}

void JobManager_c::Tag_c::SetCompletionJob( Priority_t priority, JobFunction_t function, void* argument,
                                            Tag_c* parent, const char* name )
{
    Enter();
    m_completionPriority = priority;
    m_completionArgument = argument;
    m_completionName = name;
    m_completionParent = parent;
    // The parent is held before the function is published, so whoever takes the function
    // may release that hold.
    if ( parent )
        parent->Enter();
    m_completionFunction.store( function, std::memory_order_release );
    Leave();
}

void JobManager_c::Tag_c::WaitForCompletion()
{
    WaitFor( kWaitForever );
}

bool JobManager_c::Tag_c::WaitFor( TimeoutMS_t timeout )
{
    // Published before the waiter announces itself, so the last Leave finds it at once.
    Semaphore_c wakeUp( 0 );
    m_waiter.store( &wakeUp, std::memory_order_relaxed );
    if ( m_handshake.fetch_sub( 1, std::memory_order_acq_rel ) != 0 )
    {
        bool woken = timeout < 0 ? wakeUp.Wait( kBlockedWarningMs ) : wakeUp.WaitTimed( timeout );
        if ( !woken )
        {
            // Withdraw unless the last Leave has already claimed the wake-up.
            if ( m_handshake.fetch_add( 1, std::memory_order_acq_rel ) >= 0 )
            {
                m_waiter.store( nullptr, std::memory_order_relaxed );
                return false;
            }
            wakeUp.Wait( kBlockedWarningMs );
        }
    }
    m_waiter.store( nullptr, std::memory_order_relaxed );
    m_count.store( 0, std::memory_order_relaxed );
    m_handshake.store( 0, std::memory_order_release );
    return true;
}

// [SECTION] Manager

JobManager_c* JobManager_c::Create( int )
{
    ms_numberOfThreads = kWorkerCount;
    JobManager_c* manager = new JobManager_c;
    manager->Initialise();
    return manager;
}

bool JobManager_c::Initialise()
{
    s_workerIndex.Set( 0 );
    for ( int index = 1; index <= kWorkerCount; ++index )
    {
        char name[32];
        snprintf( name, sizeof( name ), "%sWorker%d", "JobManager", index );
        Platform_c::ThreadHandle_t thread =
            Platform_c::CreateThread( name, &WorkerThread, reinterpret_cast<void*>( intptr_t( index ) ),
                                      kWorkerStackSize, kWorkerPriority, 0 );
        if ( thread )
            m_threads.PushBack( thread );
    }
    RegisterSystem( false );
    return true;
}

bool JobManager_c::SubmitJob( Priority_t priority, JobFunction_t function, void* argument, Tag_c* tag,
                              const char* name, u64 idleSpinNanoseconds )
{
    if ( tag )
        tag->Enter();
    if ( m_stop.load( std::memory_order_acquire ) ||
         !m_queue.Put( { tag, priority, function, argument, name, idleSpinNanoseconds } ) )
    {
        if ( tag )
            tag->Leave();
        return false;
    }
    return true;
}

bool JobManager_c::SubmitBlankJob()
{
    return SubmitJob( kBlankJob.priority, kBlankJob.function, kBlankJob.argument, kBlankJob.tag,
                      kBlankJob.name );
}

int JobManager_c::GetWorkerThreadIndex()
{
    return s_workerIndex.Get();
}

void JobManager_c::LeaveTag( const BaseJob_c& job )
{
    if ( job.tag )
        job.tag->Leave();
}

void JobManager_c::DumpPendingJobs()
{
    BaseJob_c job;
    while ( m_queue.Get( job, 0 ) )
        LeaveTag( job );
}

void JobManager_c::Shutdown()
{
    m_stop.store( true, std::memory_order_release );
    // One blank job per worker wakes every worker that waits on the queue.
    for ( s32 i = 0; i < m_threads.Size(); ++i )
        m_queue.Put( kBlankJob );
    for ( Platform_c::ThreadHandle_t thread : m_threads )
        Platform_c::JoinThread( thread );
    m_threads.Clear();
    DumpPendingJobs();
}

JobManager_c::~JobManager_c()
{
    Shutdown();
}

void JobManager_c::WorkerThread( void* workerIndex )
{
    s_workerIndex.Set( int( reinterpret_cast<intptr_t>( workerIndex ) ) );
    Get()->WorkerLoop();
}

void JobManager_c::WorkerLoop()
{
    u64 idleSpin = kIdleWorkerSpinNanoseconds;
    while ( !m_stop.load( std::memory_order_acquire ) )
    {
        BaseJob_c job;
        if ( !m_queue.Get( job, kWaitForever, idleSpin ) )
            return;
        idleSpin = job.idleSpinNanoseconds;
        // A job taken after the stop counts as still queued: not run, tag left.
        if ( m_stop.load( std::memory_order_acquire ) )
        {
            LeaveTag( job );
            return;
        }
        job.function( job.argument );
        LeaveTag( job );
    }
}

} // namespace kel
