// Marks a thread that is suspended inside one of its native calls while that native runs other
// threads at once on the same native stack (a string or file started now, a new thread whose
// function is native, a state's exit function). Until the native returns, such a thread must not
// be killed, reset or blocked from outside: its interpreter state still lives on the native stack.
// Scopes nest; the innermost one is per operating-system thread, as machines are.
#pragma once

#include "gm/gmMachine.h"

class gmNestedRun
{
public:
    explicit gmNestedRun( gmThread* suspended ) : m_suspended( suspended ), m_outer( s_innermost )
    {
        s_innermost = this;
    }
    gmNestedRun( const gmNestedRun& ) = delete;
    gmNestedRun& operator=( const gmNestedRun& ) = delete;
    ~gmNestedRun() { s_innermost = m_outer; }

    // True when thread, other than the caller asking, is executing further up the native stack:
    // the machine's current thread or a thread suspended under a nested run.
    static bool IsBusy( const gmThread* thread, const gmThread* caller )
    {
        if ( thread == caller )
        {
            return false;
        }
        if ( thread == thread->GetMachine()->GetCurrentThread() )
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

    static inline thread_local gmNestedRun* s_innermost = nullptr;
};
