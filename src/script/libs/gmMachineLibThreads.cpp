// Index:
//   [SECTION] Thread queries and times
//   [SECTION] Creating and killing threads
//   [SECTION] Priorities, run modes and run groups
//   [SECTION] Sleeping, signals and blocks
//   [SECTION] Binding
//
// A thread that is executing further up the native stack (see gmNestedRun) is never killed,
// reset or blocked from here: the call that would do so raises an exception instead, and the
// kill-all family passes over it.

#include <climits>
#include <cmath>
#include <vector>

#include "script/gmNestedRun.h"
#include "script/libs/gmBindArgs.h"
#include "script/libs/gmMachineLibInternal.h"

bool gmRefuseBusyThread( gmThread* caller, gmThread* target, const char* function )
{
    if ( !gmNestedRun::IsBusy( target, caller ) )
    {
        return false;
    }
    caller->LogException( "%s: thread %d is busy running another thread", function, target->GetId() );
    return true;
}

namespace
{
const char* const INVALID_MODE_THREAD = "Invalid Thread ID specified to threadGetMode";

bool IsBlocking( const gmThread* thread )
{
    return thread->GetState() == gmThread::BLOCKED || thread->GetState() == gmThread::SYS_PENDING;
}

// Slot 0 of a thread's stack: the `this` of its outermost call, or its state object.
gmVariable BottomSlot( const gmThread* thread )
{
    return thread->GetIntTop() > 0 ? thread->GetBottom()[0] : gmVariable::s_null;
}

// [SECTION] Thread queries and times

int gmfThreadTime( gmThread* thread )
{
    gmThread* target = gmOptionalThreadParam( thread );
    thread->PushInt( target != nullptr ? gmint( target->GetThreadTime() ) : 0 );
    return GM_OK;
}

// setThreadTime( ms ) or setThreadTime( id, ms ).
int gmfSetThreadTime( gmThread* thread )
{
    bool named = thread->GetNumParams() >= 2;
    gmThread* target = named ? gmThreadParam( thread, 0 ) : thread;
    if ( target != nullptr )
    {
        gmuint clock = thread->GetMachine()->GetRunGroup( target->GetGroup() ).m_clock;
        target->SetStartTime( clock - gmuint( thread->ParamInt( named ? 1 : 0 ) ) );
    }
    return GM_OK;
}

int gmfThreadId( gmThread* thread )
{
    thread->PushInt( thread->GetId() );
    return GM_OK;
}

int gmfThreadIsAlive( gmThread* thread )
{
    thread->PushInt( gmThreadParam( thread, 0 ) != nullptr ? 1 : 0 );
    return GM_OK;
}

struct IdCollector_s
{
    gmMachine* m_machine;
    gmTableObject* m_table; // receives index -> id
    int m_count;
};

bool CollectId( gmThread* thread, void* context )
{
    IdCollector_s* collector = static_cast<IdCollector_s*>( context );
    collector->m_table->Set( collector->m_machine, gmVariable( gmint( collector->m_count++ ) ),
                             gmVariable( gmint( thread->GetId() ) ) );
    return true;
}

int gmfThreadAllIds( gmThread* thread )
{
    IdCollector_s collector{ thread->GetMachine(), thread->PushNewTable(), 0 };
    thread->GetMachine()->ForEachThread( CollectId, &collector );
    return GM_OK;
}

int gmfThreadCount( gmThread* thread )
{
    thread->PushInt( thread->GetMachine()->GetThreadCount() );
    return GM_OK;
}

int gmfThreadThis( gmThread* thread )
{
    gmThread* target = gmOptionalThreadParam( thread );
    if ( target != nullptr )
    {
        thread->Push( BottomSlot( target ) );
    }
    return GM_OK;
}

int gmfDeathSignal( gmThread* thread )
{
    gmThread* target = gmOptionalThreadParam( thread );
    if ( target != nullptr )
    {
        thread->PushInt( target->GetDeathSignal() );
    }
    return GM_OK;
}

// [SECTION] Creating and killing threads

// thread( function, arguments ... ): a new thread at the caller's priority with the caller's
// `this`; a native function runs at once. Result: the new id.
int gmfThread( gmThread* thread )
{
    if ( !gmCheckParamType( thread, 0, GM_FUNCTION, "function" ) ||
         !gmNestedRun::Allowed( thread, "thread" ) )
    {
        return GM_EXCEPTION;
    }
    gmMachine* machine = thread->GetMachine();
    int argumentCount = thread->GetNumParams() - 1;
    int threadId = 0;
    gmThread* created = machine->CreateThread( &threadId, thread->GetPriority() );
    if ( !created->Touch( argumentCount + 2 ) )
    {
        machine->Sys_SwitchState( created, gmThread::KILLED );
        thread->LogException( "stack overflow" );
        return GM_EXCEPTION;
    }
    created->Push( *thread->GetThis() );
    for ( int index = 0; index <= argumentCount; ++index )
    {
        created->Push( thread->Param( index ) );
    }
    int result;
    {
        gmNestedRun nested( thread );
        result = created->PushStackFrame( argumentCount );
    }
    if ( result == gmThread::SYS_EXCEPTION && machine->GetThread( threadId ) == created )
    {
        machine->Sys_SwitchState( created, gmThread::KILLED );
    }
    thread->PushInt( threadId );
    return GM_OK;
}

// threadKill( [id] ): no argument or the caller's id ends the caller; 0 or null does nothing.
int gmfThreadKill( gmThread* thread )
{
    if ( thread->GetNumParams() == 0 )
    {
        return GM_SYS_KILL;
    }
    const gmVariable& id = thread->Param( 0 );
    if ( id.IsNull() )
    {
        return GM_OK;
    }
    if ( !gmCheckParamType( thread, 0, GM_INT, "int" ) )
    {
        return GM_EXCEPTION;
    }
    if ( id.GetInt() == thread->GetId() )
    {
        return GM_SYS_KILL;
    }
    gmThread* target = thread->GetMachine()->GetThread( id.GetInt() );
    if ( target == nullptr || target->GetState() == gmThread::KILLED )
    {
        return GM_OK;
    }
    if ( gmRefuseBusyThread( thread, target, "threadKill" ) )
    {
        return GM_EXCEPTION;
    }
    thread->GetMachine()->Sys_SwitchState( target, gmThread::KILLED );
    return GM_OK;
}

// Which threads the kill-all family selects (the entry's user data).
enum KillSelection
{
    KILL_ALL,
    KILL_MODE,  // mask contains every bit of the given mask
    KILL_GROUP, // run group equals the given one
};

struct KillFilter_s
{
    gmThread* m_caller;
    KillSelection m_selection;
    gmuint m_mask;          // KILL_MODE
    int m_group;            // KILL_GROUP
    gmVariable m_table;     // null, or the table slot 0 must hold
    std::vector<int> m_ids; // threads selected
};

bool SelectForKill( gmThread* thread, void* context )
{
    KillFilter_s* filter = static_cast<KillFilter_s*>( context );
    if ( thread == filter->m_caller || thread->GetState() > gmThread::BLOCKED )
    {
        return true;
    }
    if ( !filter->m_table.IsNull() )
    {
        if ( !BottomSlot( thread ).IsSame( filter->m_table ) )
        {
            return true;
        }
    }
    else if ( ( filter->m_selection == KILL_MODE &&
                ( thread->GetMask() & filter->m_mask ) != filter->m_mask ) ||
              ( filter->m_selection == KILL_GROUP && thread->GetGroup() != filter->m_group ) )
    {
        return true;
    }
    filter->m_ids.push_back( thread->GetId() );
    return true;
}

// threadKillAll( [kill self] ) or ( table, [kill self] ); threadKillMode( mask or table,
// [kill self] ); threadKillGroupMode( group or table, [kill self] ). Threads are selected
// first and killed afterwards, so cleanups run by the kills cannot disturb the walk.
int gmfThreadKillSelected( gmThread* thread )
{
    gmMachine* machine = thread->GetMachine();
    KillFilter_s filter{ thread, KillSelection( thread->GetFunctionObject()->m_userData ), 0, 0, {}, {} };
    const gmVariable& first = thread->Param( 0 );
    int killSelfIndex = 1;
    if ( first.m_type == GM_TABLE )
    {
        filter.m_table = first;
    }
    else if ( filter.m_selection == KILL_ALL )
    {
        killSelfIndex = 0;
    }
    else
    {
        filter.m_mask = gmuint( thread->ParamInt( 0 ) );
        filter.m_group = thread->ParamInt( 0 );
    }
    bool killSelf = thread->ParamInt( killSelfIndex ) != 0;
    machine->ForEachThread( SelectForKill, &filter );
    for ( int id : filter.m_ids )
    {
        gmThread* target = machine->GetThread( id );
        if ( target != nullptr && target->GetState() <= gmThread::BLOCKED &&
             !gmNestedRun::IsBusy( target, thread ) )
        {
            machine->Sys_SwitchState( target, gmThread::KILLED );
        }
    }
    if ( killSelf && ( filter.m_table.IsNull() || BottomSlot( thread ).IsSame( filter.m_table ) ) )
    {
        return GM_SYS_KILL;
    }
    return GM_OK;
}

// Blocks target on the values from outside, so nothing is written to its stack when it is
// signalled. The caller blocking itself returns the block code instead.
int BlockFromOutside( gmThread* caller, gmThread* target, int count, const gmVariable* values )
{
    gmMachine* machine = caller->GetMachine();
    if ( machine->Sys_Block( target, count, values ) != -1 )
    {
        return GM_OK;
    }
    target->SetExternalFlag( true );
    if ( target == caller )
    {
        return GM_SYS_BLOCK;
    }
    machine->Sys_SwitchState( target, gmThread::BLOCKED );
    return GM_OK;
}

// chain( id ): thread id waits for the caller's death; chain( id, id2 ): thread id2 waits for
// thread id's death.
int gmfChain( gmThread* thread )
{
    bool two = thread->GetNumParams() >= 2;
    const gmVariable& awaitedId = thread->Param( 0 );
    gmThread* awaited = thread;
    if ( two )
    {
        awaited = awaitedId.IsInt() ? thread->GetMachine()->GetThread( awaitedId.GetInt() ) : nullptr;
    }
    gmThread* waiter = gmThreadParam( thread, two ? 1 : 0 );
    if ( awaited == nullptr || waiter == nullptr )
    {
        thread->LogException( "chain passed invalid thread ids" );
        return GM_EXCEPTION;
    }
    if ( IsBlocking( waiter ) )
    {
        thread->LogException( "chain passed thread that is already blocking" );
        return GM_EXCEPTION;
    }
    if ( awaited->GetState() == gmThread::KILLED )
    {
        return GM_OK;
    }
    if ( gmRefuseBusyThread( thread, waiter, "chain" ) )
    {
        return GM_EXCEPTION;
    }
    gmVariable death( gmint( awaited->GetDeathSignal() ) );
    return BlockFromOutside( thread, waiter, 1, &death );
}

// [SECTION] Priorities, run modes and run groups

// setThreadPriority( priority ) or ( id, priority ): the old priority. The priority is an int,
// or the truncated first component of a float or vector3, taken as a byte.
int gmfSetThreadPriority( gmThread* thread )
{
    bool named = thread->GetNumParams() >= 2;
    gmThread* target = named ? gmThreadParam( thread, 0 ) : thread;
    if ( target == nullptr )
    {
        thread->LogException( "Invalid Thread ID specified to setThreadPriority" );
        return GM_EXCEPTION;
    }
    const gmVariable& value = thread->Param( named ? 1 : 0 );
    gmint priority = 0;
    if ( value.IsInt() )
    {
        priority = value.GetInt();
    }
    else if ( value.IsFloat() || value.m_type == GM_VEC3 )
    {
        priority = gmFloatToInt( value.m_value.m_float );
    }
    int old = target->GetPriority();
    thread->GetMachine()->Sys_SwitchPriority( target, gmuint8( priority & 0xff ) );
    thread->PushInt( old );
    return GM_OK;
}

int gmfGetThreadPriority( gmThread* thread )
{
    gmThread* target = gmOptionalThreadParam( thread );
    if ( target == nullptr )
    {
        thread->LogException( "Invalid Thread ID specified to getThreadPriority" );
        return GM_EXCEPTION;
    }
    thread->PushInt( target->GetPriority() );
    return GM_OK;
}

int gmfThreadGetMode( gmThread* thread )
{
    gmThread* target = gmOptionalThreadParam( thread );
    if ( target == nullptr )
    {
        thread->LogException( "%s", INVALID_MODE_THREAD );
        return GM_EXCEPTION;
    }
    thread->PushInt( gmint( target->GetMask() ) );
    return GM_OK;
}

int gmfThreadGetGroupMode( gmThread* thread )
{
    gmThread* target = gmOptionalThreadParam( thread );
    if ( target == nullptr )
    {
        thread->LogException( "%s", INVALID_MODE_THREAD );
        return GM_EXCEPTION;
    }
    thread->PushInt( target->GetGroup() );
    return GM_OK;
}

// threadSetGroupMode( group ) or ( id, group ).
int gmfThreadSetGroupMode( gmThread* thread )
{
    bool named = thread->GetNumParams() >= 2;
    gmThread* target = named ? gmThreadParam( thread, 0 ) : thread;
    if ( target == nullptr )
    {
        thread->LogException( "%s", INVALID_MODE_THREAD );
        return GM_EXCEPTION;
    }
    int group = thread->ParamInt( named ? 1 : 0 );
    if ( !thread->GetMachine()->SetThreadGroup( target, group ) )
    {
        thread->LogException( "threadSetGroupMode: invalid run group %d", group );
        return GM_EXCEPTION;
    }
    return GM_OK;
}

int gmfGetRunMode( gmThread* thread )
{
    thread->PushInt( gmint( thread->GetMachine()->GetRunMode() ) );
    return GM_OK;
}

int gmfSetRunMode( gmThread* thread )
{
    thread->GetMachine()->SetRunMode( gmuint( thread->ParamInt( 0 ) ) | GM_RUN_MODE_CLEANUP );
    return GM_OK;
}

int gmfAddRunMode( gmThread* thread )
{
    gmMachine* machine = thread->GetMachine();
    machine->SetRunMode( machine->GetRunMode() | gmuint( thread->ParamInt( 0 ) ) );
    return GM_OK;
}

// The cleanup bit stays on.
int gmfRemoveRunMode( gmThread* thread )
{
    gmMachine* machine = thread->GetMachine();
    machine->SetRunMode( machine->GetRunMode() &
                         ~( gmuint( thread->ParamInt( 0 ) ) & ~GM_RUN_MODE_CLEANUP ) );
    return GM_OK;
}

int gmfCreateRunGroup( gmThread* thread )
{
    int group = thread->GetMachine()->CreateRunGroup( gmuint( thread->ParamInt( 0 ) ) );
    if ( group < 0 )
    {
        thread->LogException( "CreateRunGroup: all %d run groups are in use", GM_MAX_RUN_GROUPS );
        return GM_EXCEPTION;
    }
    thread->PushInt( group );
    return GM_OK;
}

// [SECTION] Sleeping, signals and blocks

int gmfYield( gmThread* )
{
    return GM_SYS_YIELD;
}

int gmfExit( gmThread* )
{
    return GM_SYS_KILL;
}

// Milliseconds of a sleep argument: int seconds, or float seconds rounded down; other types,
// negative durations and NaN give 0, and durations are capped at INT_MAX milliseconds.
gmint SleepMilliseconds( const gmVariable& seconds )
{
    double milliseconds = 0.0;
    if ( seconds.IsInt() )
    {
        milliseconds = double( seconds.GetInt() ) * 1000.0;
    }
    else if ( seconds.IsFloat() )
    {
        milliseconds = std::floor( double( seconds.GetFloat() * 1000.0f ) );
    }
    if ( !( milliseconds > 0.0 ) )
    {
        return 0;
    }
    return milliseconds < double( INT_MAX ) ? gmDoubleToInt( milliseconds ) : INT_MAX;
}

int gmfSleep( gmThread* thread )
{
    gmuint clock = thread->GetMachine()->GetRunGroup( thread->GetGroup() ).m_clock;
    thread->SetTimeStamp( clock + gmuint( SleepMilliseconds( thread->Param( 0 ) ) ) );
    return GM_SYS_SLEEP;
}

// signal( value, [id] ): to every thread blocked on the value, or only to thread id.
int gmfSignal( gmThread* thread )
{
    const gmVariable& target = thread->Param( 1 );
    thread->GetMachine()->Signal( thread->Param( 0 ), target.IsInt() ? target.GetInt() : 0, thread->GetId() );
    return GM_OK;
}

// block( values ... ): a queued signal that matches returns at once; otherwise the caller
// blocks and the value that gets signalled becomes the result.
int gmfBlock( gmThread* thread )
{
    gmMachine* machine = thread->GetMachine();
    int count = thread->GetNumParams();
    if ( count == 0 )
    {
        machine->Sys_RemoveSignals( thread );
        return GM_OK;
    }
    int matched = machine->Sys_Block( thread, count, thread->GetBase() );
    if ( matched >= 0 )
    {
        thread->Push( thread->Param( matched ) );
        return GM_OK;
    }
    return matched == -1 ? GM_SYS_BLOCK : GM_SYS_YIELD;
}

// blockThread( id, values ... ).
int gmfBlockThread( gmThread* thread )
{
    gmThread* target = gmThreadParam( thread, 0 );
    if ( target == nullptr )
    {
        thread->LogException( "Invalid Thread specified to blockThread" );
        return GM_OK;
    }
    if ( IsBlocking( target ) )
    {
        thread->LogException( "blockThread: Thread is already blocking internally" );
        return GM_EXCEPTION;
    }
    if ( gmRefuseBusyThread( thread, target, "blockThread" ) )
    {
        return GM_EXCEPTION;
    }
    return BlockFromOutside( thread, target, thread->GetNumParams() - 1, thread->GetBase() + 1 );
}

// [SECTION] Binding

const void* Selection( KillSelection selection )
{
    return reinterpret_cast<const void*>( gmptr( selection ) );
}

const gmFunctionEntry s_threadLib[] = {
    { "threadTime", gmfThreadTime, nullptr },
    { "setThreadTime", gmfSetThreadTime, nullptr },
    { "threadId", gmfThreadId, nullptr },
    { "threadIsAlive", gmfThreadIsAlive, nullptr },
    { "threadAllIds", gmfThreadAllIds, nullptr },
    { "threadCount", gmfThreadCount, nullptr },
    { "threadKill", gmfThreadKill, nullptr },
    { "threadThis", gmfThreadThis, nullptr },
    { "threadKillAll", gmfThreadKillSelected, Selection( KILL_ALL ) },
    { "threadKillMode", gmfThreadKillSelected, Selection( KILL_MODE ) },
    { "threadKillGroupMode", gmfThreadKillSelected, Selection( KILL_GROUP ) },
    { "thread", gmfThread, nullptr },
    { "chain", gmfChain, nullptr },
    { "setThreadPriority", gmfSetThreadPriority, nullptr },
    { "getThreadPriority", gmfGetThreadPriority, nullptr },
    { "threadGetMode", gmfThreadGetMode, nullptr },
    { "threadGetGroupMode", gmfThreadGetGroupMode, nullptr },
    { "threadSetGroupMode", gmfThreadSetGroupMode, nullptr },
    { "GetRunMode", gmfGetRunMode, nullptr },
    { "SetRunMode", gmfSetRunMode, nullptr },
    { "AddRunMode", gmfAddRunMode, nullptr },
    { "RemoveRunMode", gmfRemoveRunMode, nullptr },
    { "CreateRunGroup", gmfCreateRunGroup, nullptr },
    { "deathSignal", gmfDeathSignal, nullptr },
    { "yield", gmfYield, nullptr },
    { "exit", gmfExit, nullptr },
    { "sleep", gmfSleep, nullptr },
    { "signal", gmfSignal, nullptr },
    { "block", gmfBlock, nullptr },
    { "blockThread", gmfBlockThread, nullptr },
};
} // namespace

void gmRegisterMachineThreadFunctions( gmMachine* machine )
{
    machine->RegisterLibrary( s_threadLib, int( sizeof( s_threadLib ) / sizeof( s_threadLib[0] ) ) );
}
