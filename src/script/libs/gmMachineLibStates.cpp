// Per-thread state machines. A thread under stateSet keeps a "gmState" object in slot 0 of its
// stack, below its outermost call: `this` in slot 1, the state function in slot 2, its arguments
// from slot 3 (the call's base). Entering a state resets the thread and makes the state function
// its outermost call, so the thread ends when that function returns.
//
// Index:
//   [SECTION] State objects
//   [SECTION] Entering a state
//   [SECTION] Script functions and binding

#include <new>
#include <vector>

#include "script/gmNestedRun.h"
#include "script/libs/gmMachineLib.h"
#include "script/libs/gmMachineLibInternal.h"

int s_gmStateUserType = GM_INVALID_TYPE;

namespace
{
// [SECTION] State objects

struct gmStateRecord
{
    gmFunctionObject* m_previous; // the state function left last, or null
    gmFunctionObject* m_current;  // the state function entered last
    gmFunctionObject* m_exit;     // run once when the current state is left, or null
};

bool TraceState( gmMachine*, gmUserObject* object, gmGarbageCollector* collector, int, int& workDone )
{
    const gmStateRecord* record = static_cast<const gmStateRecord*>( object->m_user );
    for ( gmFunctionObject* function : { record->m_previous, record->m_current, record->m_exit } )
    {
        if ( function != nullptr )
        {
            collector->MarkObject( function );
        }
    }
    workDone += 4;
    return true;
}

void DestructState( gmMachine* machine, gmUserObject* object )
{
    machine->GetFixedSet().Free( object->m_user );
    object->m_user = nullptr;
}

// The state record in a thread's slot 0, or null.
gmStateRecord* StateOf( const gmThread* thread )
{
    if ( thread->GetIntTop() == 0 )
    {
        return nullptr;
    }
    return static_cast<gmStateRecord*>( thread->GetBottom()[0].GetUserSafe( s_gmStateUserType ) );
}

// Replaces a field, greying the function it drops while a collection cycle runs.
void SetField( gmMachine* machine, gmFunctionObject*& field, gmFunctionObject* function )
{
    if ( field != nullptr )
    {
        machine->GetGC()->WriteBarrier( field );
    }
    field = function;
}

// The `this` of a thread's current call, or null when it has none.
gmVariable CurrentThis( const gmThread* thread )
{
    int slot = thread->GetIntBase() - 2;
    return slot >= 0 && slot < thread->GetIntTop() ? thread->GetBottom()[slot] : gmVariable::s_null;
}

// [SECTION] Entering a state

enum EnterResult
{
    ENTERED,     // target holds state object, this, function and arguments
    TARGET_GONE, // the old state's exit function ended the target
    FAILED,      // its stack could not grow: the target was killed, a message logged
};

// Moves target into the state function at argument functionIndex of the caller, whose later
// arguments become the function's, with thisValue as the state's `this`. An exit function of the
// old state is taken out and run at once on a new thread (priority 128, the same `this`); then
// the change is recorded, the target reset (its user word kept, its start time its group's
// clock) and its new stack pushed.
EnterResult EnterState( gmThread* caller, gmThread* target, int functionIndex, const gmVariable& thisValue )
{
    gmMachine* machine = caller->GetMachine();
    int targetId = target->GetId();
    gmStateRecord* record = StateOf( target );
    if ( record != nullptr && record->m_exit != nullptr )
    {
        // Cleared before it runs, so an exit function that changes the target's state again
        // does not run itself once more.
        gmVariable exitFunction( record->m_exit );
        SetField( machine, record->m_exit, nullptr );
        {
            gmNestedRun nested( caller );
            gmThread* exitThread =
                machine->CreateThread( thisValue, exitFunction, nullptr, GM_PRIORITY_DEFAULT );
            if ( exitThread != nullptr )
            {
                exitThread->Sys_Execute();
            }
        }
        if ( machine->GetThread( targetId ) != target || target->GetState() == gmThread::KILLED )
        {
            return TARGET_GONE;
        }
        record = StateOf( target );
    }

    gmFunctionObject* function = caller->ParamFunction( functionIndex );
    gmVariable state;
    if ( record != nullptr )
    {
        SetField( machine, record->m_previous, record->m_current );
        record->m_current = function;
        state = target->GetBottom()[0];
    }
    else
    {
        void* memory = machine->GetFixedSet().Alloc( int( sizeof( gmStateRecord ) ) );
        gmStateRecord* created = new ( memory ) gmStateRecord{ nullptr, function, nullptr };
        state.SetUser( machine->AllocUserObject( created, s_gmStateUserType ) );
    }

    // Nothing below allocates a collectable object, so the copies need no other root.
    const gmVariable* arguments = caller->GetBase() + functionIndex;
    std::vector<gmVariable> values( arguments, arguments + ( caller->GetNumParams() - functionIndex ) );
    int user = target->GetUser();
    target->Sys_Reset( targetId );
    target->SetUser( user );
    target->SetStartTime( machine->GetRunGroup( target->GetGroup() ).m_clock );
    if ( !target->Touch( int( values.size() ) + 2 ) )
    {
        machine->Sys_SwitchState( target, gmThread::KILLED );
        caller->LogException( "stack overflow" );
        return FAILED;
    }
    target->Push( state );
    target->Push( thisValue );
    for ( const gmVariable& value : values )
    {
        target->Push( value );
    }
    return ENTERED;
}

// [SECTION] Script functions and binding

// stateSet( function, arguments ... ): the caller's current call chain ends; the call repeats
// on the new stack with the state function as the thread's outermost call, with the `this` that
// stateSet was called with.
int gmfStateSet( gmThread* thread )
{
    if ( !gmCheckParamType( thread, 0, GM_FUNCTION, "function" ) ||
         !gmNestedRun::Allowed( thread, "stateSet" ) )
    {
        return GM_EXCEPTION;
    }
    gmVariable thisValue = *thread->GetThis();
    return EnterState( thread, thread, 0, thisValue ) == ENTERED ? GM_SYS_STATE : GM_EXCEPTION;
}

// stateSetOnThread( id, function, arguments ... ): the same for another thread, with the `this`
// of its current call; its first call is made at once (a native state function runs now) and it
// becomes runnable.
int gmfStateSetOnThread( gmThread* thread )
{
    gmThread* target = gmThreadParam( thread, 0 );
    if ( target == thread )
    {
        thread->LogException( "use setstate() on own thread" );
        return GM_EXCEPTION;
    }
    if ( !gmCheckParamType( thread, 1, GM_FUNCTION, "function" ) )
    {
        return GM_EXCEPTION;
    }
    if ( target == nullptr )
    {
        return GM_OK;
    }
    if ( gmRefuseBusyThread( thread, target, "stateSetOnThread" ) ||
         !gmNestedRun::Allowed( thread, "stateSetOnThread" ) )
    {
        return GM_EXCEPTION;
    }
    int targetId = target->GetId();
    EnterResult entered = EnterState( thread, target, 1, CurrentThis( target ) );
    if ( entered != ENTERED )
    {
        return entered == FAILED ? GM_EXCEPTION : GM_OK;
    }
    gmMachine* machine = thread->GetMachine();
    machine->Sys_SwitchState( target, gmThread::RUNNING );
    int result;
    {
        gmNestedRun nested( thread );
        result = target->PushStackFrame( thread->GetNumParams() - 2 );
    }
    if ( result == gmThread::SYS_EXCEPTION && machine->GetThread( targetId ) == target )
    {
        machine->Sys_SwitchState( target, gmThread::KILLED );
    }
    return GM_OK;
}

// stateGet( [id] ) and, with user data 1, stateGetLast( [id] ).
int gmfStateGet( gmThread* thread )
{
    gmThread* target = gmOptionalThreadParam( thread );
    const gmStateRecord* record = target != nullptr ? StateOf( target ) : nullptr;
    if ( record == nullptr )
    {
        return GM_OK;
    }
    gmFunctionObject* function =
        thread->GetFunctionObject()->m_userData != 0 ? record->m_previous : record->m_current;
    if ( function != nullptr )
    {
        thread->PushFunction( function );
    }
    return GM_OK;
}

// stateSetExitFunction( function or null ).
int gmfStateSetExitFunction( gmThread* thread )
{
    if ( !thread->Param( 0 ).IsNull() && !gmCheckParamType( thread, 0, GM_FUNCTION, "function" ) )
    {
        return GM_EXCEPTION;
    }
    gmStateRecord* record = StateOf( thread );
    if ( record != nullptr )
    {
        SetField( thread->GetMachine(), record->m_exit, thread->ParamFunction( 0 ) );
    }
    return GM_OK;
}

const gmFunctionEntry s_stateLib[] = {
    { "stateSet", gmfStateSet, nullptr },
    { "stateSetOnThread", gmfStateSetOnThread, nullptr },
    { "stateGet", gmfStateGet, nullptr },
    { "stateGetLast", gmfStateGet, reinterpret_cast<const void*>( gmptr( 1 ) ) },
    { "stateSetExitFunction", gmfStateSetExitFunction, nullptr },
};
} // namespace

void gmRegisterMachineStateFunctions( gmMachine* machine )
{
    s_gmStateUserType = machine->CreateUserType( "gmState" );
    machine->RegisterUserCallbacks( s_gmStateUserType, TraceState, DestructState );
    machine->RegisterLibrary( s_stateLib, int( sizeof( s_stateLib ) / sizeof( s_stateLib[0] ) ) );
}
