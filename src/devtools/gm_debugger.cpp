/*
 * Stops and resumes script threads from a hook that is called with the thread reaching a line. The
 * hook weighs the lock, a requested break, a pending step and the breakpoints in that order; a
 * break then blocks the running and sleeping threads and records for each its id, former state and
 * clock offset. run_threads plays those records back and empties the list. It leaves s_break as it
 * is, so whoever resumes the threads has to clear that flag too, as the hook does before it calls
 * run_threads.
 */
#include "devtools/gm_debugger.h"

#include "core/common/StringUtil.h"
#include "script/gmDebugHooks.h"
#include "script/gmMachine.h"
#include "script/gmThread.h"
#include "script/support/ScriptHost.h"

#include <algorithm>

namespace gm_debug
{

std::vector<BreakPoint> s_break_points;
std::vector<ThreadTmp> s_tmp_threads;
bool s_lock = false;
bool s_break = false;
bool s_enable_break = false;
int s_step = 0;
int s_view_id = -1;

namespace
{
// An invalid run group counts as clock 0 both when stopping and when resuming, so the two cancel
// out and the time stamp comes back unchanged.
gmuint GroupClock( const gmThread& thread )
{
    gmMachine* machine = thread.GetMachine();
    return machine->IsValidRunGroup( thread.GetGroup() ) ? machine->GetRunGroup( thread.GetGroup() ).m_clock : 0;
}

// Sets the break state and stops every thread of the machine.
bool Break( gmThread& thread )
{
    s_break = true;
    // The request is used up here; left set, it would break again at the next line.
    s_enable_break = false;
    thread.GetMachine()->ForEachThread( stop_threads, nullptr );
    return true;
}
} // namespace

// The thread and instruction fields are not compared, so a breakpoint stops whichever thread
// reaches its line.
bool BreakPoint::operator==( const gmThread& thread ) const
{
    const gmFunctionObject* function = current_function( thread );
    return function != nullptr && function->GetSourceId() == source && current_line( thread ) == line;
}

gmFunctionObject* current_function( const gmThread& thread )
{
    const int base = thread.GetIntBase();
    if ( base < 1 || base > thread.GetIntTop() )
        return nullptr;
    return thread.GetBottom()[base - 1].GetFunctionObjectSafe();
}

// An instruction pointer outside the function's code gives 0 instead of a meaningless offset. The
// difference stays in long long until the range test has passed, so narrowing cannot disguise a
// bad one.
int current_offset( const gmThread& thread )
{
    const gmFunctionObject* function = current_function( thread );
    const gmuint8* ip = thread.GetInstruction();
    if ( function == nullptr || ip == nullptr || function->GetByteCode() == nullptr )
        return 0;
    const long long offset = ip - function->GetByteCode();
    return offset >= 0 && offset <= function->GetByteCodeLength() ? int( offset ) : 0;
}

int current_line( const gmThread& thread )
{
    const gmFunctionObject* function = current_function( thread );
    return function != nullptr ? function->GetLine( current_offset( thread ) ) : 0;
}

std::string thread_label( const gmThread& thread )
{
    std::string label = thread.GetDebugName();
    const gmFunctionObject* function = current_function( thread );
    const char* source = nullptr;
    const char* filename = nullptr;
    if ( function != nullptr && thread.GetMachine()->GetSourceCode( function->GetSourceId(), source, filename ) &&
         filename != nullptr )
        label.append( " : " ).append( filename );
    char modes[64];
    kel::Sprintf( modes, " (rm: %X, pri: %d)", thread.GetMask() & GM_RUN_MODE_MASK, int( thread.GetPriority() ) );
    return label.append( modes );
}

bool line_callback( gmThread* thread )
{
    if ( s_lock )
        return false;
    if ( s_enable_break )
    {
        s_view_id = thread->GetId();
        return Break( *thread );
    }
    // With s_yield_call set a step takes two stages: this one lowers 2 to 1 and releases the
    // threads, and the viewed thread's next call breaks. Without it, a step at 2 breaks at once in
    // the calling thread.
    if ( s_yield_call && s_step == 2 )
    {
        s_step = 1;
        s_break = false;
        run_threads();
        return true;
    }
    // While a step waits for the viewed thread, other threads return here, before their
    // breakpoints are looked at.
    if ( s_step == 1 && thread->GetId() != s_view_id )
        return false;
    if ( s_step != 0 )
    {
        s_step = 0;
        return Break( *thread );
    }
    // Tested after the step, so that a step can still proceed while the break state is set.
    if ( s_break )
        return true;
    const auto hit = std::find_if( s_break_points.begin(), s_break_points.end(),
                                   [thread]( const BreakPoint& point ) { return point == *thread; } );
    if ( hit == s_break_points.end() )
        return false;
    s_view_id = thread->GetId();
    return Break( *thread );
}

bool stop_threads( gmThread* thread, void* )
{
    // Blocked, signalled, errored and dead threads do not run: they are left as they are.
    const gmThread::State state = thread->GetState();
    if ( state != gmThread::RUNNING && state != gmThread::SLEEPING )
        return true;
    // The offset keeps the remaining sleep across the stop. With clock 1000 and stamp 1200 it is
    // -200, wrapped as unsigned; resumed at clock 5000, the stamp becomes 5200, again 200 ahead.
    s_tmp_threads.push_back( { thread->GetId(), GroupClock( *thread ) - thread->GetTimeStamp(), state } );
    thread->GetMachine()->Sys_SwitchState( thread, gmThread::BLOCKED );
    thread->SetExternalFlag( true );
    return true;
}

// A thread that has ended or is no longer blocked is skipped, so an old record does not overwrite
// its newer state.
void run_thread( const ThreadTmp& record )
{
    gmThread* thread = tarvo::g_Pgm != nullptr ? tarvo::g_Pgm->GetThread( record.thread ) : nullptr;
    if ( thread == nullptr || thread->GetState() != gmThread::BLOCKED || !thread->GetExceptionFlag() )
        return;
    // The time stamp first: a sleeping thread is filed by it.
    thread->SetTimeStamp( GroupClock( *thread ) - record.time_offset );
    thread->GetMachine()->Sys_SwitchState( thread, record.state );
    thread->SetExternalFlag( false );
}

void run_threads()
{
    for ( const ThreadTmp& record : s_tmp_threads )
        run_thread( record );
    s_tmp_threads.clear();
}

void Lock( bool lock )
{
    s_lock = lock;
}

void find_beaklines( std::vector<int>& lines, gmuint source )
{
    for ( const BreakPoint& point : s_break_points )
        if ( point.source == source )
            lines.push_back( point.line );
}

// Only source and line identify a point, so toggling the same line while another thread is watched
// removes it.
void toggle_break_point( const BreakPoint& record )
{
    const auto found = std::find_if( s_break_points.begin(), s_break_points.end(),
                                     [&record]( const BreakPoint& point )
                                     { return point.source == record.source && point.line == record.line; } );
    if ( found != s_break_points.end() )
        s_break_points.erase( found );
    else
        s_break_points.push_back( record );
}

} // namespace gm_debug
