// A cooperative script thread: a value stack, a chain of call frames and its scheduling state.
// A call occupies, from base - 2 upward: this, the function, the parameters, the locals and then
// temporaries; the outermost call of a thread has base 2. Every live thread is in exactly one of
// the machine's lists according to its state. Natives read their arguments with Param* and return
// a result by pushing it.
#pragma once

#include "script/gmListDouble.h"
#include "script/gmVariable.h"

class gmMachine;
class gmFunctionObject;
class gmTableObject;
struct gmSignal;
struct gmBlock;

// Copies line number line (from 1) of text into the buffer without its leading blanks, cut to
// size - 1 characters; empty when the text has fewer lines.
void gmGetLineFromString( const char* text, int line, char* buffer, int size );

// One call of a script function.
struct gmStackFrame
{
    gmStackFrame* m_prev;               // the caller's frame, null for the outermost
    const gmuint8* m_returnAddress;     // caller's code after its call; null for the outermost
    // The caller's dispatch bias (gmFunctionObject::GetDispatchBias) where the interpreter entered
    // the call itself, so that the return need not look it up; else 0 (a bias of 0 is looked up).
    gmuptr m_returnDispatchBias;
    int m_returnBase;                   // caller's base
    const gmuint8* m_cleanup;           // registered cleanup body, or null
    int m_cleanupBase;                  // base and top when the cleanup was registered
    int m_cleanupTop;
    bool m_dropResult; // the return leaves no value (a script setind operator's call)
};

class gmThread : public gmListNode
{
public:
    // Thread states; Sys_Execute returns one of the first four. PushStackFrame also returns
    // SYS_YIELD and SYS_EXCEPTION.
    enum State
    {
        RUNNING = 0,       // runnable, in the run list of its priority
        SLEEPING = 1,      // in its run group's sleep list
        BLOCKED = 2,       // in the blocked list
        KILLED = 3,        // dead: free-thread list or deleted
        EXCEPTION = 4,     // in the exception list
        SYS_PENDING = 5,   // signalled, at the front of the blocked list
        SYS_YIELD = 6,
        SYS_EXCEPTION = 7,
    };

    gmThread( gmMachine* machine, int initialSlots = GM_INITIAL_STACK_SLOTS );
    gmThread( const gmThread& ) = delete;
    gmThread& operator=( const gmThread& ) = delete;
    ~gmThread();

    // [SECTION] Native function interface

    int GetNumParams() const { return m_numParameters; }
    // Argument i, or null when there are fewer arguments.
    const gmVariable& Param( int index ) const
    {
        return index >= 0 && index < m_numParameters ? m_stack[m_base + index] : gmVariable::s_null;
    }
    int ParamType( int index ) const { return Param( index ).m_type; }
    gmint ParamInt( int index, gmint fallback = 0 ) const;
    // An int argument is converted.
    gmfloat ParamFloat( int index, gmfloat fallback = 0.0f ) const;
    const char* ParamString( int index, const char* fallback = "" ) const;
    gmStringObject* ParamStringObject( int index ) const { return Param( index ).GetStringObjectSafe(); }
    gmTableObject* ParamTable( int index ) const { return Param( index ).GetTableObjectSafe(); }
    gmFunctionObject* ParamFunction( int index ) const { return Param( index ).GetFunctionObjectSafe(); }
    // The user pointer when the argument is of that user type, otherwise null.
    void* ParamUser( int index, int type ) const { return Param( index ).GetUserSafe( type ); }
    const gmVariable* GetThis() const { return &m_stack[m_base - 2]; }
    // The function being called (slot base - 1).
    gmFunctionObject* GetFunctionObject() const { return m_stack[m_base - 1].GetFunctionObjectSafe(); }

    // Pushes grow the stack as needed.
    void Push( const gmVariable& value )
    {
        if ( m_top >= m_size && !Touch( 1 ) )
        {
            return;
        }
        gmVariable::Copy( m_stack + m_top++, &value );
    }
    void PushNull() { Push( gmVariable::s_null ); }
    void PushInt( gmint value ) { Push( gmVariable( value ) ); }
    void PushFloat( gmfloat value ) { Push( gmVariable( value ) ); }
    void PushVector( gmfloat x, gmfloat y, gmfloat z ) { Push( gmVariable( x, y, z ) ); }
    void PushString( gmStringObject* string ) { Push( gmVariable( string ) ); }
    void PushNewString( const char* text, int length = -1 );
    void PushTable( gmTableObject* table ) { Push( gmVariable( table ) ); }
    gmTableObject* PushNewTable();
    void PushFunction( gmFunctionObject* function ) { Push( gmVariable( function ) ); }
    void PushUser( gmUserObject* object );
    void PushNewUser( void* user, int type );
    gmVariable Pop() { return m_stack[--m_top]; }

    // Makes room for n more slots above the top; false when the stack cannot grow.
    bool Touch( int slots );
    gmVariable* GetBottom() const { return m_stack; }
    // The first argument of the call in progress.
    gmVariable* GetBase() const { return m_stack + m_base; }
    gmVariable* GetTop() const { return m_stack + m_top; }
    void SetTop( gmVariable* top ) { m_top = int( top - m_stack ); }
    int GetIntTop() const { return m_top; }
    int GetIntBase() const { return m_base; }
    int GetStackSize() const { return m_size; }

    // Formats a message (cut at 2047 characters) into one entry of the machine's log.
    void LogException( const char* format, ... ) __attribute__( ( format( printf, 2, 3 ) ) );
    // A native operator that cannot give a result logs its message through LogException and
    // calls this; the interpreter raises the exception when the operator returns.
    void FailOperator() { m_operatorFailed = 1; }
    // Whether the operator that just returned failed; clears the mark.
    bool TakeOperatorFailure()
    {
        if ( m_operatorFailed == 0 )
        {
            return false; // the common case costs a load, no store
        }
        m_operatorFailed = 0;
        return true;
    }

    // [SECTION] Thread state

    gmMachine* GetMachine() const { return m_machine; }
    int GetId() const { return m_id; }
    State GetState() const { return m_state; }
    gmuint8 GetPriority() const { return m_priority; }
    gmuint8 GetGroup() const { return m_group; }
    gmuint GetMask() const { return m_mask; }
    // Group clock time at which a sleeping thread wakes.
    gmuint GetTimeStamp() const { return m_timeStamp; }
    void SetTimeStamp( gmuint time ) { m_timeStamp = time; }
    gmuint GetStartTime() const { return m_startTime; }
    void SetStartTime( gmuint time ) { m_startTime = time; }
    // Milliseconds since the thread started, on its group's clock.
    gmuint GetThreadTime() const;
    gmStackFrame* GetFrame() const { return m_frame; }
    const gmuint8* GetInstruction() const { return m_instruction; }
    bool GetExceptionFlag() const { return m_external != 0; }
    void SetExternalFlag( bool set ) { m_external = set ? 1 : 0; }
    // True while the thread is inside Sys_Execute, also while one of its native calls runs other
    // threads at once: its interpreter state is on the native stack, so it must not be killed,
    // reset or blocked from outside until it returns.
    bool IsExecuting() const { return m_executing != 0; }
    int GetUser() const { return m_user; }
    void SetUser( int user ) { m_user = user; }
    // The int signalled when the thread dies; unique among live threads.
    gmint GetDeathSignal() const { return m_id ^ 0x40000000; }

    // [SECTION] Execution

    // Runs the thread until it yields, sleeps, blocks, finishes or raises an exception; returns
    // RUNNING, SLEEPING, BLOCKED or KILLED. The final return value goes to returnValue when the
    // thread finishes in this run.
    int Sys_Execute( gmVariable* returnValue = nullptr );
    // Calls the function below the top n arguments. ip and cp are the caller's instruction pointer
    // and code start (both null for a thread's first call). Returns RUNNING (continue), SLEEPING,
    // BLOCKED, KILLED, SYS_YIELD or SYS_EXCEPTION.
    int PushStackFrame( int numParams, const gmuint8** ip = nullptr, const gmuint8** cp = nullptr );
    // Returns from the current frame: RUNNING (continue), KILLED (outermost returned) or SYS_EXCEPTION.
    int Sys_PopStackFrame( const gmuint8*& ip, const gmuint8*& cp, gmVariable* returnValue = nullptr );
    // A new thread running this function's code from position, with a copy of the current frame;
    // returns its id, or 0 when its stack could not grow.
    int Fork( const gmVariable& thisValue, const gmuint8* position );
    void Sys_Reset( int id );
    void Sys_SignalDeath();
    // Starts the frame's cleanup body, if any, as a new thread run at once. Cleanups run from
    // cleanups nest like the runs of gmNestedRun; past its depth the new thread raises instead.
    void ExecuteFrameCleanup( gmStackFrame* frame );
    void ExecuteCleanup();

    // [SECTION] Call-stack log

    void LogCallStack( bool locals = false );
    void LogTable( gmTableObject* table );
    void LogLineFile();
    // Debug name of the innermost function with a source id.
    const char* GetDebugName() const;
    void ProcessExceptionOutput() {}

private:
    friend class gmMachine;
    friend class gmHeapChecker;

    bool Grow( int slots );
    // Calls the function below the top numParams arguments; resume is the caller's position after
    // the call. On RUNNING, m_instruction is where execution goes on.
    int Call( int numParams, const gmuint8* resume, gmVariable* returnValue );
    // The rest of a native call that returned code (not GM_SYS_STATE): the result into the call's
    // this slot, the caller's base back, and the code's effect; returns as Call does.
    int EndNativeCall( int code, int callBase, int callerBase, int topBefore, const gmuint8* resume,
                       gmVariable* returnValue );
    int Run( gmVariable* returnValue );
    gmThread* ForkFrom( const gmVariable& thisValue, const gmuint8* position, int fromBase, int fromTop );
    // Saves the position, leaves the thread blocked with its exception flag set; returns BLOCKED.
    int RaiseException( const gmuint8* ip );
    // Logs "out of memory" and raises the exception at the last saved position: the end of a run
    // in which an allocation failed.
    int RaiseOutOfMemory();
    void Finish( gmVariable* returnValue );
    void LogFrame( int depth, gmStackFrame* frame, int base, const gmuint8* ip, int format );
    int FindDebugFrame( gmStackFrame*& frame, int& base, const gmuint8*& ip ) const;

    gmMachine* m_machine;              // owner
    gmThread* m_hashNext = nullptr;    // id hash chain
    int m_id = 0;                      // unique among live threads; 0 when free
    State m_state = KILLED;
    gmuint8 m_priority = GM_PRIORITY_DEFAULT;
    gmuint8 m_group = 0;               // run group
    gmuint8 m_external = 0;            // blocked from outside or by an exception: unblocking writes no result
    gmuint8 m_executing = 0;           // inside Sys_Execute
    gmuint8 m_operatorFailed = 0;      // set by FailOperator until the interpreter takes it
    gmuint16 m_numParameters = 0;      // arguments of the native call in progress
    gmuint m_mask = GM_RUN_MODE_MASK;  // run-mode mask (24 bits)
    gmVariable* m_stack;               // m_size slots
    int m_size;                        // capacity in slots
    int m_top = 0;                     // slots in use
    int m_base = 0;                    // first parameter of the current call
    gmStackFrame* m_frame = nullptr;   // current frame
    const gmuint8* m_instruction = nullptr;   // resume position, or null for the function start
    gmuint m_timeStamp = 0;            // wake time on the group clock
    gmuint m_startTime = 0;            // start time on the group clock
    gmSignal* m_signals = nullptr;     // queued signals, newest first
    gmBlock* m_blocks = nullptr;       // this thread's blocks
    int m_user = 0;                    // host word, kept by state changes
};
