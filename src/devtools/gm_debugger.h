#pragma once
// The script debugger's state: breakpoints, the threads it stopped, the line hook that stops
// every thread at a breakpoint or after a step, and the calls that let them run again. Threads
// are held by id and looked up in the global script machine at each use, so a finished thread
// (or another one reusing its object) is never taken for the one recorded. Main thread only.

#include "script/gmConfig.h"

#include <string>
#include <vector>

class gmThread;
class gmFunctionObject;

namespace gm_debug
{

struct BreakPoint
{
    int thread = 0;      // id of the watched thread when it was set
    int line = 0;        // from 1
    int instruction = 0; // the thread's code offset when it was set
    gmuint source = 0;   // source id of the watched function when it was set

    // The thread's current function comes from this source and it is at this line.
    bool operator==( const gmThread& thread ) const;
};

struct ThreadTmp
{
    int thread = 0;        // id
    gmuint time_offset = 0; // group clock minus the thread's time stamp
    int state = 0;          // before it was stopped
};

extern std::vector<BreakPoint> s_break_points;
extern std::vector<ThreadTmp> s_tmp_threads;
extern bool s_lock;         // the hook does nothing while set
extern bool s_break;        // every thread is stopped at a break
extern bool s_enable_break; // break at the next line of any thread
extern int s_step;          // 0 none, 2 a step just started, 1 waiting for the viewed thread
extern int s_view_id;       // id of the thread shown as stopped

// The function value just below the thread's frame base; null when there is none.
gmFunctionObject* current_function( const gmThread& thread );
// The current function's line at the thread's instruction position; 0 when unknown.
int current_line( const gmThread& thread );
// The thread's instruction position as an offset into its current function's code.
int current_offset( const gmThread& thread );
// Debug name, " : " and the file when the machine keeps the source, then the run-mode mask's low
// 24 bits and the priority.
std::string thread_label( const gmThread& thread );

// The line hook: true when the thread is to stop at this line.
bool line_callback( gmThread* thread );
// For gmMachine::ForEachThread: records and blocks a runnable or sleeping thread.
bool stop_threads( gmThread* thread, void* context );
// Gives every recorded thread that still exists its state and remaining sleep back.
void run_threads();
// Restores one record's thread, when it still exists and is still stopped.
void run_thread( const ThreadTmp& record );
void Lock( bool lock );
// Appends the line of every breakpoint of that source, in the order they were set.
void find_beaklines( std::vector<int>& lines, gmuint source );
// Removes the first breakpoint of the record's source and line, or appends the record.
void toggle_break_point( const BreakPoint& record );

} // namespace gm_debug
