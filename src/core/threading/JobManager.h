#pragma once
// Runs short functions (jobs) on two worker threads, strictly in submission order.
// A Tag_c counts the outstanding jobs of a group, lets one thread block until they have
// all finished and can start a completion job when the group empties. Every job's tag is
// left exactly once: after the job has run, or without running it when the workers have
// stopped (Shutdown) or the job was refused, so a wait on the tag never hangs.
// Idle workers and waiters spin briefly (SpinUntil) before they sleep, so a job handed
// over within a step starts, and its waiter resumes, without a kernel wake-up. How long a worker
// spins after a job is the job's own budget: the shorter idle budget by default, none for the last
// job of a burst, so that between bursts of jobs it sleeps instead of burning a core.

#include "core/common/Platform.h"
#include "core/container/Vector.h"
#include "core/container/WorkQueue.h"
#include "core/engine/EngineSystem.h"
#include "core/threading/Semaphore.h"

#include <atomic>

namespace kel
{

class JobManager_c : public TEngineSystem_c<JobManager_c>
{
public:
    typedef void ( *JobFunction_t )( void* argument );
    typedef Platform_c::KEL_Thread_Priority Priority_t; // stored with a job; order is FIFO

    // Group counter of jobs. Count and handshake change only by atomic read-modify-write.
    // Only one thread may wait on a tag at a time. Zero (idle) when constructed.
    class Tag_c
    {
    public:
        // Adds one outstanding unit; returns the new count.
        s32 Enter();
        // Removes one unit, starting the completion job when it was the last; returns the new count.
        s32 Leave();
        // The job to submit (under parent, which stays running until it has run) when the
        // tag empties; submitted at once when the tag is already idle.
        void SetCompletionJob( Priority_t priority, JobFunction_t function, void* argument, Tag_c* parent,
                               const char* name );
        // Blocks until every unit has left, then resets the tag for reuse. Warns every 5 s.
        void WaitForCompletion();
        // As WaitForCompletion, but gives up after timeout ms: false (tag untouched) when
        // the jobs are still running, true when they finished. -1 waits for ever.
        bool WaitFor( TimeoutMS_t timeout );
        bool IsRunning() const { return m_count.load( std::memory_order_acquire ) > 0; }

    private:
        void StartCompletionJob();

        std::atomic<s32> m_count{ 0 };     // outstanding units (submitted jobs plus Enter calls)
        std::atomic<s32> m_handshake{ 0 }; // raised with count, lowered by every Leave and by a waiter
        std::atomic<Semaphore_c*> m_waiter{ nullptr }; // the waiting thread's semaphore, null when none
        Tag_c* m_completionParent = nullptr;           // tag the completion job is submitted under
        Priority_t m_completionPriority = Priority_t( 0 );
        // Null when no completion job is set; published last, taken by whoever empties the tag.
        std::atomic<JobFunction_t> m_completionFunction{ nullptr };
        void* m_completionArgument = nullptr;
        const char* m_completionName = nullptr;
    };

    // One queued job.
    struct BaseJob_c
    {
        Tag_c* tag;             // left once the job is done; may be null
        Priority_t priority;    // kept for the record, does not change the order
        JobFunction_t function; // called with argument
        void* argument;
        const char* name;        // may be null
        u64 idleSpinNanoseconds; // how long the worker that ran it spins for the next job
    };

    // Starts the two workers whatever the count asked for; returns the instance.
    static JobManager_c* Create( int threadCount );
    // Starts the workers (the calling thread gets worker index 0) and hands the manager to
    // the engine, which shuts it down and deletes it; not updated per frame.
    bool Initialise();
    // Queues a job, counting it on tag when one is given. False (tag left again) when the
    // workers have stopped or the queue refuses it. The worker that runs it then spins up to
    // idleSpinNanoseconds for the next job before it sleeps: 0 when no job is due within
    // microseconds.
    bool SubmitJob( Priority_t priority, JobFunction_t function, void* argument, Tag_c* tag, const char* name,
                    u64 idleSpinNanoseconds = kIdleWorkerSpinNanoseconds );
    bool SubmitBlankJob();
    static int GetNumberOfThreads() { return ms_numberOfThreads; }
    // 1 or 2 on a worker, 0 on any other thread.
    static int GetWorkerThreadIndex();
    // Takes every queued job off the queue without running it, leaving its tag.
    void DumpPendingJobs();
    // Stops and joins the workers; jobs still queued are not run but their tags are left.
    // Must not race submissions from threads other than the workers. Safe to call twice.
    void Shutdown() override;
    ~JobManager_c() override;

    static int ms_numberOfThreads; // worker count

private:
    JobManager_c() = default;
    static void WorkerThread( void* workerIndex );
    static void LeaveTag( const BaseJob_c& job );
    void WorkerLoop();

    WorkQueue_c<BaseJob_c> m_queue;                 // jobs in submission order
    Vector_c<Platform_c::ThreadHandle_t> m_threads; // created workers; main thread only
    std::atomic<bool> m_stop{ false };              // set by Shutdown, read by workers and submitters
};

} // namespace kel
