/*
 * Ends and traces collectable objects: a user type's own callbacks run first where they are set,
 * and each destructed object is then handed to the machine's FreeObject.
 */
#include "script/gmObject.h"

#include "script/gmMachine.h"

void gmUserObject::Destruct( gmMachine* machine )
{
    if ( machine->IsValidType( m_type ) )
    {
        gmUserDestructCallback destruct = machine->GetType( m_type ).m_destruct;
        if ( destruct != nullptr )
        {
            destruct( machine, this );
        }
    }
    machine->FreeObject( this );
}

bool gmUserObject::Trace( gmMachine* machine, gmGarbageCollector* collector, int workLeft, int& workDone )
{
    if ( machine->IsValidType( m_type ) )
    {
        gmUserTraceCallback trace = machine->GetType( m_type ).m_trace;
        if ( trace != nullptr )
        {
            return trace( machine, this, collector, workLeft, workDone );
        }
    }
    // Without a trace callback the object counts as one unit of work.
    ++workDone;
    return true;
}

void gmStringObject::Destruct( gmMachine* machine )
{
    // This must come before FreeObject, as the call still uses the object.
    machine->Sys_FreeUniqueString( this );
    machine->FreeObject( this );
}
