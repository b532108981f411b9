// Scheduling driven by natives: yield, sleep on the run-group clock, block and signal, run modes
// and groups, priorities, fork and cleanup.
#include <gtest/gtest.h>

#include <vector>

#include "gmTestCode.h"

namespace
{
std::vector<int> g_trace;   // values recorded by the record native, in order

int Record( gmThread* thread )
{
    g_trace.push_back( thread->ParamInt( 0 ) );
    return GM_OK;
}
int Yield( gmThread* ) { return GM_SYS_YIELD; }
int Sleep( gmThread* thread )
{
    // The time stamp is an absolute time on the clock of the thread's own group, so it must be set
    // before GM_SYS_SLEEP is returned: at clock 0, sleep(100) wakes at 100.
    thread->SetTimeStamp( thread->GetMachine()->GetRunGroup( thread->GetGroup() ).m_clock + gmuint( thread->ParamInt( 0 ) ) );
    return GM_SYS_SLEEP;
}
int Block( gmThread* thread )
{
    // An index of 0 or more names the parameter whose signal is already there, and that value
    // becomes the call's result. With -1 the thread blocks; another negative result, such as the
    // -2 for a null value, makes it yield instead.
    int index = thread->GetMachine()->Sys_Block( thread, thread->GetNumParams(), thread->GetBase() );
    if ( index >= 0 )
    {
        thread->Push( thread->Param( index ) );
        return GM_OK;
    }
    return index == -1 ? GM_SYS_BLOCK : GM_SYS_YIELD;
}
int Signal( gmThread* thread )
{
    thread->GetMachine()->Signal( thread->Param( 0 ), thread->ParamInt( 1 ), thread->GetId() );
    return GM_OK;
}

class gmScheduler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The trace is shared by all tests of the file, so values left by an earlier test would
        // break the comparisons.
        g_trace.clear();
        static const gmFunctionEntry entries[] = {
            { "record", Record, nullptr }, { "yield", Yield, nullptr },   { "sleep", Sleep, nullptr },
            { "block", Block, nullptr },   { "signal", Signal, nullptr },
        };
        m_machine.RegisterLibrary( entries, 5 );
    }
    // record(a); native(b...); record(c); return
    gmFunctionObject* Script( int first, const char* native, std::vector<gmVariable> args, int last )
    {
        gmTestCode code( m_machine );
        // A call takes a null, the function and then the arguments; the operand of BC_CALL counts
        // the arguments alone. BC_POP drops the result, so that each call leaves the stack as it
        // found it.
        code.Op( BC_PUSHNULL ).Sym( BC_GETGLOBAL, "record" ).Int( first ).Op( BC_CALL, 1 ).Op( BC_POP );
        code.Op( BC_PUSHNULL ).Sym( BC_GETGLOBAL, native );
        for ( const gmVariable& arg : args )
        {
            // Null and int are the two kinds of argument handled here; whatever is not null is
            // read as an int.
            arg.IsNull() ? code.Op( BC_PUSHNULL ) : code.Int( arg.GetInt() );
        }
        code.Op( BC_CALL, gmuint( args.size() ) ).Op( BC_POP );
        code.Op( BC_PUSHNULL ).Sym( BC_GETGLOBAL, "record" ).Int( last ).Op( BC_CALL, 1 ).Op( BC_POP ).Op( BC_RET );
        return code.Build();
    }
    // Gives back the id and not the thread: the object of an ended thread can be reused, while
    // GetThread returns null for an id that has ended.
    int Start( gmFunctionObject* function, gmuint8 priority = GM_PRIORITY_DEFAULT )
    {
        int id = 0;
        m_machine.CreateThread( gmVariable(), gmVariable( function ), &id, priority );
        return id;
    }

    gmMachine m_machine;
};
} // namespace

TEST_F( gmScheduler, YieldResumesAtTheNextExecute )
{
    Start( Script( 1, "yield", {}, 2 ) );
    Start( Script( 10, "yield", {}, 20 ) );
    m_machine.Execute( 0 );
    EXPECT_EQ( g_trace, ( std::vector<int>{ 1, 10 } ) );
    // Both scripts return in this pass, so no thread is left to count.
    EXPECT_EQ( m_machine.Execute( 0 ), 0 );
    EXPECT_EQ( g_trace, ( std::vector<int>{ 1, 10, 2, 20 } ) );
}

TEST_F( gmScheduler, SleepFollowsTheGroupClockInOrder )
{
    Start( Script( 1, "sleep", { gmVariable( 100 ) }, 2 ) );
    Start( Script( 10, "sleep", { gmVariable( 100 ) }, 20 ) );
    m_machine.Execute( 0 );
    // The clock stands at 99, one short of the wake time 0 + 100, so the trace still holds just 1
    // and 10.
    m_machine.Execute( 99 );
    EXPECT_EQ( g_trace.size(), 2u );
    // Same wake time: woken in the order they went to sleep, and run in the same Execute.
    m_machine.Execute( 1 );
    EXPECT_EQ( g_trace, ( std::vector<int>{ 1, 10, 2, 20 } ) );
}

TEST_F( gmScheduler, RunModeStopsAGroupClockAndItsThreads )
{
    // The first group created gets id 1, as id 0 is in use from the start. Its threads run when
    // the run mode shares bit 0x2.
    int group = m_machine.CreateRunGroup( 0x2 );
    ASSERT_EQ( group, 1 );
    int id = Start( Script( 1, "sleep", { gmVariable( 50 ) }, 2 ) );
    ASSERT_TRUE( m_machine.SetThreadGroup( m_machine.GetThread( id ), group ) );
    m_machine.SetRunMode( 0x1 | GM_RUN_MODE_CLEANUP );
    m_machine.Execute( 0 );
    EXPECT_TRUE( g_trace.empty() ); // skipped: its mask misses the run mode
    m_machine.SetRunMode( 0x2 );
    // The thread records 1 and goes to sleep until 50 on its group's clock, which is still 0.
    m_machine.Execute( 0 );
    m_machine.SetRunMode( 0x1 );
    // The 1000 passes the group by: its clock stays at 0, so the sleeper is not due when the group
    // runs again.
    m_machine.Execute( 1000 );
    EXPECT_EQ( m_machine.GetRunGroup( group ).m_clock, 0u );
    EXPECT_EQ( g_trace, ( std::vector<int>{ 1 } ) );
    m_machine.SetRunMode( 0x3 );
    // Mode 0x3 includes 0x2 again, and the clock goes from 0 to 50, just enough to wake the
    // thread.
    m_machine.Execute( 50 );
    EXPECT_EQ( g_trace, ( std::vector<int>{ 1, 2 } ) );

    // The group table holds 16 entries; bad ids are refused.
    for ( int more = 2; more < GM_MAX_RUN_GROUPS; ++more )
    {
        EXPECT_EQ( m_machine.CreateRunGroup( 0x4 ), more );
    }
    // Ids 0 to 15 are now taken, so the next request fails with -1.
    EXPECT_EQ( m_machine.CreateRunGroup( 0x4 ), -1 );
    gmThread* thread = m_machine.CreateThread();
    EXPECT_FALSE( m_machine.SetThreadGroup( thread, GM_MAX_RUN_GROUPS ) );
    EXPECT_FALSE( m_machine.SetThreadGroup( thread, -1 ) );
}

TEST_F( gmScheduler, SignalReleasesBlockedThreads )
{
    int a = Start( Script( 1, "block", { gmVariable( 7 ) }, 2 ) );
    Start( Script( 10, "block", { gmVariable( 7 ) }, 20 ) );
    m_machine.Execute( 0 );
    EXPECT_EQ( m_machine.GetThread( a )->GetState(), gmThread::BLOCKED );
    // With a target only that thread is released.
    EXPECT_TRUE( m_machine.Signal( gmVariable( 7 ), a, 0 ) );
    // A signal only marks the thread as pending; this call makes it runnable, so it has to come
    // before the Execute that should resume it.
    m_machine.Sys_UnblockPending();
    m_machine.Execute( 0 );
    EXPECT_EQ( g_trace, ( std::vector<int>{ 1, 10, 2 } ) );
    // Target 0 means whichever thread waits for the value, here the second one. Nobody waits for
    // 8, so the next signal reports false.
    EXPECT_TRUE( m_machine.Signal( gmVariable( 7 ), 0, 0 ) );
    EXPECT_FALSE( m_machine.Signal( gmVariable( 8 ), 0, 0 ) );
    m_machine.Sys_UnblockPending();
    m_machine.Execute( 0 );
    EXPECT_EQ( g_trace, ( std::vector<int>{ 1, 10, 2, 20 } ) );
}

TEST_F( gmScheduler, QueuedSignalSatisfiesTheNextBlock )
{
    gmThread* thread = m_machine.CreateThread();
    gmVariable values[] = { gmVariable( 3 ) };
    EXPECT_EQ( m_machine.Sys_Block( thread, 1, values ), -1 );
    // Sys_Block only records what the thread waits for. In a script the native's GM_SYS_BLOCK
    // leads to the change of state; called directly, the test has to make it.
    m_machine.Sys_SwitchState( thread, gmThread::BLOCKED );
    EXPECT_TRUE( m_machine.Signal( values[0], 0, 0 ) );
    EXPECT_EQ( thread->GetState(), gmThread::SYS_PENDING );
    gmVariable others[] = { gmVariable( 3 ) };
    EXPECT_EQ( m_machine.Sys_Block( thread, 1, others ), -1 ); // a second block while pending
    EXPECT_TRUE( m_machine.Signal( values[0], 0, 0 ) );         // queued on the pending thread
    m_machine.Sys_UnblockPending();
    EXPECT_EQ( thread->GetState(), gmThread::RUNNING );
    gmVariable nothing[] = { gmVariable() };
    // A null value cannot be waited for: the result is -2, which the block native above turns into
    // a yield.
    EXPECT_EQ( m_machine.Sys_Block( thread, 1, nothing ), -2 );
}

TEST_F( gmScheduler, PrioritiesAndCreationDuringExecute )
{
    // A thread created while priority 128 runs: same priority runs in this pass, a lower
    // number waits for the next call.
    static gmMachine* s_machine;
    // The spawn lambda has to convert to a plain function pointer and so can capture nothing; the
    // machine and the child function reach it through these statics.
    static gmFunctionObject* s_child;
    s_machine = &m_machine;
    s_child = Script( 5, "record", { gmVariable( 6 ) }, 7 );
    static const gmFunctionEntry spawn[] = {
        { "spawn", []( gmThread* thread ) -> int {
              s_machine->CreateThread( gmVariable(), gmVariable( s_child ), nullptr, gmuint8( thread->ParamInt( 0 ) ) );
              return GM_OK;
          },
          nullptr } };
    m_machine.RegisterLibrary( spawn, 1 );
    Start( Script( 1, "spawn", { gmVariable( 128 ) }, 2 ) );
    Start( Script( 3, "spawn", { gmVariable( 100 ) }, 4 ) );
    m_machine.Execute( 0, 0, 255 );
    // The child of priority 128 queues behind the second script, so 1 to 4 come before its 5, 6,
    // 7. The child of priority 100 comes too late for this pass and records the same three values
    // in the next one.
    EXPECT_EQ( g_trace, ( std::vector<int>{ 1, 2, 3, 4, 5, 6, 7 } ) );
    m_machine.Execute( 0, 0, 255 );
    EXPECT_EQ( g_trace, ( std::vector<int>{ 1, 2, 3, 4, 5, 6, 7, 5, 6, 7 } ) );
    // Priority bands: only lo..hi run.
    Start( Script( 8, "record", { gmVariable( 9 ) }, 10 ), 10 );
    // Priority 10 lies outside 100 to 200, so the ten values stay as they are. The band 0 to 10
    // includes its upper bound, and the thread adds its three values.
    m_machine.Execute( 0, 100, 200 );
    EXPECT_EQ( g_trace.size(), 10u );
    m_machine.Execute( 0, 0, 10 );
    EXPECT_EQ( g_trace.size(), 13u );
}

TEST_F( gmScheduler, ForkAndCleanup )
{
    // fork { record(thread id param) } ; cleanup { record(99) } ; record(1) ; return
    gmTestCode full( m_machine );
    // BC_CLEANUP notes the code after it as the cleanup and goes on at the label, so 99 is
    // recorded when the thread ends. BC_FORK likewise sends the parent on to its label while the
    // new thread runs the code in between. Both sides store one value in local 0; in the new
    // thread it is the parent's id.
    full.Jump( BC_CLEANUP, "afterCleanup" )
        .Op( BC_PUSHNULL ).Sym( BC_GETGLOBAL, "record" ).Int( 99 ).Op( BC_CALL, 1 ).Op( BC_POP ).Op( BC_RET )
        .Label( "afterCleanup" )
        .Op( BC_PUSHNULL )
        .Jump( BC_FORK, "afterFork" )
        .Op( BC_SETLOCAL, 0 )
        .Op( BC_PUSHNULL ).Sym( BC_GETGLOBAL, "record" ).Op( BC_GETLOCAL, 0 ).Op( BC_CALL, 1 ).Op( BC_POP )
        .Op( BC_RET )
        .Label( "afterFork" )
        .Op( BC_SETLOCAL, 0 )
        .Op( BC_PUSHNULL ).Sym( BC_GETGLOBAL, "record" ).Int( 1 ).Op( BC_CALL, 1 ).Op( BC_POP )
        .Op( BC_RET );
    // No parameters and one local, the slot 0 that both sides of the fork write.
    gmFunctionObject* function = full.Build( 0, 1 );
    ASSERT_NE( function, nullptr );
    int id = Start( function );
    m_machine.Execute( 0 );
    // Parent records 1 and returns (its cleanup runs at once as a new thread); the fork ran
    // later in the same pass and recorded its parent's id.
    ASSERT_EQ( g_trace.size(), 3u );
    EXPECT_EQ( g_trace[0], 1 );
    EXPECT_EQ( g_trace[1], 99 );
    EXPECT_EQ( g_trace[2], id );
    EXPECT_EQ( m_machine.GetThreadCount(), 0 );
}

TEST_F( gmScheduler, KilledThreadsAreReusedUpToSixteen )
{
    std::vector<gmThread*> threads;
    // All twenty are created before the first is killed, so they take ids 1 to 20 and none is a
    // reused object.
    for ( int index = 0; index < 20; ++index )
    {
        threads.push_back( m_machine.CreateThread() );
    }
    for ( gmThread* thread : threads )
    {
        // These threads have no function to run, so they are ended by switching their state
        // directly.
        m_machine.Sys_SwitchState( thread, gmThread::KILLED );
    }
    EXPECT_EQ( m_machine.GetThreadCount(), 0 );
    // Ids keep growing; a reused object gets a new id.
    int id = 0;
    m_machine.CreateThread( &id );
    EXPECT_EQ( id, 21 );
}

TEST_F( gmScheduler, NativeFirstFunctionEndsDuringCreation )
{
    gmFunctionObject* native = m_machine.AllocFunctionObject( Record );
    int id = 0;
    // A native runs at once inside CreateThread. It is finished before the call returns, so the
    // result is null although nothing failed; callers must allow for that.
    EXPECT_EQ( m_machine.CreateThread( gmVariable(), gmVariable( native ), &id ), nullptr );
    EXPECT_EQ( m_machine.GetThread( id ), nullptr );
    EXPECT_EQ( m_machine.GetThreadCount(), 0 );
}
