// Script thread: stack management, the native interface, calls and returns, fork and cleanup,
// reset. The interpreter loop is in gmThreadExecute.cpp, the call-stack log in gmThreadLog.cpp.

#include "script/gmThread.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "script/gmDebugHooks.h"
#include "script/gmMachine.h"
#include "script/gmNestedRun.h"
#include "script/gmSysAlloc.h"

namespace
{
// The slots are raw memory: no constructor runs and nothing is cleared, so a slot must be written
// before it is read. The block is released with std::free.
gmVariable* AllocStack( int slots )
{
    return static_cast<gmVariable*>( gmSysAlloc( sizeof( gmVariable ) * size_t( slots ) ) );
}
} // namespace

bool gm_debug::s_yield_call = false;

gmThread::gmThread( gmMachine* machine, int initialSlots )
    : m_machine( machine ), m_stack( AllocStack( initialSlots ) ), m_size( initialSlots )
{
}

gmThread::~gmThread()
{
    // Gives back frames, blocks and signals while the machine is still reachable. It may also
    // replace m_stack, so the stack is freed only afterwards.
    Sys_Reset( 0 );
    std::free( m_stack );
}

// [SECTION] Native function interface

gmint gmThread::ParamInt( int index, gmint fallback ) const
{
    const gmVariable& value = Param( index );
    // A float is not converted and gives the fallback, whereas ParamFloat accepts an integer and
    // widens it.
    return value.m_type == GM_INT ? value.m_value.m_int : fallback;
}

gmfloat gmThread::ParamFloat( int index, gmfloat fallback ) const
{
    const gmVariable& value = Param( index );
    if ( value.m_type == GM_FLOAT )
    {
        return value.m_value.m_float;
    }
    return value.m_type == GM_INT ? gmfloat( value.m_value.m_int ) : fallback;
}

const char* gmThread::ParamString( int index, const char* fallback ) const
{
    const gmVariable& value = Param( index );
    return value.m_type == GM_STRING ? value.GetCString() : fallback;
}

void gmThread::PushNewString( const char* text, int length )
{
    PushString( m_machine->AllocStringObject( text, length ) );
}

gmTableObject* gmThread::PushNewTable()
{
    gmTableObject* table = m_machine->AllocTableObject();
    // Unless the native pushes something after it, this table becomes the call's result, because
    // EndNativeCall takes the top slot.
    PushTable( table );
    return table;
}

void gmThread::PushUser( gmUserObject* object )
{
    gmVariable value;
    value.SetUser( object );
    Push( value );
}

void gmThread::PushNewUser( void* user, int type ) { PushUser( m_machine->AllocUserObject( user, type ) ); }

// Makes room for this many slots above m_top, plus the spare ones. False means the stack limit was
// reached, while failed memory throws std::bad_alloc. Growing moves the stack, so pointers and
// references to slots do not survive a call.
bool gmThread::Touch( int slots )
{
    return m_top + slots + GM_STACK_SPARE_SLOTS < m_size || Grow( slots );
}

bool gmThread::Grow( int slots )
{
    // Refusing huge requests here keeps the integer sums below from overflowing.
    if ( slots > GM_MAX_STACK_BYTES / int( sizeof( gmVariable ) ) )
    {
        return false;
    }
    int size = m_size;
    while ( size <= m_top + slots + GM_STACK_SPARE_SLOTS )
    {
        // The limit is tested on the size before each step, so the last step may end above it.
        if ( size * int( sizeof( gmVariable ) ) > GM_MAX_STACK_BYTES )
        {
            return false;
        }
        // Small stacks double, larger ones grow by a fixed amount plus the request: 128 becomes
        // 256, but 256 with 10 slots wanted becomes 256 + 10 + 518 = 784.
        size = size * 2 <= 511 ? size * 2 : size + slots + 518;
    }
    gmVariable* stack = AllocStack( size );
    // Only slots below m_top hold live values. The old stack is released after the copy, so a
    // failed allocation leaves the thread unchanged.
    std::memcpy( static_cast<void*>( stack ), m_stack, sizeof( gmVariable ) * size_t( m_top ) );
    std::free( m_stack );
    m_stack = stack;
    m_size = size;
    return true;
}

void gmThread::LogException( const char* format, ... )
{
    char text[GM_LOG_ENTRY_CHARS];
    va_list args;
    va_start( args, format );
    vsnprintf( text, sizeof( text ), format, args );
    va_end( args );
    // The finished text is passed as an argument, so percent signs in it are not read as formats
    // again. Text longer than the buffer is cut off.
    m_machine->GetLog().LogEntry( "%s", text );
}

gmuint gmThread::GetThreadTime() const { return m_machine->GetRunGroup( m_group ).m_clock - m_startTime; }

// [SECTION] Calls and returns

int gmThread::PushStackFrame( int numParams, const gmuint8** ip, const gmuint8** cp )
{
    // RUNNING covers two cases: a script function was entered and m_instruction is its first
    // instruction, or a native finished and m_instruction is the resume address passed in.
    int result = Call( numParams, ip != nullptr ? *ip : nullptr, nullptr );
    if ( result == RUNNING && ip != nullptr )
    {
        *ip = m_instruction;
        // After a native call m_base is the caller's again, so this yields the caller's byte code;
        // after a script call it yields the callee's.
        if ( cp != nullptr )
        {
            *cp = m_stack[m_base - 1].GetFunctionObjectSafe()->GetByteCode();
        }
    }
    return result;
}

// Expects the this value, the function and then the parameters on top of the stack, at callBase -
// 2, callBase - 1 and callBase upward. A script function gets a frame and is left for the
// interpreter to run; a native runs here to its end without a frame.
int gmThread::Call( int numParams, const gmuint8* resume, gmVariable* returnValue )
{
    for ( ;; )
    {
        int callBase = m_top - numParams;
        // The this value and the function need two slots below the parameters.
        if ( callBase < 2 || numParams < 0 )
        {
            LogException( "stack underflow" );
            return SYS_EXCEPTION;
        }
        // Only the call at the bottom of the stack has this base, so it is taken as the start of
        // the thread.
        if ( callBase == 2 )
        {
            m_base = 2;
            if ( gmMachine::s_machineCallback != nullptr )
            {
                gmMachine::s_machineCallback( m_machine, MC_THREAD_CREATE, this );
            }
        }
        const gmVariable& functionSlot = m_stack[callBase - 1];
        if ( functionSlot.m_type != GM_FUNCTION )
        {
            char text[256];
            LogException( "ERROR: Attempt to call non function type (%s).",
                          functionSlot.AsStringWithType( m_machine, text, sizeof( text ) ) );
            return SYS_EXCEPTION;
        }
        // Taken out of the slot before Touch, which may move the stack and leave functionSlot
        // pointing into freed memory.
        gmFunctionObject* function = static_cast<gmFunctionObject*>( functionSlot.GetReference() );

        if ( !function->IsNative() )
        {
            if ( function->GetByteCode() == nullptr )
            {
                LogException( "ERROR: Attempt to call function without code." );
                return SYS_EXCEPTION;
            }
            int numParamsLocals = function->GetNumParamsLocals();
            if ( !Touch( function->GetMaxStackSize() + numParamsLocals - numParams ) )
            {
                LogException( "stack overflow" );
                return SYS_EXCEPTION;
            }
            // Surplus arguments would otherwise show up as initial values of locals. With 2
            // parameters and 1 local, a call with 3 arguments clears slot callBase + 2, and a call
            // with 1 argument clears callBase + 1 and callBase + 2.
            int from = numParams > function->GetNumParams() ? callBase + function->GetNumParams() : m_top;
            for ( int slot = from; slot < callBase + numParamsLocals; ++slot )
            {
                m_stack[slot].Nullify();
            }
            // Allocated before m_frame and m_top change, so a std::bad_alloc thrown here leaves
            // the thread in its caller's frame.
            gmStackFrame* frame = m_machine->AllocFrame();
            frame->m_prev = m_frame;
            frame->m_returnAddress = m_frame != nullptr ? resume : nullptr;
            frame->m_returnDispatchBias = 0;
            frame->m_returnBase = m_base;
            frame->m_cleanup = nullptr;
            frame->m_dropResult = false;
            m_frame = frame;
            m_base = callBase;
            m_top = callBase + numParamsLocals;
            m_instruction = function->GetByteCode();
            return RUNNING;
        }

        int callerBase = m_base;
        // Compared with the top after the call to tell whether the native pushed a result.
        int topBefore = m_top;
        m_base = callBase;
        m_numParameters = gmuint16( numParams );
        int code = function->GetNative()( this );
        if ( code == GM_SYS_STATE )
        {
            // The loop now makes another call in place of this one. If the native left m_top
            // alone, one parameter fewer moves callBase up a slot, so the first argument becomes
            // the function and the rest its parameters. The caller's base is restored because the
            // next round saves it as the base to return to.
            m_base = callerBase;
            numParams -= 1;
            continue;
        }
        return EndNativeCall( code, callBase, callerBase, topBefore, resume, returnValue );
    }
}

// Works with slot indices rather than pointers, since the native may have made the stack grow and
// move.
int gmThread::EndNativeCall( int code, int callBase, int callerBase, int topBefore, const gmuint8* resume,
                             gmVariable* returnValue )
{
    if ( code != GM_OK )
    {
        gm_debug::s_yield_call = true;
    }
    // The native ended its own thread, so there is no caller left to hand a result to.
    if ( m_state == KILLED )
    {
        return KILLED;
    }
    // The result replaces the this value, and the function and parameters are dropped. With
    // callBase 10 and two arguments, topBefore is 12; a pushed value in slot 12 is copied to slot
    // 8 and m_top becomes 9. Without a push the result is null.
    gmVariable::Copy( m_stack + callBase - 2, m_top > topBefore ? m_stack + m_top - 1 : &gmVariable::s_null );
    m_top = callBase - 1;
    m_base = callerBase;
    // Stored before any change of state, so that a blocked or sleeping thread has its place to
    // continue from.
    m_instruction = resume;

    switch ( code )
    {
    case GM_OK:
        // Without a script frame the native was the thread's own function, and the thread ends
        // with it.
        if ( m_frame == nullptr )
        {
            Finish( returnValue );
            return KILLED;
        }
        return RUNNING;
    case GM_SYS_YIELD:
        m_machine->Sys_RemoveSignals( this );
        return SYS_YIELD;
    case GM_SYS_BLOCK:
        m_machine->Sys_SwitchState( this, BLOCKED );
        return BLOCKED;
    case GM_SYS_SLEEP:
        m_machine->Sys_SwitchState( this, SLEEPING );
        return SLEEPING;
    case GM_SYS_KILL:
        Finish( returnValue );
        return KILLED;
    default:
        return SYS_EXCEPTION;
    }
}

void gmThread::Finish( gmVariable* returnValue )
{
    // The result is read before the thread is switched to KILLED; an empty stack gives null.
    if ( returnValue != nullptr )
    {
        *returnValue = m_top > 0 ? m_stack[m_top - 1] : gmVariable::s_null;
    }
    m_machine->Sys_SwitchState( this, KILLED );
}

int gmThread::Sys_PopStackFrame( const gmuint8*& ip, const gmuint8*& cp, gmVariable* returnValue )
{
    gmStackFrame* frame = m_frame;
    if ( frame == nullptr )
    {
        LogException( "stack underflow" );
        return SYS_EXCEPTION;
    }
    // Runs while the frame's slots are still in place, because the cleanup thread starts from a
    // copy of them.
    if ( frame->m_cleanup != nullptr )
    {
        ExecuteFrameCleanup( frame );
    }
    // The outermost frame stays linked here; Sys_Reset gives it back.
    if ( frame->m_prev == nullptr )
    {
        Finish( returnValue );
        return KILLED;
    }
    m_stack[m_base - 2] = m_stack[m_top - 1];
    // With m_base 10 the result lands in slot 8, and m_top becomes 9, or 8 when the result is
    // dropped. This must be worked out before m_base returns to the caller's value.
    m_top = m_base - ( frame->m_dropResult ? 2 : 1 );
    m_base = frame->m_returnBase;
    ip = frame->m_returnAddress;
    m_frame = frame->m_prev;
    m_machine->FreeFrame( frame );
    // The slot below the restored base holds the caller's function, whose byte code the
    // interpreter continues in.
    cp = static_cast<gmFunctionObject*>( m_stack[m_base - 1].GetReference() )->GetByteCode();
    return RUNNING;
}

int gmThread::RaiseOutOfMemory()
{
    LogException( "out of memory" );
    return RaiseException( m_instruction );
}

int gmThread::RaiseException( const gmuint8* ip )
{
    // Set first, so the callback finds the thread at the place of the exception. The thread ends
    // up BLOCKED, not KILLED, with its frames and stack kept.
    m_instruction = ip;
    if ( gmMachine::s_machineCallback != nullptr )
    {
        gmMachine::s_machineCallback( m_machine, MC_THREAD_EXCEPTION, this );
    }
    m_machine->Sys_SwitchState( this, BLOCKED );
    m_external = 1;
    m_machine->m_lastExceptionThread = this;
    return BLOCKED;
}

// [SECTION] Fork and cleanup

gmThread* gmThread::ForkFrom( const gmVariable& thisValue, const gmuint8* position, int fromBase, int fromTop )
{
    int id = 0;
    gmThread* thread = nullptr;
    gmStackFrame* frame = nullptr;
    gmFunctionObject* function = static_cast<gmFunctionObject*>( m_stack[fromBase - 1].GetReference() );
    // Includes the this value and the function below the base. Base 10 and top 15 give 7 slots,
    // copied to slots 0 to 6, so the new thread's base is always 2.
    int count = fromTop - ( fromBase - 2 );
    try
    {
        thread = m_machine->CreateThread( &id, m_priority );
        // Room for the copy and for the function's further needs is made before anything is
        // written. A refused Touch leaves frame null, which ends in the same failure path as
        // exhausted memory.
        if ( thread->Touch( count + function->GetMaxStackSize() + function->GetNumParamsLocals() + 2 ) )
        {
            frame = m_machine->AllocFrame();
        }
    }
    catch ( const std::bad_alloc& )
    {
        LogException( "out of memory" );
    }
    if ( frame == nullptr )
    {
        if ( thread != nullptr )
        {
            m_machine->Sys_SwitchState( thread, KILLED );
        }
        return nullptr;
    }
    // Having no previous frame, the thread ends when this function returns instead of going back
    // to the caller.
    frame->m_prev = nullptr;
    frame->m_returnAddress = nullptr;
    frame->m_returnDispatchBias = 0;
    frame->m_returnBase = 0;
    frame->m_cleanup = nullptr;
    frame->m_dropResult = false;
    thread->m_frame = frame;
    thread->m_base = 2;
    thread->m_instruction = position;
    std::memcpy( static_cast<void*>( thread->m_stack ), m_stack + fromBase - 2, sizeof( gmVariable ) * size_t( count ) );
    thread->m_top = count;
    // The forked code finds the id of the thread it came from on top of its stack, in slot 7 in
    // the example of 7 copied slots.
    thread->m_stack[thread->m_top++] = gmVariable( gmint( m_id ) );
    // A null this value means the copied one is kept.
    if ( !thisValue.IsNull() )
    {
        thread->m_stack[0] = thisValue;
    }
    return thread;
}

int gmThread::Fork( const gmVariable& thisValue, const gmuint8* position )
{
    gmThread* thread = ForkFrom( thisValue, position, m_base, m_top );
    // Zero reports that no thread could be made.
    return thread != nullptr ? thread->m_id : 0;
}

void gmThread::ExecuteFrameCleanup( gmStackFrame* frame )
{
    const gmuint8* cleanup = frame->m_cleanup;
    if ( cleanup == nullptr )
    {
        return;
    }
    // Cleared before anything can fail or run, so a cleanup starts at most once even if both a
    // return and the thread's death reach this frame.
    frame->m_cleanup = nullptr;
    // Slots above the current top may be stale; the copy never reaches past it.
    int top = frame->m_cleanupTop < m_top ? frame->m_cleanupTop : m_top;
    gmThread* thread = ForkFrom( gmVariable::s_null, cleanup, frame->m_cleanupBase, top );
    if ( thread == nullptr )
    {
        return;
    }
    // The cleanup thread joins the group of the thread it cleans up for, and its clock starts now.
    thread->m_group = m_group;
    thread->m_mask = m_machine->GetRunGroup( m_group ).m_mask | GM_RUN_MODE_CLEANUP;
    thread->m_startTime = m_machine->GetRunGroup( m_group ).m_clock;
    // A cleanup body whose calls return through further cleanups nests on the native stack.
    if ( !gmNestedRun::Allowed( thread, "cleanup" ) )
    {
        thread->RaiseException( cleanup );
        return;
    }
    gmNestedRun nested( this );
    // Runs the cleanup at once, before the return or thread death that triggered it goes on.
    thread->Sys_Execute( nullptr );
}

void gmThread::ExecuteCleanup()
{
    // Goes from the innermost call outward and leaves the frames linked.
    for ( gmStackFrame* frame = m_frame; frame != nullptr; frame = frame->m_prev )
    {
        ExecuteFrameCleanup( frame );
    }
}

void gmThread::Sys_SignalDeath()
{
    // Needs the frames and the stack, so it has to come before Sys_Reset. The death signal follows
    // once the cleanups have had their turn.
    ExecuteCleanup();
    m_machine->Signal( gmVariable( GetDeathSignal() ), 0, m_id );
}

void gmThread::Sys_Reset( int id )
{
    // Done while the thread still has its old id. The frames below are given back without running
    // their cleanups.
    m_machine->Sys_RemoveBlocks( this );
    m_machine->Sys_RemoveSignals( this );
    while ( m_frame != nullptr )
    {
        gmStackFrame* frame = m_frame;
        m_frame = frame->m_prev;
        m_machine->FreeFrame( frame );
    }
    m_top = m_base = 0;
    m_instruction = nullptr;
    m_timeStamp = m_startTime = 0;
    m_id = id;
    m_numParameters = 0;
    m_user = 0;
    m_external = 0;
    gmThread* current = m_machine->GetCurrentThread();
    // A thread reset while another runs takes over that one's group; otherwise it goes to group 0.
    // The mask follows from the group chosen.
    m_group = current != nullptr ? current->m_group : 0;
    m_mask = m_machine->GetRunGroup( m_group ).m_mask;
    if ( m_size >= GM_STACK_RESET_SLOTS )
    {
        // Shrinking is optional: out of memory, the big stack is kept.
        try
        {
            gmVariable* stack = AllocStack( GM_INITIAL_STACK_SLOTS );
            // Nothing has to be copied, as m_top is already 0. The new stack exists before the old
            // one is freed.
            std::free( m_stack );
            m_stack = stack;
            m_size = GM_INITIAL_STACK_SLOTS;
        }
        catch ( const std::bad_alloc& )
        {
        }
    }
}
