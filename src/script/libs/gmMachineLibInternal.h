// Shared by the parts of the machine library: each part registers its own entry table, and the
// argument readings they all use. A thread argument is an int id naming a live thread; a thread
// that is being killed (its cleanups and death signal still running) no longer counts as one.
#pragma once

#include "script/gmMachine.h"

void gmRegisterMachineThreadFunctions( gmMachine* machine );
// Creates the "gmState" type (first, so it takes id 7) and registers the state functions.
void gmRegisterMachineStateFunctions( gmMachine* machine );

// The live thread named by argument index, or null (unknown id or not an int).
inline gmThread* gmThreadParam( gmThread* thread, int index )
{
    const gmVariable& param = thread->Param( index );
    gmThread* found = param.IsInt() ? thread->GetMachine()->GetThread( param.GetInt() ) : nullptr;
    return found != nullptr && found->GetState() != gmThread::KILLED ? found : nullptr;
}

// The caller without arguments, otherwise the thread named by argument 0.
inline gmThread* gmOptionalThreadParam( gmThread* thread )
{
    return thread->GetNumParams() == 0 ? thread : gmThreadParam( thread, 0 );
}

// Logs "expecting param %d as %s" and returns false when argument index is not of the type.
inline bool gmCheckParamType( gmThread* thread, int index, int type, const char* typeName )
{
    if ( thread->ParamType( index ) == type )
    {
        return true;
    }
    thread->LogException( "expecting param %d as %s", index, typeName );
    return false;
}

// Logs "%s: thread %d is busy running another thread" and returns true when the thread is
// executing further up the native stack (see gmNestedRun).
bool gmRefuseBusyThread( gmThread* caller, gmThread* target, const char* function );
