// Marks a thread that is running one of its native calls outside Sys_Execute (the first call of
// a new thread, made by another thread) while that native runs other threads at once (a string
// or file started now, a state's exit function), or a thread whose cleanup body runs at once.
// Like a thread inside Sys_Execute, such a thread must not be killed, reset or blocked from
// outside until the run returns: its interpreter state is on the native stack. Scopes nest, at
// most MAX_DEPTH deep so that scripts cannot exhaust the native stack; the innermost one is per
// operating-system thread, as machines are.
#pragma once

#include "script/gmMachine.h"

class gmNestedRun
{
public:
    static const int MAX_DEPTH = 64;

    explicit gmNestedRun( gmThread* suspended )
        : m_suspended( suspended ), m_outer( s_innermost ),
          m_depth( s_innermost != nullptr ? s_innermost->m_depth + 1 : 1 )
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

private:
    gmThread* m_suspended; // the thread whose native started the run
    gmNestedRun* m_outer;  // enclosing scope, or null
    int m_depth;           // scopes open, this one included

    static inline thread_local gmNestedRun* s_innermost = nullptr;
};
