// The interpreter: runs one thread from its saved position until it yields, sleeps, blocks,
// finishes or raises an exception. Dispatch is a computed goto through the function's dispatch
// table, one handler per code word, which also holds the fused sequences of gmFusedCode.h. The
// instruction pointer, code start, base and top live in locals; m_top (and m_instruction where a
// resume is possible) are written back before anything that can allocate, collect, call or fail,
// and every stack position is reloaded from the thread after a call.

#include <cstdio>
#include <cstring>
#include <new>

#include "gm/gmByteCode.h"
#include "gm/gmFusedCode.h"
#include "gm/gmMachine.h"

namespace
{
// Operator failures raise a script exception without a log entry; this line on standard error
// keeps them from passing unnoticed.
void ReportOperatorFailure( gmThread* thread, const char* what, const gmVariable* a, const gmVariable* b )
{
    gmMachine* machine = thread->GetMachine();
    // A null b means that one operand is named. Getdot, setdot, foreach, tablecount, the unary
    // operators and indexing report that way; the two-operand operators and range pass both.
    if ( b != nullptr )
    {
        std::fprintf( stderr, "gm: thread %d: no operator %s for %s and %s\n", thread->GetId(), what,
                      machine->GetTypeName( a->m_type ), machine->GetTypeName( b->m_type ) );
    }
    else
    {
        std::fprintf( stderr, "gm: thread %d: no operator %s for %s\n", thread->GetId(), what,
                      machine->GetTypeName( a->m_type ) );
    }
}

// How many values the interpreter's operator path takes for the operator: the container, index
// and value of setind, the one operand of a unary operator, else two.
inline int OperandCount( gmuint op )
{
    // Getdot and setdot are not counted here: their handlers do their own lookup and do not reach
    // L_SCRIPT_OPERATOR, which is where this count is used.
    if ( op == O_SETIND )
    {
        return 3;
    }
    // The or binds before the conditional, so O_BIT_INV and everything from O_NEG upwards take one
    // operand and the rest two. Getind is among the rest: container and index.
    return op == O_BIT_INV || op >= O_NEG ? 1 : 2;
}

// The type's native operator, or null where the type id is not one of the machine's.
inline gmOperatorFunction NativeOperator( const gmMachine::Type* types, int typeCount, gmint type, gmuint op )
{
    return type >= 0 && type < typeCount ? types[type].m_nativeOperators[op] : nullptr;
}

// Copies the word instead of reading it through a cast pointer, so alignment and aliasing rules do
// not matter. The bytes are taken in the running machine's own order.
inline gmuint ReadWord( const gmuint8* ip )
{
    gmuint word;
    std::memcpy( &word, ip, sizeof( word ) );
    return word;
}

// The function's dispatch table: the handler of each instruction's id; operand words, never
// dispatched, get the no-op.
void* const* MakeDispatch( gmMachine* machine, gmFunctionObject* function, void* const* handlers )
{
    // The handler addresses come in as a parameter because they are labels inside Run and cannot
    // be named from here. Code length is a multiple of the 4-byte word, and the table has one
    // pointer per word: 40 bytes of code give 10 entries, and the instruction at offset 12 uses
    // entry 3.
    const gmuint8* code = function->GetByteCode();
    int length = function->GetByteCodeLength();
    void** table = static_cast<void**>(
        machine->GetFixedSet().AllocCounted( int( sizeof( void* ) ) * ( length / 4 ), 0 ) );
    // Every entry is filled first, because the second loop visits instruction starts only and
    // would leave the operand entries unset.
    for ( int offset = 0; offset < length; offset += 4 )
    {
        table[offset / 4] = handlers[BC_NOP];
    }
    // Steps by the size of the single instruction, not of the fused sequence found there.
    // Instructions inside a sequence therefore get entries of their own, so a branch into the
    // middle of one, or a fused handler that falls back to its first instruction, still finds a
    // valid handler.
    for ( int offset = 0; offset < length; offset += gmByteCodeSize( ReadWord( code + offset ) ) )
    {
        table[offset / 4] = handlers[gmFusedHandler( code, length, offset )];
    }
    // Stored on the function, so GM_ENTER_CODE builds the table on the first entry and finds it
    // ready on later ones.
    function->SetDispatch( table );
    return table;
}
} // namespace

// Runs the thread once through Run with the bookkeeping around it: marks it as the machine's
// current thread, turns an allocation failure into a script-level result, and puts the previous
// current thread back. A thread that is not RUNNING returns its state untouched, and one whose
// mask shares no bit with the machine's run mode returns RUNNING without executing an instruction.
int gmThread::Sys_Execute( gmVariable* returnValue )
{
    if ( m_state != RUNNING )
    {
        return m_state;
    }
    gmMachine* machine = m_machine;
    if ( ( m_mask & machine->m_runMode & GM_RUN_MODE_MASK ) == 0 )
    {
        return RUNNING;
    }
    // Saved rather than assumed null: a native called by a running thread may start another thread
    // on the same native stack, and the outer thread must be current again once this one stops.
    gmThread* previous = machine->m_currentThread;
    machine->m_currentThread = this;
    m_executing = 1;
    int result;
    if ( m_frame == nullptr )
    {
        // The thread's only call was a native that has already returned.
        Finish( returnValue );
        result = KILLED;
    }
    else
    {
        // Allocations in the handlers throw std::bad_alloc straight out of Run. Its locals are
        // gone by then, so RaiseOutOfMemory can work only from the thread's members, which is one
        // reason Run writes m_top back before it allocates.
        try
        {
            result = Run( returnValue );
        }
        catch ( const std::bad_alloc& )
        {
            result = RaiseOutOfMemory();
        }
    }
    // These steps are shared by all three ways out above: a thread already finished, a normal
    // return from Run and an allocation failure. The trim comes after the thread has stopped being
    // current, and from there on only the local result is used, no member of this thread.
    m_executing = 0;
    machine->m_currentThread = previous;
    machine->TrimFreeThreads();
    return result;
}

// The interpreter loop. It loads the thread's state into locals, then each handler does its work
// and jumps straight to the next through GM_DISPATCH, so there is no central loop to return to. It
// leaves by way of L_CALL_RESULT, L_RETV or L_EXCEPTION. Stack layout of a call: base[-2] holds
// this, base[-1] the function, base[0] onwards the parameters and then the locals, with working
// values above them up to top, which points at the first free slot.
int gmThread::Run( gmVariable* returnValue )
{
    // Handlers by id (gmFusedCode.h): the instructions in opcode order, then the fused families.
#define GM_FUSED_LABEL( family, source, name ) &&L_##family##_##source##_##name,
// These turn an operator list into label addresses for the table below: GM_LABEL_STORE_LOCAL( ADD,
// BC_OP_ADD ) becomes &&L_STORE_LOCAL_ADD followed by a comma. The opcode argument is ignored; it
// is there because the lists pass two arguments.
#define GM_LABEL_STORE_LOCAL( name, opcode ) GM_FUSED_LABEL( STORE, LOCAL, name )
#define GM_LABEL_STORE_INT( name, opcode ) GM_FUSED_LABEL( STORE, INT, name )
#define GM_LABEL_STORE_ZERO( name, opcode ) GM_FUSED_LABEL( STORE, ZERO, name )
#define GM_LABEL_STORE_ONE( name, opcode ) GM_FUSED_LABEL( STORE, ONE, name )
#define GM_LABEL_BRANCH_LOCAL( name, opcode ) GM_FUSED_LABEL( BRANCH, LOCAL, name )
#define GM_LABEL_BRANCH_INT( name, opcode ) GM_FUSED_LABEL( BRANCH, INT, name )
#define GM_LABEL_BRANCH_ZERO( name, opcode ) GM_FUSED_LABEL( BRANCH, ZERO, name )
#define GM_LABEL_BRANCH_ONE( name, opcode ) GM_FUSED_LABEL( BRANCH, ONE, name )
#define GM_LABEL_CONSTANT_INT( name, opcode ) GM_FUSED_LABEL( CONSTANT, INT, name )
#define GM_LABEL_CONSTANT_ZERO( name, opcode ) GM_FUSED_LABEL( CONSTANT, ZERO, name )
#define GM_LABEL_CONSTANT_ONE( name, opcode ) GM_FUSED_LABEL( CONSTANT, ONE, name )
#define GM_LABEL_OPERATOR_STORE( name, opcode ) GM_FUSED_LABEL( OPERATOR, STORE, name )
#define GM_LABEL_OPERATOR_BRANCH( name, opcode ) GM_FUSED_LABEL( OPERATOR, BRANCH, name )
    // The order must match the opcode numbers and then the id arithmetic of gmFusedCode.h, since
    // gmFusedHandler's result indexes this array directly. Example: local minus int constant into
    // a local has id GM_HANDLER_STORE + 1 * 8 + 1, which is BC_COUNT + 11; here that is past PAIR,
    // INDEX, the eight local forms and the int ADD, so it lands on L_STORE_INT_SUB. The constant
    // family lists arithmetic and comparisons together per source because its ids advance by 14
    // per source.
    static void* const s_handlers[GM_HANDLER_COUNT] = {
        &&L_GETDOT,    &&L_SETDOT,     &&L_GETIND,    &&L_SETIND,     &&L_INT_ADD,   &&L_INT_SUB,   &&L_INT_MUL,
        &&L_FLOAT_DIV, &&L_BINARY,     &&L_INT_BIT_OR, &&L_INT_BIT_XOR, &&L_INT_BIT_AND, &&L_INT_BIT_SHL,
        &&L_INT_BIT_SHR, &&L_UNARY,    &&L_INT_LT,    &&L_INT_GT,     &&L_INT_LTE,   &&L_INT_GTE,   &&L_INT_EQ,
        &&L_INT_NEQ,   &&L_UNARY,      &&L_UNARY,     &&L_UNARY,      &&L_NOP,       &&L_NOP,       &&L_BRA,
        &&L_BRZ,       &&L_BRNZ,       &&L_BRZK,      &&L_BRNZK,      &&L_CALL,      &&L_RET,       &&L_RETV,
        &&L_FOREACH,   &&L_POP,        &&L_POP2,      &&L_DUP,        &&L_DUP2,      &&L_SWAP,      &&L_PUSHNULL,
        &&L_PUSHINT,   &&L_PUSHINT0,   &&L_PUSHINT1,  &&L_PUSHFP,     &&L_PUSHSTR,   &&L_PUSHTBL,   &&L_PUSHFN,
        &&L_PUSHTHIS,  &&L_GETLOCAL,   &&L_SETLOCAL,  &&L_GETGLOBAL,  &&L_SETGLOBAL, &&L_GETTHIS,   &&L_SETTHIS,
        &&L_ISNULL,    &&L_NOTNULL,    &&L_FORK,      &&L_FORRANGE,   &&L_TABLECOUNT, &&L_CLEANUP,  &&L_ENDFOREACH,
        &&L_PAIR,      &&L_INDEX,
        GM_FUSED_ARITHMETIC( GM_LABEL_STORE_LOCAL ) GM_FUSED_ARITHMETIC( GM_LABEL_STORE_INT )
        GM_FUSED_ARITHMETIC( GM_LABEL_STORE_ZERO ) GM_FUSED_ARITHMETIC( GM_LABEL_STORE_ONE )
        GM_FUSED_COMPARISON( GM_LABEL_BRANCH_LOCAL ) GM_FUSED_COMPARISON( GM_LABEL_BRANCH_INT )
        GM_FUSED_COMPARISON( GM_LABEL_BRANCH_ZERO ) GM_FUSED_COMPARISON( GM_LABEL_BRANCH_ONE )
        GM_FUSED_ARITHMETIC( GM_LABEL_CONSTANT_INT ) GM_FUSED_COMPARISON( GM_LABEL_CONSTANT_INT )
        GM_FUSED_ARITHMETIC( GM_LABEL_CONSTANT_ZERO ) GM_FUSED_COMPARISON( GM_LABEL_CONSTANT_ZERO )
        GM_FUSED_ARITHMETIC( GM_LABEL_CONSTANT_ONE ) GM_FUSED_COMPARISON( GM_LABEL_CONSTANT_ONE )
        GM_FUSED_ARITHMETIC( GM_LABEL_OPERATOR_STORE )
        GM_FUSED_COMPARISON( GM_LABEL_OPERATOR_BRANCH )
    };
#undef GM_FUSED_LABEL
#undef GM_LABEL_STORE_LOCAL
#undef GM_LABEL_STORE_INT
#undef GM_LABEL_STORE_ZERO
#undef GM_LABEL_STORE_ONE
#undef GM_LABEL_BRANCH_LOCAL
#undef GM_LABEL_BRANCH_INT
#undef GM_LABEL_BRANCH_ZERO
#undef GM_LABEL_BRANCH_ONE
#undef GM_LABEL_CONSTANT_INT
#undef GM_LABEL_CONSTANT_ZERO
#undef GM_LABEL_CONSTANT_ONE
#undef GM_LABEL_OPERATOR_STORE
#undef GM_LABEL_OPERATOR_BRANCH

    // The locals that handlers share are declared ahead of the first label, and handlers open a
    // block for their own. C++ does not let a goto jump past an initialised variable into its
    // scope, so a new handler with locals needs braces too.
    gmMachine* const machine = m_machine;
    gmMachine::Type* types;
    int typeCount;
    const gmuint8* ip;
    const gmuint8* cp;
    gmVariable* base;
    gmVariable* top;
    gmObject* const* constants;
    void* const* dispatch;
    int result;

// Points cp, constants and dispatch at a function's code. The three belong together: a branch
// target is an offset from cp, an operand indexes constants, and dispatch is indexed by the
// distance of ip from cp. Changing one without the others would run the wrong handlers. It leaves
// ip, base and top to the user of the macro.
#define GM_ENTER_CODE( function )                                                                                  \
    do                                                                                                             \
    {                                                                                                              \
        cp = ( function )->GetByteCode();                                                                          \
        constants = ( function )->GetConstants();                                                                  \
        dispatch = ( function )->GetDispatch();                                                                    \
        if ( dispatch == nullptr )                                                                                 \
        {                                                                                                          \
            dispatch = MakeDispatch( machine, function, s_handlers );                                              \
        }                                                                                                          \
    } while ( 0 )
// Rebuilds the locals from the thread's members. The running function is found in the slot below
// m_base, and base and top are recomputed from indices because m_stack may be another block after
// a call. The type array and its count are read again in case the call changed them. It does not
// set ip, which callers take from different places.
#define GM_LOAD_STATE()                                                                                            \
    do                                                                                                             \
    {                                                                                                              \
        gmFunctionObject* function_ = static_cast<gmFunctionObject*>( m_stack[m_base - 1].GetReference() );        \
        GM_ENTER_CODE( function_ );                                                                                \
        base = m_stack + m_base;                                                                                   \
        top = m_stack + m_top;                                                                                     \
        types = machine->m_types;                                                                                  \
        typeCount = machine->m_typeCount;                                                                          \
    } while ( 0 )
// Stored as an index, so it stays meaningful if the stack moves. With top at m_stack + 12, slots 0
// to 11 are in use and m_top becomes 12.
#define GM_SAVE_TOP() ( m_top = int( top - m_stack ) )
    // After a call that set result: out through L_CALL_RESULT unless the thread runs on, else the state
    // reloaded with ip at m_instruction (the callee's start, or the instruction after the call).
#define GM_AFTER_CALL()                                                                                            \
    do                                                                                                             \
    {                                                                                                              \
        if ( result != RUNNING )                                                                                   \
        {                                                                                                          \
            goto L_CALL_RESULT;                                                                                    \
        }                                                                                                          \
        GM_LOAD_STATE();                                                                                           \
        ip = m_instruction;                                                                                        \
    } while ( 0 )
// Steps ip over the operand first and then reads behind it; the comma operator fixes that order.
// Afterwards ReadWord( ip - 4 ) still yields the operand, which the getdot and setdot operator
// paths rely on.
#define GM_OPERAND() ( ip += 4, ReadWord( ip - 4 ) )
#if LANTERN_FUZZ_BUILD
    // Fuzz builds only: the machine's instruction and memory limits end every script.
#define GM_FUZZ_STEP()                                                                                             \
    if ( !machine->Sys_FuzzStep() )                                                                                \
    {                                                                                                              \
        goto L_EXCEPTION;                                                                                          \
    }
#else
#define GM_FUZZ_STEP()
#endif
// The entry is looked up before ip moves, so with ip at cp + 8 it takes dispatch[2] and leaves ip
// at cp + 12. A handler therefore starts with ip just past its own opcode: at its operand if it
// has one, else at the next instruction. Handlers without an operand can read their opcode back at
// ip - 4.
#define GM_DISPATCH()                                                                                              \
    do                                                                                                             \
    {                                                                                                              \
        GM_FUZZ_STEP()                                                                                             \
        void* handler_ = dispatch[( ip - cp ) >> 2];                                                               \
        ip += 4;                                                                                                   \
        goto* handler_;                                                                                            \
    } while ( 0 )
// The constants hold objects of more than one kind, as L_PUSHFN takes functions from the same
// array. The cast is unchecked, so the opcode being run must be one whose operand names a string.
#define GM_SYMBOL( index ) static_cast<gmStringObject*>( constants[index] )

    // A thread that stopped earlier goes on at its saved instruction; with none saved, it starts
    // at the beginning of the function's code.
    GM_LOAD_STATE();
    ip = m_instruction != nullptr ? m_instruction : cp;
    GM_DISPATCH();

L_GETDOT:
{
    // Replaces the object on the top with its member, so the depth does not change. A non-table
    // falls through to the next label, where the symbol is read again at ip - 4.
    gmStringObject* symbol = GM_SYMBOL( GM_OPERAND() );
    gmVariable* object = top - 1;
    if ( object->m_type == GM_TABLE )
    {
        // Strings are interned, one object per distinct text, so the symbol's address alone
        // identifies the name and no characters are compared.
        gmTableKey key{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) };
        const gmVariable* value = static_cast<gmTableObject*>( object->GetReference() )->Find( key );
        // A member that is absent and one that holds null are treated alike: both give way to the
        // table type's own variables, which is how a method is found on a table. If neither has
        // the name the result is null, not an exception.
        if ( value == nullptr || value->IsNull() )
        {
            value = types[GM_TABLE].m_variables->Find( key );
        }
        gmVariable::Copy( object, value != nullptr ? value : &gmVariable::s_null );
        GM_DISPATCH();
    }
}
L_GETDOT_OPERATOR: // the top value's member named by the operand just read, where no inline path took it
{
    gmStringObject* symbol = GM_SYMBOL( ReadWord( ip - 4 ) );
    gmVariable* object = top - 1;
    // Null is refused here although it has a type id of its own, and the range test keeps the type
    // array from being indexed with an id the machine does not have.
    if ( object->m_type == GM_NULL || object->m_type >= typeCount || object->m_type < 0 )
    {
        ReportOperatorFailure( this, "getdot", object, nullptr );
        goto L_EXCEPTION;
    }
    gmTableKey key{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) };
    gmint type = object->m_type;
    gmOperatorFunction native = types[type].m_nativeOperators[O_GETDOT];
    if ( native != nullptr )
    {
        // The native finds the object and, in the slot above it, the member's name, so m_top is
        // set one past the local top to cover both. The local top stays put: the result replaces
        // the object and the name's slot is free again.
        top[0].SetString( symbol );
        m_top = int( top - m_stack ) + 1;
        native( this, object );
        // A null result from the native counts as not found, and the lookup goes on to the type's
        // variables. The same path serves a type without a native getdot.
        if ( !object->IsNull() )
        {
            GM_DISPATCH();
        }
    }
    const gmVariable* method = types[type].m_variables->Find( key );
    *object = method != nullptr ? *method : gmVariable::s_null;
    GM_DISPATCH();
}

L_SETDOT:
{
    // The object lies below the value to store, and both are popped: storing leaves no result on
    // the stack. As in L_GETDOT, anything but a table falls through with the symbol still readable
    // at ip - 4.
    gmStringObject* symbol = GM_SYMBOL( GM_OPERAND() );
    gmVariable* object = top - 2;
    if ( object->m_type == GM_TABLE )
    {
        gmTableKey key{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) };
        static_cast<gmTableObject*>( object->GetReference() )->Set( machine, key, top[-1] );
        top -= 2;
        GM_DISPATCH();
    }
}
L_SETDOT_OPERATOR: // object and value on the top, the member named by the operand just read
{
    gmVariable* object = top - 2;
    gmOperatorFunction native = NativeOperator( types, typeCount, object->m_type, O_SETDOT );
    if ( native == nullptr )
    {
        ReportOperatorFailure( this, "setdot", object, nullptr );
        goto L_EXCEPTION;
    }
    // Adds the name above object and value, so the native sees three slots from object on and
    // m_top counts them all. The local top was not raised, so taking 2 off it drops the object and
    // the value and leaves the name above the top.
    top[0].SetString( GM_SYMBOL( ReadWord( ip - 4 ) ) );
    m_top = int( top - m_stack ) + 1;
    native( this, object );
    top -= 2;
    GM_DISPATCH();
}

    // An operator no inline path took: the type's native operator on the operands from first to the
    // top, which leaves its result in the first; the top is then resultTop. Without one, the script
    // operator or the failure at L_SCRIPT_OPERATOR.
#define GM_NATIVE_OPERATOR( first, type, op, resultTop )                                                           \
    do                                                                                                             \
    {                                                                                                              \
        gmOperatorFunction native_ = NativeOperator( types, typeCount, type, op );                                 \
        if ( native_ != nullptr )                                                                                  \
        {                                                                                                          \
            GM_SAVE_TOP();                                                                                         \
            native_( this, first );                                                                                \
            if ( TakeOperatorFailure() )                                                                           \
                goto L_EXCEPTION;                                                                                  \
            top = resultTop;                                                                                       \
            GM_DISPATCH();                                                                                         \
        }                                                                                                          \
        goto L_SCRIPT_OPERATOR;                                                                                    \
    } while ( 0 )

// Stack on entry: container, index. A table is looked up here and a missing key gives null; the
// result overwrites the container and the index is dropped. Other containers go to their type's
// operator.
L_GETIND:
{
    gmVariable* object = top - 2;
    if ( object->m_type == GM_TABLE )
    {
        const gmVariable* value = static_cast<gmTableObject*>( object->GetReference() )->Find( gmMakeTableKey( top[-1] ) );
        gmVariable::Copy( object, value != nullptr ? value : &gmVariable::s_null );
        --top;
        GM_DISPATCH();
    }
    GM_NATIVE_OPERATOR( object, object->m_type, O_GETIND, object + 1 );
}

// Stack on entry: container, index, value. All three are gone afterwards, so the operator path
// passes the container's own position as the new top, while getind keeps one slot for its result.
L_SETIND:
{
    gmVariable* object = top - 3;
    if ( object->m_type == GM_TABLE )
    {
        static_cast<gmTableObject*>( object->GetReference() )->Set( machine, top[-2], top[-1] );
        top -= 3;
        GM_DISPATCH();
    }
    GM_NATIVE_OPERATOR( object, object->m_type, O_SETIND, object );
}

    // Ints (or null with int) under the default int operators are computed in place, keeping the
    // left operand's type as the int operators do; everything else goes through L_BINARY. The
    // fused sequences below apply the same test to their operands.
#define GM_INT_ADD gmint( gmuint( x ) + gmuint( y ) )
// Add, subtract and multiply go through unsigned arithmetic because signed overflow is undefined
// in C++. Results wrap instead: 2147483647 + 1 becomes -2147483648.
#define GM_INT_SUB gmint( gmuint( x ) - gmuint( y ) )
#define GM_INT_MUL gmint( gmuint( x ) * gmuint( y ) )
#define GM_INT_BIT_OR ( x | y )
#define GM_INT_BIT_XOR ( x ^ y )
#define GM_INT_BIT_AND ( x & y )
// The mask keeps the count between 0 and 31, as shifting a 32-bit value by 32 or more is
// undefined. A count of 33 shifts by 1.
#define GM_INT_BIT_SHL gmint( gmuint( x ) << ( y & 31 ) )
#define GM_INT_BIT_SHR ( x >> ( y & 31 ) )
// Comparisons yield the int 1 or 0. The fused branches use the same expressions directly as their
// condition, without putting a value on the stack.
#define GM_INT_LT gmint( x < y )
#define GM_INT_GT gmint( x > y )
#define GM_INT_LTE gmint( x <= y )
#define GM_INT_GTE gmint( x >= y )
#define GM_INT_EQ gmint( x == y )
#define GM_INT_NEQ gmint( x != y )
// One test covers both operands: the or of the type ids equals GM_INT for two ints or an int with
// null, but not for two nulls or with a float. The flag is part of the test because int operators
// that are not the default ones must be called, not computed in place.
#define GM_INTS( leftType, rightType ) ( ( ( leftType ) | ( rightType ) ) == GM_INT && machine->m_defaultIntOperators )

    // Where an operator goes when its operands are not ints: the float form, or L_BINARY.
#define GM_NOT_INT_ADD L_FLOAT_ADD
// The name pasted into the goto of GM_PLAIN_INT picks one of these. Arithmetic and comparisons get
// a second inline try as floats; the bit operators have no float form here and go straight to the
// type's operator.
#define GM_NOT_INT_SUB L_FLOAT_SUB
#define GM_NOT_INT_MUL L_FLOAT_MUL
#define GM_NOT_INT_BIT_OR L_BINARY
#define GM_NOT_INT_BIT_XOR L_BINARY
#define GM_NOT_INT_BIT_AND L_BINARY
#define GM_NOT_INT_BIT_SHL L_BINARY
#define GM_NOT_INT_BIT_SHR L_BINARY
#define GM_NOT_INT_LT L_FLOAT_LT
#define GM_NOT_INT_GT L_FLOAT_GT
#define GM_NOT_INT_LTE L_FLOAT_LTE
#define GM_NOT_INT_GTE L_FLOAT_GTE
#define GM_NOT_INT_EQ L_FLOAT_EQ
#define GM_NOT_INT_NEQ L_FLOAT_NEQ
// Makes the handler of one plain operator. The result overwrites the left operand and the top
// drops by one. When the test fails nothing has been changed yet, neither stack nor ip, so the
// next label starts from the same state.
#define GM_PLAIN_INT( name, opcode )                                                                               \
    L_INT_##name:                                                                                                  \
    {                                                                                                              \
        gmVariable* a = top - 2;                                                                                   \
        if ( GM_INTS( a[0].m_type, a[1].m_type ) )                                                                 \
        {                                                                                                          \
            gmint x = a[0].m_value.m_int;                                                                          \
            gmint y = a[1].m_value.m_int;                                                                          \
            a->SetTypeAndWord( a->m_type, gmuint( GM_INT_##name ) );                                               \
            --top;                                                                                                 \
            GM_DISPATCH();                                                                                         \
        }                                                                                                          \
        goto GM_NOT_INT_##name;                                                                                    \
    }
    // Gives fourteen handlers, L_INT_ADD to L_INT_NEQ. Division is not among them: its table entry
    // is L_FLOAT_DIV, which sends two ints on to L_BINARY and so to the int type's own operator.
    GM_FUSED_ARITHMETIC( GM_PLAIN_INT )
    GM_FUSED_COMPARISON( GM_PLAIN_INT )
#undef GM_PLAIN_INT

    // Floats, or a float with an int or null, under the default float operators: computed in
    // place with the float reading of each operand (a float, else the first payload word as an
    // int), as the float operators do.
#define GM_FLOATS( leftType, rightType )                                                                           \
    ( gmuint( leftType ) <= GM_FLOAT && gmuint( rightType ) <= GM_FLOAT &&                                        \
      ( ( leftType ) | ( rightType ) ) >= GM_FLOAT && machine->m_defaultFloatOperators )
#define GM_FLOAT_READING( value )                                                                                  \
    ( ( value ).m_type == GM_FLOAT ? ( value ).m_value.m_float : gmfloat( ( value ).m_value.m_int ) )
#define GM_PLAIN_FLOAT( name, set, expression )                                                                    \
    L_FLOAT_##name:                                                                                                \
    {                                                                                                              \
        gmVariable* a = top - 2;                                                                                   \
        if ( GM_FLOATS( a[0].m_type, a[1].m_type ) )                                                               \
        {                                                                                                          \
            gmfloat x = GM_FLOAT_READING( a[0] );                                                                  \
            gmfloat y = GM_FLOAT_READING( a[1] );                                                                  \
            a->set( expression );                                                                                  \
            --top;                                                                                                 \
            GM_DISPATCH();                                                                                         \
        }                                                                                                          \
        goto L_BINARY;                                                                                             \
    }
    GM_PLAIN_FLOAT( ADD, SetFloat, x + y )
    GM_PLAIN_FLOAT( SUB, SetFloat, x - y )
    GM_PLAIN_FLOAT( MUL, SetFloat, x * y )
    GM_PLAIN_FLOAT( DIV, SetFloat, x / y )
    GM_PLAIN_FLOAT( LT, SetInt, x < y ? 1 : 0 )
    GM_PLAIN_FLOAT( GT, SetInt, x > y ? 1 : 0 )
    GM_PLAIN_FLOAT( LTE, SetInt, x <= y ? 1 : 0 )
    GM_PLAIN_FLOAT( GTE, SetInt, x >= y ? 1 : 0 )
    GM_PLAIN_FLOAT( EQ, SetInt, x == y ? 1 : 0 )
    GM_PLAIN_FLOAT( NEQ, SetInt, x != y ? 1 : 0 )
#undef GM_PLAIN_FLOAT
#undef GM_FLOAT_READING
#undef GM_FLOATS
#undef GM_NOT_INT_ADD
#undef GM_NOT_INT_SUB
#undef GM_NOT_INT_MUL
#undef GM_NOT_INT_BIT_OR
#undef GM_NOT_INT_BIT_XOR
#undef GM_NOT_INT_BIT_AND
#undef GM_NOT_INT_BIT_SHL
#undef GM_NOT_INT_BIT_SHR
#undef GM_NOT_INT_LT
#undef GM_NOT_INT_GT
#undef GM_NOT_INT_LTE
#undef GM_NOT_INT_GTE
#undef GM_NOT_INT_EQ
#undef GM_NOT_INT_NEQ

    // Fused sequences. On entry ip is past the first opcode, as for any handler; when the operands
    // do not qualify, the first instruction runs through its own handler. The second operand of
    // the local families: its type and value and the bytes of the instruction that pushes it.
#define GM_SOURCE_TYPE_LOCAL base[ReadWord( ip + 8 )].m_type
#define GM_SOURCE_VALUE_LOCAL base[ReadWord( ip + 8 )].m_value.m_int
#define GM_SOURCE_SIZE_LOCAL 8
#define GM_SOURCE_TYPE_INT GM_INT
#define GM_SOURCE_VALUE_INT gmint( ReadWord( ip + 8 ) )
#define GM_SOURCE_SIZE_INT 8
#define GM_SOURCE_TYPE_ZERO GM_INT
#define GM_SOURCE_VALUE_ZERO 0
#define GM_SOURCE_SIZE_ZERO 4
#define GM_SOURCE_TYPE_ONE GM_INT
#define GM_SOURCE_VALUE_ONE 1
#define GM_SOURCE_SIZE_ONE 4

L_INDEX: // GETLOCAL a; GETLOCAL b; GETIND: a table is read directly, anything else by GETIND
{
    // With ip past the first opcode, a is at ip and b at ip + 8: the sequence is 20 bytes long,
    // with opcodes at 0, 8 and 16 and the two local numbers at 4 and 12.
    const gmVariable& container = base[ReadWord( ip )];
    const gmVariable& index = base[ReadWord( ip + 8 )];
    // Moves from byte 4 to byte 20 of the sequence, just past GETIND. This has to hold for the
    // fallback too: L_SCRIPT_OPERATOR reads the operator at ip - 4 and must find GETIND there.
    ip += 16;
    if ( container.m_type == GM_TABLE )
    {
        const gmTableObject* table = static_cast<gmTableObject*>( container.GetReference() );
        const gmVariable* value = table->Find( gmMakeTableKey( index ) );
        // The table read pushes its result directly; the two locals are not copied to the stack
        // first.
        gmVariable::Copy( top++, value != nullptr ? value : &gmVariable::s_null );
        GM_DISPATCH();
    }
    // For anything but a table, the stack is brought to what the two GETLOCALs would have left,
    // and L_GETIND then goes on as if it had been dispatched itself.
    gmVariable::Copy( top, &container );
    gmVariable::Copy( top + 1, &index );
    top += 2;
    goto L_GETIND;
}

L_PAIR: // GETLOCAL a; GETLOCAL b
    // Both copies read relative to the unmoved ip. The sequence has 16 bytes and ip starts at byte
    // 4, so adding 12 reaches the next instruction.
    gmVariable::Copy( top, base + ReadWord( ip ) );
    gmVariable::Copy( top + 1, base + ReadWord( ip + 8 ) );
    top += 2;
    ip += 12;
    GM_DISPATCH();

    // GETLOCAL a; source; arithmetic; SETLOCAL c: c = a op source.
#define GM_FUSED_STORE( source, name )                                                                             \
    L_STORE_##source##_##name:                                                                                     \
    {                                                                                                              \
        const gmVariable& left = base[ReadWord( ip )];                                                             \
        if ( GM_INTS( left.m_type, GM_SOURCE_TYPE_##source ) )                                                     \
        {                                                                                                          \
            gmint x = left.m_value.m_int;                                                                          \
            gmint y = GM_SOURCE_VALUE_##source;                                                                    \
            gmuint value = gmuint( GM_INT_##name );                                                                \
            base[ReadWord( ip + 12 + GM_SOURCE_SIZE_##source )].SetTypeAndWord( left.m_type, value );              \
            ip += 16 + GM_SOURCE_SIZE_##source;                                                                    \
            GM_DISPATCH();                                                                                         \
        }                                                                                                          \
        goto L_GETLOCAL;                                                                                           \
    }
// The offsets depend on the size of the instruction that pushes the second operand. With a local
// or int constant (8 bytes), c is at ip + 20 and the sequence ends at ip + 24; with constant 0 or
// 1 (4 bytes), c is at ip + 16 and the end at ip + 20. The fused path leaves top alone, since
// neither operand is ever pushed.
#define GM_STORE_LOCAL( name, opcode ) GM_FUSED_STORE( LOCAL, name )
#define GM_STORE_INT( name, opcode ) GM_FUSED_STORE( INT, name )
#define GM_STORE_ZERO( name, opcode ) GM_FUSED_STORE( ZERO, name )
#define GM_STORE_ONE( name, opcode ) GM_FUSED_STORE( ONE, name )
    // Expanded in the order local, int, zero, one. The order of these labels in the code is free;
    // what ties an id to its handler is the table at the start of Run.
    GM_FUSED_ARITHMETIC( GM_STORE_LOCAL )
    GM_FUSED_ARITHMETIC( GM_STORE_INT )
    GM_FUSED_ARITHMETIC( GM_STORE_ZERO )
    GM_FUSED_ARITHMETIC( GM_STORE_ONE )
#undef GM_FUSED_STORE
#undef GM_STORE_LOCAL
#undef GM_STORE_INT
#undef GM_STORE_ZERO
#undef GM_STORE_ONE

    // GETLOCAL a; source; comparison; BRZ target: jump unless a op source.
#define GM_FUSED_BRANCH( source, name )                                                                            \
    L_BRANCH_##source##_##name:                                                                                    \
    {                                                                                                              \
        const gmVariable& left = base[ReadWord( ip )];                                                             \
        if ( GM_INTS( left.m_type, GM_SOURCE_TYPE_##source ) )                                                     \
        {                                                                                                          \
            gmint x = left.m_value.m_int;                                                                          \
            gmint y = GM_SOURCE_VALUE_##source;                                                                    \
            ip = GM_INT_##name ? ip + 16 + GM_SOURCE_SIZE_##source                                                 \
                               : cp + ReadWord( ip + 12 + GM_SOURCE_SIZE_##source );                               \
            GM_DISPATCH();                                                                                         \
        }                                                                                                          \
        goto L_GETLOCAL;                                                                                           \
    }
#define GM_BRANCH_LOCAL( name, opcode ) GM_FUSED_BRANCH( LOCAL, name )
#define GM_BRANCH_INT( name, opcode ) GM_FUSED_BRANCH( INT, name )
#define GM_BRANCH_ZERO( name, opcode ) GM_FUSED_BRANCH( ZERO, name )
#define GM_BRANCH_ONE( name, opcode ) GM_FUSED_BRANCH( ONE, name )
    GM_FUSED_COMPARISON( GM_BRANCH_LOCAL )
    GM_FUSED_COMPARISON( GM_BRANCH_INT )
    GM_FUSED_COMPARISON( GM_BRANCH_ZERO )
    GM_FUSED_COMPARISON( GM_BRANCH_ONE )
#undef GM_FUSED_BRANCH
#undef GM_BRANCH_LOCAL
#undef GM_BRANCH_INT
#undef GM_BRANCH_ZERO
#undef GM_BRANCH_ONE

    // constant source; operator: the top value op the constant, in place. The constant's
    // operand (PUSHINT only) is at ip; the operator follows it.
#define GM_CONSTANT_VALUE_INT gmint( ReadWord( ip ) )
#define GM_CONSTANT_SIZE_INT 4
#define GM_CONSTANT_PLAIN_INT L_PUSHINT
#define GM_CONSTANT_VALUE_ZERO 0
#define GM_CONSTANT_SIZE_ZERO 0
#define GM_CONSTANT_PLAIN_ZERO L_PUSHINT0
#define GM_CONSTANT_VALUE_ONE 1
#define GM_CONSTANT_SIZE_ONE 0
#define GM_CONSTANT_PLAIN_ONE L_PUSHINT1
#define GM_FUSED_CONSTANT( source, name )                                                                          \
    L_CONSTANT_##source##_##name:                                                                                  \
    {                                                                                                              \
        gmVariable* left = top - 1;                                                                                \
        if ( GM_INTS( left->m_type, GM_INT ) )                                                                     \
        {                                                                                                          \
            gmint x = left->m_value.m_int;                                                                         \
            gmint y = GM_CONSTANT_VALUE_##source;                                                                  \
            left->SetTypeAndWord( left->m_type, gmuint( GM_INT_##name ) );                                         \
            ip += GM_CONSTANT_SIZE_##source + 4;                                                                   \
            GM_DISPATCH();                                                                                         \
        }                                                                                                          \
        goto GM_CONSTANT_PLAIN_##source;                                                                           \
    }
#define GM_CONSTANT_INT( name, opcode ) GM_FUSED_CONSTANT( INT, name )
#define GM_CONSTANT_ZERO( name, opcode ) GM_FUSED_CONSTANT( ZERO, name )
#define GM_CONSTANT_ONE( name, opcode ) GM_FUSED_CONSTANT( ONE, name )
    GM_FUSED_ARITHMETIC( GM_CONSTANT_INT )
    GM_FUSED_COMPARISON( GM_CONSTANT_INT )
    GM_FUSED_ARITHMETIC( GM_CONSTANT_ZERO )
    GM_FUSED_COMPARISON( GM_CONSTANT_ZERO )
    GM_FUSED_ARITHMETIC( GM_CONSTANT_ONE )
    GM_FUSED_COMPARISON( GM_CONSTANT_ONE )
#undef GM_FUSED_CONSTANT
#undef GM_CONSTANT_INT
#undef GM_CONSTANT_ZERO
#undef GM_CONSTANT_ONE
#undef GM_CONSTANT_VALUE_INT
#undef GM_CONSTANT_SIZE_INT
#undef GM_CONSTANT_PLAIN_INT
#undef GM_CONSTANT_VALUE_ZERO
#undef GM_CONSTANT_SIZE_ZERO
#undef GM_CONSTANT_PLAIN_ZERO
#undef GM_CONSTANT_VALUE_ONE
#undef GM_CONSTANT_SIZE_ONE
#undef GM_CONSTANT_PLAIN_ONE

    // arithmetic; SETLOCAL c: the two top values combined into local c.
#define GM_OPERATOR_STORE( name, opcode )                                                                          \
    L_OPERATOR_STORE_##name:                                                                                       \
    {                                                                                                              \
        gmVariable* a = top - 2;                                                                                   \
        if ( GM_INTS( a[0].m_type, a[1].m_type ) )                                                                 \
        {                                                                                                          \
            gmint x = a[0].m_value.m_int;                                                                          \
            gmint y = a[1].m_value.m_int;                                                                          \
            base[ReadWord( ip + 4 )].SetTypeAndWord( a->m_type, gmuint( GM_INT_##name ) );                         \
            top = a;                                                                                               \
            ip += 8;                                                                                               \
            GM_DISPATCH();                                                                                         \
        }                                                                                                          \
        goto L_INT_##name;                                                                                         \
    }
    GM_FUSED_ARITHMETIC( GM_OPERATOR_STORE )
#undef GM_OPERATOR_STORE

    // comparison; BRZ target: the two top values compared, jump unless true.
#define GM_OPERATOR_BRANCH( name, opcode )                                                                         \
    L_OPERATOR_BRANCH_##name:                                                                                      \
    {                                                                                                              \
        gmVariable* a = top - 2;                                                                                   \
        if ( GM_INTS( a[0].m_type, a[1].m_type ) )                                                                 \
        {                                                                                                          \
            gmint x = a[0].m_value.m_int;                                                                          \
            gmint y = a[1].m_value.m_int;                                                                          \
            top = a;                                                                                               \
            ip = GM_INT_##name ? ip + 8 : cp + ReadWord( ip + 4 );                                                 \
            GM_DISPATCH();                                                                                         \
        }                                                                                                          \
        goto L_INT_##name;                                                                                         \
    }
    GM_FUSED_COMPARISON( GM_OPERATOR_BRANCH )
#undef GM_OPERATOR_BRANCH

#undef GM_SOURCE_TYPE_LOCAL
#undef GM_SOURCE_VALUE_LOCAL
#undef GM_SOURCE_SIZE_LOCAL
#undef GM_SOURCE_TYPE_INT
#undef GM_SOURCE_VALUE_INT
#undef GM_SOURCE_SIZE_INT
#undef GM_SOURCE_TYPE_ZERO
#undef GM_SOURCE_VALUE_ZERO
#undef GM_SOURCE_SIZE_ZERO
#undef GM_SOURCE_TYPE_ONE
#undef GM_SOURCE_VALUE_ONE
#undef GM_SOURCE_SIZE_ONE
#undef GM_INTS
#undef GM_INT_ADD
#undef GM_INT_SUB
#undef GM_INT_MUL
#undef GM_INT_BIT_OR
#undef GM_INT_BIT_XOR
#undef GM_INT_BIT_AND
#undef GM_INT_BIT_SHL
#undef GM_INT_BIT_SHR
#undef GM_INT_LT
#undef GM_INT_GT
#undef GM_INT_LTE
#undef GM_INT_GTE
#undef GM_INT_EQ
#undef GM_INT_NEQ

L_BINARY: // the larger type id of the two operands decides
{
    // Neither operand has been moved, and ip still stands just past the opcode, so the word at ip
    // - 4 names the operator. Operator opcodes and O_ ids share their numbers, which lets that
    // word index the type's operator array. For an int and a float the float type's operator is
    // used, whichever side the float is on.
    gmVariable* a = top - 2;
    gmint type = a[0].m_type > a[1].m_type ? a[0].m_type : a[1].m_type;
    GM_NATIVE_OPERATOR( a, type, ReadWord( ip - 4 ), a + 1 );
}

L_UNARY:
{
    // One operand, so the result lands in the same slot and a + 1 is the top that was there
    // before.
    gmVariable* a = top - 1;
    GM_NATIVE_OPERATOR( a, a->m_type, ReadWord( ip - 4 ), a + 1 );
}
#undef GM_NATIVE_OPERATOR

    // The operator of the instruction just read on its operands at the top, where the type has no
    // native one: the script operator, called with null this and the operands, else an exception.
    // Getind and setind go by the container's type, the binary operators by the larger type id of
    // their two operands.
L_SCRIPT_OPERATOR:
{
    // Reading the opcode back requires ip to be just past the operator instruction. The fused
    // sequences keep to that: they either consume everything or fall back to a plain handler with
    // ip where that handler expects it.
    gmuint op = ReadWord( ip - 4 );
    int count = OperandCount( op );
    // Nothing has been popped on the way here, so the operands are still the top count values, in
    // the order they were pushed.
    gmVariable* operands = top - count;
    // Getind has two operands but goes by its container alone, so it is left out of the
    // larger-type rule and of the two-operand report.
    bool binary = count == 2 && op != O_GETIND;
    gmint type = binary && operands[1].m_type > operands[0].m_type ? operands[1].m_type : operands[0].m_type;
    gmFunctionObject* script = type >= 0 && type < typeCount ? types[type].m_operators[op] : nullptr;
    if ( script == nullptr )
    {
        ReportOperatorFailure( this, gmGetOperatorName( int( op ) ), operands, binary ? operands + 1 : nullptr );
        goto L_EXCEPTION;
    }
    // Opens two slots below the operands for this and the function, the layout L_CALL expects. The
    // copy runs from the last operand down because the ranges overlap: with three operands, moving
    // the first one up first would overwrite the third before it had been moved.
    for ( int index = count - 1; index >= 0; --index )
    {
        operands[index + 2] = operands[index];
    }
    operands[0].Nullify();
    operands[1].SetFunction( script );
    top = operands + 2 + count;
    GM_SAVE_TOP();
    // Saved as the place to go on: when Call has finished a native at once, GM_AFTER_CALL takes ip
    // from m_instruction and continues after the operator. For a script function it is the
    // callee's start by then.
    m_instruction = ip;
    // Kept so that setind can tell afterwards whether Call pushed a frame, meaning the script
    // function has yet to run, or has already left a native's result on the stack.
    gmStackFrame* callerFrame = m_frame;
    result = Call( count, ip, returnValue );
    GM_AFTER_CALL();
    if ( op == O_SETIND )
    {
        // The operator's result is discarded with its slots: a native's now, a script
        // function's when it returns.
        if ( m_frame != callerFrame )
        {
            m_frame->m_dropResult = true;
        }
        else
        {
            --top;
        }
    }
    GM_DISPATCH();
}

L_NOP:
    GM_DISPATCH();

L_BRA:
    // Branch operands are byte offsets from the start of the function's code, not distances from
    // the branch itself; L_BRZ and the other jumps use them the same way.
    ip = cp + GM_OPERAND();
    GM_DISPATCH();

L_BRZ:
{
    // The operand is read whether or not the branch is taken, because reading it is also what
    // moves ip on to the next instruction.
    gmuint target = GM_OPERAND();
    --top;
    if ( !top->IsTrue() )
    {
        ip = cp + target;
    }
    GM_DISPATCH();
}

L_BRNZ:
{
    gmuint target = GM_OPERAND();
    --top;
    if ( top->IsTrue() )
    {
        ip = cp + target;
    }
    GM_DISPATCH();
}

// This one and L_BRNZK test the top value without popping it, so it is still there on both paths;
// L_BRZ and L_BRNZ pop it on both.
L_BRZK:
{
    gmuint target = GM_OPERAND();
    if ( !top[-1].IsTrue() )
    {
        ip = cp + target;
    }
    GM_DISPATCH();
}

L_BRNZK:
{
    gmuint target = GM_OPERAND();
    if ( top[-1].IsTrue() )
    {
        ip = cp + target;
    }
    GM_DISPATCH();
}

L_CALL:
{
    int count = gmint( GM_OPERAND() );
    // A script function whose stack needs no growth is entered here as Call would enter it.
    gmVariable* callBase = top - count;
    // The count is tested before the slot below callBase is read, so a negative count goes on to
    // Call without this handler looking at the stack.
    if ( count >= 0 && callBase[-1].m_type == GM_FUNCTION )
    {
        gmFunctionObject* function = static_cast<gmFunctionObject*>( callBase[-1].GetReference() );
        if ( function->IsNative() )
        {
            // As Call runs a native; a native that asks to be called again goes back to Call.
            GM_SAVE_TOP();
            m_instruction = ip;
            int callerBase = m_base;
            // Positions are kept as indices across the native, as pointers into m_stack would go
            // stale if the stack moved during the call.
            int callBaseIndex = int( callBase - m_stack );
            int topBefore = m_top;
            // The native sees its parameters from m_base on and their number in m_numParameters,
            // and the caller's base is lost from the thread meanwhile. That is why callerBase is
            // held here and either restored or handed to EndNativeCall.
            m_base = callBaseIndex;
            m_numParameters = gmuint16( count );
            int code = function->GetNative()( this );
            if ( code == GM_SYS_STATE )
            {
                // Call needs the caller's base back first. With the top unchanged, one parameter
                // fewer moves the function slot up by one, onto the native's first argument: with
                // top 10 and count 3 the native is in slot 6, and with count 2 the function is
                // looked for in slot 7.
                m_base = callerBase;
                result = Call( count - 1, ip, returnValue );
            }
            else
            {
                result = EndNativeCall( code, callBaseIndex, callerBase, topBefore, ip, returnValue );
            }
            GM_AFTER_CALL();
            GM_DISPATCH();
        }
        // Parameters and locals together, the slots the callee owns from its base on. The test
        // below adds those not already covered by arguments, the callee's deepest working stack
        // and a spare margin; if that does not fit in m_size, Call has to take over.
        int slots = function->GetNumParamsLocals();
        if ( !function->IsNative() && function->GetByteCode() != nullptr &&
             int( top - m_stack ) + function->GetMaxStackSize() + slots - count + GM_STACK_SPARE_SLOTS < m_size )
        {
            gmVariable* end = callBase + slots;
            // Brings any argument count to the declared one and clears the locals. With 2
            // parameters and 3 locals, one argument leaves slots 1 to 4 to be nulled; four
            // arguments leave slots 2 to 4, so the two surplus ones are wiped and their slots
            // serve as locals. Without this, locals would start with leftovers from earlier calls.
            for ( gmVariable* slot = count > function->GetNumParams() ? callBase + function->GetNumParams() : top;
                  slot < end; ++slot )
            {
                slot->Nullify();
            }
            // The frame records where the caller goes on: ip is already past the call's operand,
            // and the base is an index. A frame from AllocFrame may hold old contents, so the
            // cleanup pointer and the drop flag are set explicitly; L_RETV reads both.
            gmStackFrame* frame = machine->AllocFrame();
            frame->m_prev = m_frame;
            frame->m_returnAddress = ip;
            frame->m_returnBase = m_base;
            frame->m_cleanup = nullptr;
            frame->m_dropResult = false;
            m_frame = frame;
            // Members and locals change together from here. The new top is the end of the locals,
            // where the callee's working values begin.
            m_base = int( callBase - m_stack );
            base = callBase;
            top = end;
            GM_ENTER_CODE( function );
            ip = cp;
            m_instruction = cp;
            GM_DISPATCH();
        }
    }
    // Everything the two paths above did not take: a value that is not a function, a function
    // without byte code, or a stack that is too small. Call decides what happens, with top and
    // resume position already saved.
    GM_SAVE_TOP();
    m_instruction = ip;
    result = Call( count, ip, returnValue );
    GM_AFTER_CALL();
    GM_DISPATCH();
}

// Translates the internal codes. A yield leaves the thread runnable, so the caller of Run is told
// RUNNING. For an exception, ip comes from m_instruction and the save of top is skipped, because
// the local top dates from before the call and would overwrite the newer m_top.
L_CALL_RESULT: // a call, operator call or return that did not continue
    switch ( result )
    {
    case SYS_YIELD:
        return RUNNING;
    case SYS_EXCEPTION:
        ip = m_instruction;
        goto L_EXCEPTION_SAVED;
    default:
        return result;
    }

// A plain return is a return of null: the value is pushed and the rest is shared with L_RETV,
// which expects the result on the top.
L_RET:
    ( top++ )->Nullify();
    goto L_RETV;
L_RETV:
{
    // A return to a script caller without a cleanup body is made here as Sys_PopStackFrame would.
    gmStackFrame* frame = m_frame;
    // A frame without a predecessor is the thread's last one, and its return ends the thread
    // instead of resuming a caller. A frame with a cleanup body must have that body run first.
    // Both are left to Sys_PopStackFrame.
    if ( frame != nullptr && frame->m_prev != nullptr && frame->m_cleanup == nullptr )
    {
        // The result goes into the slot that held this, the lowest one of the call, so the whole
        // call shrinks to one value. With base at 12 the result lands in slot 10 and the top
        // becomes 11, or 10 when the result is to be dropped, as for a setind operator.
        gmVariable::Copy( base - 2, top - 1 );
        top = base - ( frame->m_dropResult ? 2 : 1 );
        // All fields are read before the frame goes back to the machine; after FreeFrame its
        // contents may be reused.
        m_base = frame->m_returnBase;
        base = m_stack + m_base;
        ip = frame->m_returnAddress;
        m_frame = frame->m_prev;
        machine->FreeFrame( frame );
        // The base is the caller's again, so the slot below it names the function whose code,
        // constants and dispatch table have to be loaded. Only then is the restored ip in step
        // with cp for GM_DISPATCH.
        gmFunctionObject* caller = static_cast<gmFunctionObject*>( base[-1].GetReference() );
        GM_ENTER_CODE( caller );
        GM_DISPATCH();
    }
    GM_SAVE_TOP();
    // Copies, so that ip and cp themselves stay in registers.
    const gmuint8* returnIp = ip;
    const gmuint8* returnCp = cp;
    // The position is passed through the two copies and may be changed by the call, for instance
    // to a cleanup body or the caller. On RUNNING, ip is therefore taken from returnIp, while cp
    // and the other locals come from GM_LOAD_STATE.
    result = Sys_PopStackFrame( returnIp, returnCp, returnValue );
    if ( result != RUNNING )
    {
        if ( result == KILLED )
        {
            return KILLED;
        }
        goto L_EXCEPTION;
    }
    GM_LOAD_STATE();
    ip = returnIp;
    GM_DISPATCH();
}

L_FOREACH:
{
    // One word carries two local numbers, the key's in the upper and the value's in the lower 16
    // bits: 0x00020003 puts the key into local 2 and the value into local 3.
    gmuint locals = GM_OPERAND();
    gmVariable* keyLocal = base + ( locals >> 16 );
    gmVariable* valueLocal = base + ( locals & 0xffff );
    gmVariable* container = top - 2;
    gmVariable* iterator = top - 1;
    if ( container->m_type == GM_TABLE )
    {
        // The iterator stays on the stack between rounds as an int above the container. GetNext
        // moves the position on, and it is written back even when no node is left.
        int position = iterator->m_value.m_int;
        const gmTableNode* node = static_cast<gmTableObject*>( container->GetReference() )->GetNext( position );
        iterator->SetInt( position );
        // At the end of the table the key and value locals keep their last contents. The pushed 1
        // or 0 tells the code that follows whether a pair was delivered.
        if ( node != nullptr )
        {
            *keyLocal = gmTableKeyToVariable( node->m_key );
            *valueLocal = node->m_value;
        }
        ( top++ )->SetInt( node != nullptr ? 1 : 0 );
        GM_DISPATCH();
    }
    gmUserIteratorCallback callback = ( container->m_type >= 0 && container->m_type < typeCount )
                                          ? types[container->m_type].m_iterator
                                          : nullptr;
    if ( callback == nullptr )
    {
        ReportOperatorFailure( this, "foreach", container, nullptr );
        goto L_EXCEPTION;
    }
    GM_SAVE_TOP();
    int position = iterator->m_value.m_int;
    // The callback fills these two locals instead of stack slots, so the results survive if the
    // stack moves during the call; they are copied after base has been recomputed.
    gmVariable key, value;
    const gmUserObject* object =
        container->IsReference() ? static_cast<const gmUserObject*>( container->GetReference() ) : nullptr;
    callback( this, object, position, &key, &value );
    // The container and iterator pointers are not refreshed and must not be used below this point,
    // which is why the position is stored through top[-1].
    top = m_stack + m_top;
    base = m_stack + m_base;
    // For types with their own iterator, -1 is the end mark. It is stored like any other position,
    // and the key and value locals are left as they were.
    if ( position != -1 )
    {
        base[locals >> 16] = key;
        base[locals & 0xffff] = value;
    }
    top[-1].SetInt( position );
    ( top++ )->SetInt( position != -1 ? 1 : 0 );
    GM_DISPATCH();
}

L_POP:
    --top;
    GM_DISPATCH();

// Ending a foreach drops its container and iterator, which is the same as popping any two values.
L_POP2:
L_ENDFOREACH:
    top -= 2;
    GM_DISPATCH();

L_DUP:
    gmVariable::Copy( top, top - 1 );
    ++top;
    GM_DISPATCH();

// Repeats the top pair in the same order: a b becomes a b a b.
L_DUP2:
    top[0] = top[-2];
    top[1] = top[-1];
    top += 2;
    GM_DISPATCH();

L_SWAP:
{
    gmVariable swap = top[-1];
    top[-1] = top[-2];
    top[-2] = swap;
    GM_DISPATCH();
}

L_PUSHNULL:
    ( top++ )->Nullify();
    GM_DISPATCH();

L_PUSHINT:
    ( top++ )->SetInt( gmint( GM_OPERAND() ) );
    GM_DISPATCH();

L_PUSHINT0:
    ( top++ )->SetInt( 0 );
    GM_DISPATCH();

L_PUSHINT1:
    ( top++ )->SetInt( 1 );
    GM_DISPATCH();

L_PUSHFP:
{
    // The operand holds the float's bit pattern, so the bytes are copied. Converting the word as a
    // number would turn the pattern itself into a large float value.
    gmuint bits = GM_OPERAND();
    gmfloat value;
    std::memcpy( &value, &bits, sizeof( value ) );
    ( top++ )->SetFloat( value );
    GM_DISPATCH();
}

L_PUSHSTR:
    ( top++ )->SetString( GM_SYMBOL( GM_OPERAND() ) );
    GM_DISPATCH();

L_PUSHTBL:
{
    // Allocating the table may start a collection or fail, and both work from m_top. Without the
    // save, values pushed since the last write-back would not be counted as part of the stack.
    GM_SAVE_TOP();
    gmTableObject* table = machine->AllocTableObject();
    ( top++ )->SetTable( table );
    GM_DISPATCH();
}

L_PUSHFN:
    ( top++ )->SetFunction( static_cast<gmFunctionObject*>( constants[GM_OPERAND()] ) );
    GM_DISPATCH();

L_PUSHTHIS:
    *( top++ ) = base[-2];
    GM_DISPATCH();

L_GETLOCAL:
    gmVariable::Copy( top++, base + GM_OPERAND() );
    GM_DISPATCH();

L_SETLOCAL:
    // Reading the operand changes only ip and the decrement only top, so it does not matter which
    // argument is evaluated first. The popped slot is still intact when it is copied.
    gmVariable::Copy( base + GM_OPERAND(), --top );
    GM_DISPATCH();

// A global that does not exist reads as null and raises nothing, the same as a missing table
// member.
L_GETGLOBAL:
{
    gmStringObject* symbol = GM_SYMBOL( GM_OPERAND() );
    const gmVariable* value =
        machine->m_global->Find( gmTableKey{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) } );
    gmVariable::Copy( top++, value != nullptr ? value : &gmVariable::s_null );
    GM_DISPATCH();
}

L_SETGLOBAL:
{
    gmStringObject* symbol = GM_SYMBOL( GM_OPERAND() );
    // Popped before the store, which still reads the value from the slot just above the new top.
    --top;
    machine->m_global->Set( machine, gmTableKey{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) }, *top );
    GM_DISPATCH();
}

L_GETTHIS:
{
    gmStringObject* symbol = GM_SYMBOL( GM_OPERAND() );
    const gmVariable& self = base[-2];
    // The test is on the operator function and not on the type id, so any type that uses the table
    // getdot takes the short path, with its own type's variables as the fallback.
    if ( self.m_type != GM_NULL && NativeOperator( types, typeCount, self.m_type, O_GETDOT ) == gmTableGetDot )
    {
        // The built-in table getdot, inline: the member, else the table type's method.
        gmTableKey key{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) };
        const gmVariable* value = static_cast<gmTableObject*>( self.GetReference() )->Find( key );
        if ( value == nullptr || value->IsNull() )
        {
            value = types[self.m_type].m_variables->Find( key );
        }
        gmVariable::Copy( top++, value != nullptr ? value : &gmVariable::s_null );
        GM_DISPATCH();
    }
    *( top++ ) = self;
    // The other types continue as an ordinary getdot: this is pushed as the object, and the
    // operand just read is still at ip - 4, where that path looks for the name.
    goto L_GETDOT_OPERATOR;
}

L_SETTHIS:
{
    gmStringObject* symbol = GM_SYMBOL( GM_OPERAND() );
    const gmVariable& self = base[-2];
    if ( NativeOperator( types, typeCount, self.m_type, O_SETDOT ) == gmTableSetDot )
    {
        gmTableKey key{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) };
        static_cast<gmTableObject*>( self.GetReference() )->Set( machine, key, top[-1] );
        --top;
        GM_DISPATCH();
    }
    // Slides this in below the value to get the order object, value that L_SETDOT_OPERATOR
    // expects. The value moves up first, since its old slot is the one this goes into. That path
    // then pops both, so the net effect is one value removed, as on the short path.
    top[0] = top[-1];
    top[-1] = self;
    ++top;
    goto L_SETDOT_OPERATOR;
}

L_ISNULL:
    top[-1].SetInt( top[-1].m_type == GM_NULL ? 1 : 0 );
    GM_DISPATCH();

L_NOTNULL:
    top[-1].SetInt( top[-1].m_type != GM_NULL ? 1 : 0 );
    GM_DISPATCH();

// Starts a new thread with the code right after the operand, while the current thread jumps past
// it to the offset in the operand. The value for this is popped before top is saved, so it is no
// longer on the stack when Fork runs. What remains for the current thread is the new id, or null
// when Fork returned 0.
L_FORK:
{
    gmuint after = GM_OPERAND();
    gmVariable thisValue = *( --top );
    GM_SAVE_TOP();
    int id = Fork( thisValue, ip );
    // Stack positions are computed again, as starting a thread is one of the calls after which old
    // pointers are not relied on. The value for this had to be copied out for the same reason.
    top = m_stack + m_top;
    base = m_stack + m_base;
    if ( id != 0 )
    {
        ( top++ )->SetInt( id );
    }
    else
    {
        ( top++ )->Nullify();
    }
    ip = cp + after;
    GM_DISPATCH();
}

// One round of a counting loop. Three values stay on the stack below the pushed result: the
// started flag, the end and the start. The first round only sets the flag and leaves the local as
// it is; later rounds step it by 1 towards the end. From 0 to 3 the local takes 0, 1, 2, each with
// a 0 pushed, and at 3 a 1 is pushed, so the end itself is excluded; equal bounds give 1 at once.
L_FORRANGE:
{
    gmVariable* local = base + GM_OPERAND();
    gmVariable* started = top - 3;
    const gmVariable* end = top - 2;
    const gmVariable* start = top - 1;
    // The type test runs on every round, so a loop body that puts something other than an int into
    // the local raises an exception on the next step.
    if ( end->m_type != GM_INT || start->m_type != GM_INT || local->m_type != GM_INT )
    {
        ReportOperatorFailure( this, "range", local, end );
        goto L_EXCEPTION;
    }
    if ( started->m_value.m_int == 0 )
    {
        started->m_value.m_int = 1;
    }
    else
    {
        // The direction comes from start and end, not from the local, and is worked out anew each
        // time. Going down adds 4294967295 in unsigned arithmetic, which wraps to minus 1.
        gmuint step = start->m_value.m_int < end->m_value.m_int ? 1u : gmuint( -1 );
        local->m_value.m_int = gmint( gmuint( local->m_value.m_int ) + step );
    }
    ( top++ )->SetInt( local->m_value.m_int == end->m_value.m_int ? 1 : 0 );
    GM_DISPATCH();
}

L_TABLECOUNT:
    if ( top[-1].m_type != GM_TABLE )
    {
        ReportOperatorFailure( this, "tablecount", top - 1, nullptr );
        goto L_EXCEPTION;
    }
    // The table stays on the stack and its count goes above it, so the depth grows by one.
    top[0].SetInt( static_cast<gmTableObject*>( top[-1].GetReference() )->Count() );
    ++top;
    GM_DISPATCH();

// Registers a cleanup body on the current frame. The body begins right after the operand, and
// normal flow skips it by jumping to the offset in the operand. The base and top of this moment
// are kept with it. L_RETV then sees a non-null m_cleanup and hands the return to
// Sys_PopStackFrame.
L_CLEANUP:
{
    gmuint after = GM_OPERAND();
    // A body that starts with a return has nothing to do, so the pointer is cleared and the frame
    // can use the short return path. This also removes a body registered earlier on the same
    // frame.
    if ( ReadWord( ip ) == BC_RET )
    {
        m_frame->m_cleanup = nullptr;
    }
    else
    {
        m_frame->m_cleanup = ip;
        m_frame->m_cleanupBase = m_base;
        m_frame->m_cleanupTop = int( top - m_stack );
    }
    ip = cp + after;
    GM_DISPATCH();
}

// Jumped to when the local top is the current one. L_EXCEPTION_SAVED is for failures inside a
// call, where m_top is already right. Whatever RaiseException returns becomes the result of Run.
L_EXCEPTION:
    GM_SAVE_TOP();
L_EXCEPTION_SAVED:
    return RaiseException( ip );

#undef GM_ENTER_CODE
#undef GM_LOAD_STATE
#undef GM_SAVE_TOP
#undef GM_AFTER_CALL
#undef GM_OPERAND
#undef GM_DISPATCH
#undef GM_FUZZ_STEP
#undef GM_SYMBOL
}
