/*
 * Runs a window's script callback to completion inside the C++ draw call and keeps the callback
 * and its this value reachable for the collector. setCallback stores the pair; draw builds a fresh
 * thread from it, executes it at once and kills it if it stopped short of returning. During a
 * collection the trace functions mark the same pair.
 */
#include "devtools/GM_Layout.h"

#include "script/gmMachine.h"
#include "script/gmNestedRun.h"
#include "script/gmThread.h"
#include "script/support/ScriptErrors.h"

namespace SIMGUI
{

namespace
{
constexpr gmuint8 kCallbackPriority = 128;

void Mark( gmGarbageCollector* collector, const gmVariable& value )
{
    if ( value.IsReference() )
        collector->MarkObject( value.GetReference() );
}
} // namespace

void GM_Layout::setCallback( gmMachine* machine, const gmVariable& self, const gmVariable& callback )
{
    m_this.set( machine, self );
    m_callback.set( machine, callback );
}

void GM_Layout::draw()
{
    gmMachine* machine = g_PMachine;
    if ( minimized || callback().m_type != GM_FUNCTION || machine == nullptr )
        return;
    gmThread* caller = machine->GetCurrentThread();
    if ( caller != nullptr && !gmNestedRun::Allowed( caller, "Layout draw" ) )
        return;
    int id = 0;
    gmThread* created = machine->CreateThread( &id, kCallbackPriority );
    // Room for the two values pushed below, this and then the function, is secured first; on
    // failure the thread is killed before it has run anything.
    if ( !created->Touch( 2 ) )
    {
        machine->Sys_SwitchState( created, gmThread::KILLED );
        machine->GetLog().LogEntry( "Layout draw: stack overflow" );
    }
    else
    {
        created->Push( self() );
        created->Push( callback() );
        const gmNestedRun nested( caller );
        int state = created->PushStackFrame( 0 );
        if ( state == gmThread::RUNNING )
            state = created->Sys_Execute();
        // The lookup by id comes first: once the callback has returned, its thread may no longer
        // be registered under this id, so its state is read after the pointers match.
        if ( machine->GetThread( id ) == created && created->GetState() != gmThread::KILLED &&
             !created->GetExceptionFlag() )
        {
            if ( state != gmThread::KILLED )
                machine->GetLog().LogEntry( "Layout draw: the callback of \"%s\" yielded, slept or blocked; "
                                            "its thread is killed\n",
                                            name.c_str() );
            machine->Sys_SwitchState( created, gmThread::KILLED );
        }
    }
    gmCheckErrors( machine, true );
}

void GM_Layout::trace( gmGarbageCollector* collector ) const
{
    Mark( collector, callback() );
    Mark( collector, self() );
}

bool gmGCTraceLayout( gmMachine*, gmUserObject* object, gmGarbageCollector* collector, int, int& workDone )
{
    if ( const GM_Layout* layout = static_cast<const GM_Layout*>( object->m_user ) )
        layout->trace( collector );
    // One layout counts as one unit of work, and true tells the collector that this object is
    // finished in a single step.
    ++workDone;
    return true;
}

} // namespace SIMGUI
