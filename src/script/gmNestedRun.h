// Marks a thread that is running one of its native calls outside Sys_Execute (the first call of
// a new thread, made by another thread) while that native runs other threads at once (a string
// or file started now, a state's exit function), or a thread whose cleanup body runs at once.
// Like a thread inside Sys_Execute, such a thread must not be killed, reset or blocked from
// outside until the run returns: its interpreter state is on the native stack. Scopes nest, at
// most MAX_DEPTH deep so that scripts cannot exhaust the native stack; the innermost one is per
// operating-system thread, as machines are. A run of a compiled text's or library's top level
// (system.Compile, system.DoFile, doString) also names the thread that runs it, so that the host's
// machine callback can count that top level as part of its caller: see TopLevelCaller.
#pragma once

#include "script/gmMachine.h"

class gmNestedRun
{
public:
    static const int MAX_DEPTH = 64;

    // topLevelThreadId: for the run of a top level, where the run writes its thread's id.
    explicit gmNestedRun( gmThread* suspended, const int* topLevelThreadId = nullptr )
        : m_suspended( suspended ), m_outer( s_innermost ),
          m_depth( s_innermost != nullptr ? s_innermost->m_depth + 1 : 1 ),
          m_topLevelThreadId( topLevelThreadId )
    {
        s_innermost = this;
    }
    gmNestedRun( const gmNestedRun& ) = delete;
    gmNestedRun& operator=( const gmNestedRun& ) = delete;
    ~gmNestedRun() { s_innermost = m_outer; }

    // False, with "%s: runs nested too deep" logged on the caller, when MAX_DEPTH scopes are open.
    static bool Allowed( gmThread* caller, const char* function )
    {
        if ( s_innermost == nullptr || s_innermost->m_depth < MAX_DEPTH )
        {
            return true;
        }
        caller->LogException( "%s: runs nested too deep", function );
        return false;
    }

    // True when thread, other than the caller asking, has interpreter state on the native stack:
    // it is inside Sys_Execute or suspended under a nested run.
    static bool IsBusy( const gmThread* thread, const gmThread* caller )
    {
        if ( thread == caller )
        {
            return false;
        }
        if ( thread->IsExecuting() )
        {
            return true;
        }
        for ( const gmNestedRun* scope = s_innermost; scope != nullptr; scope = scope->m_outer )
        {
            if ( scope->m_suspended == thread )
            {
                return true;
            }
        }
        return false;
    }

    // The thread whose native is running thread's top level at once, or null.
    static const gmThread* TopLevelCaller( const gmThread* thread )
    {
        const gmNestedRun* scope = TopLevelScope( thread );
        return scope != nullptr ? scope->m_suspended : nullptr;
    }

    // Makes the run of thread's top level, while it is open, stop its caller: see CallerStops.
    static void StopTopLevelCaller( const gmThread* thread )
    {
        if ( gmNestedRun* scope = TopLevelScope( thread ) )
        {
            scope->m_callerStops = true;
        }
    }

    // Whether the native must return an exception to its caller once the run is over.
    bool CallerStops() const { return m_callerStops; }

private:
    static gmNestedRun* TopLevelScope( const gmThread* thread )
    {
        for ( gmNestedRun* scope = s_innermost; scope != nullptr; scope = scope->m_outer )
        {
            if ( scope->m_topLevelThreadId != nullptr && *scope->m_topLevelThreadId == thread->GetId() )
            {
                return scope;
            }
        }
        return nullptr;
    }

    gmThread* m_suspended;         // the thread whose native started the run
    gmNestedRun* m_outer;          // enclosing scope, or null
    int m_depth;                   // scopes open, this one included
    const int* m_topLevelThreadId; // the top level's thread id, 0 until it has one; or null
    bool m_callerStops = false;

    static inline thread_local gmNestedRun* s_innermost = nullptr;
};
