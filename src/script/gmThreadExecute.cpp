// The interpreter: runs one thread from its saved position until it yields, sleeps, blocks,
// finishes or raises an exception. Dispatch is a computed goto through the function's dispatch
// table: one handler per instruction, plus one per fused sequence (gmFusedCode.h) at the
// instructions where one starts. The instruction pointer, base, top and the running function's
// dispatch bias live in locals, the function itself is read from its slot below base; m_top (and
// m_instruction where a resume is possible) are written back before anything that can allocate,
// collect, call or fail, and every stack position is reloaded after a call.
//
// Index
//   [SECTION] Helpers                 operator failures, int and float operations, fused shapes
//   [SECTION] Entry                   Sys_Execute
//   [SECTION] Interpreter state       the handler table, the locals and how they are saved
//   [SECTION] Members and indexing    GETDOT SETDOT GETIND SETIND GETTHIS SETTHIS
//   [SECTION] Operators               arithmetic, bitwise, comparison and unary instructions
//   [SECTION] Operator fallbacks      native and script operators of the operand types
//   [SECTION] Branches and calls      BRA BRZ BRNZ BRZK BRNZK CALL RET RETV FOREACH
//   [SECTION] Stack and constants     POP DUP SWAP PUSH* GETLOCAL SETLOCAL globals
//   [SECTION] Threads and the rest    ISNULL NOTNULL FORK FORRANGE TABLECOUNT CLEANUP
//   [SECTION] Fused sequences         the handlers of GM_FUSED_SEQUENCES and GM_FUSED_LOOPS
//   [SECTION] Line marks              a line mark and the instruction after it
//   [SECTION] Exceptions

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>

#include "script/gmByteCode.h"
#include "script/gmFusedCode.h"
#include "script/gmMachine.h"

// [SECTION] Helpers

namespace
{
// Operator failures raise a script exception without a log entry; this line on standard error
// keeps them from passing unnoticed.
void ReportOperatorFailure( gmThread* thread, const char* what, const gmVariable* a, const gmVariable* b )
{
    gmMachine* machine = thread->GetMachine();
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
    if ( op == O_SETIND )
    {
        return 3;
    }
    return op == O_BIT_INV || op >= O_NEG ? 1 : 2;
}

// The type's native operator, or null where the type id is not one of the machine's.
inline gmOperatorFunction NativeOperator( const gmMachine::Type* types, int typeCount, gmint type, gmuint op )
{
    return type >= 0 && type < typeCount ? types[type].m_nativeOperators[op] : nullptr;
}

// Whether the type's native operator is the given one; the table type, the usual case, is looked up
// without the range checks.
inline bool HasNativeOperator( const gmMachine::Type* types, int typeCount, gmint type, gmuint op,
                               gmOperatorFunction native )
{
    if ( type == GM_TABLE )
    {
        return types[GM_TABLE].m_nativeOperators[op] == native;
    }
    return NativeOperator( types, typeCount, type, op ) == native;
}

inline gmuint ReadWord( const gmuint8* ip )
{
    gmuint word;
    std::memcpy( &word, ip, sizeof( word ) );
    return word;
}

// Ints, or null with an int, under the built-in int operators: computed inline, the result taking
// the left operand's type as the int operators do.
inline bool IntOperands( const bool& defaultIntOperators, gmint leftType, gmint rightType )
{
    return ( leftType | rightType ) == GM_INT && defaultIntOperators;
}

// The built-in int operator of the opcode; a constant opcode folds the switch away.
inline gmuint IntOperation( gmuint opcode, gmint x, gmint y )
{
    switch ( opcode )
    {
    case BC_OP_ADD:
        return gmuint( x ) + gmuint( y );
    case BC_OP_SUB:
        return gmuint( x ) - gmuint( y );
    case BC_OP_MUL:
        return gmuint( x ) * gmuint( y );
    case BC_BIT_OR:
        return gmuint( x | y );
    case BC_BIT_XOR:
        return gmuint( x ^ y );
    case BC_BIT_AND:
        return gmuint( x & y );
    case BC_BIT_SHL:
        return gmuint( x ) << ( y & 31 );
    case BC_BIT_SHR:
        return gmuint( x >> ( y & 31 ) );
    case BC_OP_LT:
        return x < y;
    case BC_OP_GT:
        return x > y;
    case BC_OP_LTE:
        return x <= y;
    case BC_OP_GTE:
        return x >= y;
    case BC_OP_EQ:
        return x == y;
    default:
        return x != y;
    }
}

// Floats, or a float with an int or null, under the built-in float operators: computed inline with
// the float reading of each operand (a float, else the first payload word as an int).
inline bool FloatOperands( const bool& defaultFloatOperators, gmint leftType, gmint rightType )
{
    return gmuint( leftType ) <= GM_FLOAT && ( leftType | rightType ) >= GM_FLOAT &&
           gmuint( rightType ) <= GM_FLOAT && defaultFloatOperators;
}

inline gmfloat FloatReading( const gmVariable& value )
{
    return value.m_type == GM_FLOAT ? value.m_value.m_float : gmfloat( value.m_value.m_int );
}

// The built-in float operator of the opcode into result: a float, or an int for a comparison.
inline void FloatOperation( gmVariable* result, gmuint opcode, gmfloat x, gmfloat y )
{
    switch ( opcode )
    {
    case BC_OP_ADD:
        return result->SetFloat( x + y );
    case BC_OP_SUB:
        return result->SetFloat( x - y );
    case BC_OP_MUL:
        return result->SetFloat( x * y );
    case BC_OP_DIV:
        return result->SetFloat( x / y );
    case BC_OP_LT:
        return result->SetInt( x < y ? 1 : 0 );
    case BC_OP_GT:
        return result->SetInt( x > y ? 1 : 0 );
    case BC_OP_LTE:
        return result->SetInt( x <= y ? 1 : 0 );
    case BC_OP_GTE:
        return result->SetInt( x >= y ? 1 : 0 );
    case BC_OP_EQ:
        return result->SetInt( x == y ? 1 : 0 );
    default:
        return result->SetInt( x != y ? 1 : 0 );
    }
}

// Where the operands and the result of a number row of GM_FUSED_SEQUENCES are, worked out from its
// instructions at compile time. Such a row holds one operator; before it at most two pushes (the
// first of two a local push), after it at most a local store or a BRZ. Offsets are bytes from the handler's
// ip (past the first opcode), so the operand word of the instruction at byte b of the sequence is at ip + b.
struct FusedShape
{
    int m_firstHandler;    // the first instruction's handler, run when the operands do not qualify
    int m_stackOperands;   // operands already on the stack: 0, 1 (the left) or 2
    gmuint m_leftPush;     // BC_GETLOCAL when the left operand is a local, else 0
    int m_leftOperand;     // offset of its local index
    gmuint m_rightPush;    // BC_GETLOCAL, BC_PUSHINT, BC_PUSHINT0, BC_PUSHINT1 or BC_PUSHFP, else 0
    int m_rightOperand;    // offset of its local index, int or float
    gmuint m_consumer;     // BC_SETLOCAL, BC_BRZ or BC_RETV after the operator, else 0 (result pushed)
    int m_consumerOperand; // offset of its local index or target
    int m_size;            // bytes of the sequence
};

constexpr FusedShape FusedShapeOf( gmuint op, std::initializer_list<gmuint> opcodes )
{
    FusedShape shape{};
    const gmuint* opcode = opcodes.begin();
    int count = int( opcodes.size() );
    int offsets[5] = {};
    int operatorIndex = 0;
    for ( int index = 0; index < count; ++index )
    {
        gmuint actual = opcode[index] == GM_FUSED_OP ? op : opcode[index];
        operatorIndex = opcode[index] == GM_FUSED_OP ? index : operatorIndex;
        offsets[index + 1] = offsets[index] + gmByteCodeSize( actual );
    }
    shape.m_firstHandler = int( opcode[0] == GM_FUSED_OP ? op : opcode[0] );
    shape.m_stackOperands = 2;
    if ( operatorIndex >= 1 )
    {
        shape.m_rightPush = opcode[operatorIndex - 1];
        shape.m_rightOperand = offsets[operatorIndex - 1];
        shape.m_stackOperands = 1;
    }
    if ( operatorIndex >= 2 )
    {
        shape.m_leftPush = opcode[0];
        shape.m_leftOperand = offsets[0];
        shape.m_stackOperands = 0;
    }
    if ( operatorIndex + 1 < count )
    {
        shape.m_consumer = opcode[operatorIndex + 1];
        shape.m_consumerOperand = offsets[operatorIndex + 1];
    }
    shape.m_size = offsets[count];
    return shape;
}

// An operand of a fused number row: its type and first payload word.
struct IntOperand
{
    gmint m_type;
    gmint m_value;
};

// The operand's float reading, as FloatReading gives it.
inline gmfloat FloatReading( const IntOperand& operand )
{
    if ( operand.m_type != GM_FLOAT )
    {
        return gmfloat( operand.m_value );
    }
    gmfloat value;
    std::memcpy( &value, &operand.m_value, sizeof( value ) );
    return value;
}

// The operators that have a built-in float form.
constexpr bool HasFloatForm( gmuint opcode )
{
    return opcode == BC_OP_ADD || opcode == BC_OP_SUB || opcode == BC_OP_MUL ||
           ( opcode >= BC_OP_LT && opcode <= BC_OP_NEQ );
}

inline IntOperand LocalOperand( const gmVariable* base, const gmuint8* operand )
{
    const gmVariable& local = base[ReadWord( operand )];
    return { local.m_type, local.m_value.m_int };
}

template <FusedShape SHAPE>
inline IntOperand LeftOperand( const gmuint8* ip, const gmVariable* base, const gmVariable* top )
{
    if constexpr ( SHAPE.m_leftPush == BC_GETLOCAL )
    {
        return LocalOperand( base, ip + SHAPE.m_leftOperand );
    }
    else
    {
        return { top[-SHAPE.m_stackOperands].m_type, top[-SHAPE.m_stackOperands].m_value.m_int };
    }
}

template <FusedShape SHAPE>
inline IntOperand RightOperand( const gmuint8* ip, const gmVariable* base, const gmVariable* top )
{
    if constexpr ( SHAPE.m_rightPush == BC_GETLOCAL )
    {
        return LocalOperand( base, ip + SHAPE.m_rightOperand );
    }
    else if constexpr ( SHAPE.m_rightPush == BC_PUSHINT )
    {
        return { GM_INT, gmint( ReadWord( ip + SHAPE.m_rightOperand ) ) };
    }
    else if constexpr ( SHAPE.m_rightPush == BC_PUSHINT0 || SHAPE.m_rightPush == BC_PUSHINT1 )
    {
        return { GM_INT, SHAPE.m_rightPush == BC_PUSHINT1 ? 1 : 0 };
    }
    else if constexpr ( SHAPE.m_rightPush == BC_PUSHFP )
    {
        return { GM_FLOAT, gmint( ReadWord( ip + SHAPE.m_rightOperand ) ) };
    }
    else
    {
        return { top[-1].m_type, top[-1].m_value.m_int };
    }
}

// The global named by the function's constant at index, or null; looked for first where the
// function last found it.
inline const gmVariable* GlobalValue( gmMachine* machine, const gmFunctionObject* function, gmuint index )
{
    gmTableKey key{ GM_STRING, 0, reinterpret_cast<gmuint64>( function->GetConstants()[index] ) };
    const gmVariable* value = machine->GetGlobals()->Find( key, function->GetGlobalSlots()[index] );
    return value != nullptr ? value : &gmVariable::s_null;
}

// Sets the table's key to the value with one search: a value for a key the table holds is stored
// here as gmTableObject::Set stores it, a new key added; a removal goes through Set.
inline void SetInTable( gmMachine* machine, gmTableObject* table, gmTableKey key, const gmVariable& value )
{
    if ( value.IsNull() )
    {
        table->Set( machine, key, value );
        return;
    }
    gmVariable* slot = table->Find( key );
    if ( slot != nullptr )
    {
        if ( slot->IsReference() )
        {
            machine->GetGC()->WriteBarrier( slot->GetReference() );
        }
        gmVariable::Copy( slot, &value );
    }
    else if ( key.m_type != GM_NULL )
    {
        table->Add( machine, key, value );
    }
}

// The function's dispatch table: the handler of each instruction's id; operand words, never
// dispatched, get the no-op. Its global slots follow it, each at first past any table's slots.
void MakeDispatch( gmMachine* machine, gmFunctionObject* function, void* const* handlers )
{
    const gmuint8* code = function->GetByteCode();
    int length = function->GetByteCodeLength();
    int constantCount = function->GetConstantCount();
    void** table = static_cast<void**>( machine->GetFixedSet().AllocCounted(
        int( sizeof( void* ) ) * ( length / 4 ) + int( sizeof( gmuint ) ) * constantCount, 0 ) );
    gmuint* globalSlots = reinterpret_cast<gmuint*>( table + length / 4 );
    std::fill_n( globalSlots, constantCount, ~0u );
    for ( int offset = 0; offset < length; offset += 4 )
    {
        table[offset / 4] = handlers[BC_NOP];
    }
    for ( int offset = 0; offset < length; offset += gmByteCodeSize( ReadWord( code + offset ) ) )
    {
        table[offset / 4] = handlers[gmFusedHandler( code, length, offset )];
    }
    function->SetDispatch( table, globalSlots );
}
} // namespace

// [SECTION] Entry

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
        try
        {
            result = Run( returnValue );
        }
        catch ( const std::bad_alloc& )
        {
            result = RaiseOutOfMemory();
        }
    }
    m_executing = 0;
    machine->m_currentThread = previous;
    machine->TrimFreeThreads();
    return result;
}

int gmThread::Run( gmVariable* returnValue )
{
    // [SECTION] Interpreter state

    // The instructions' handlers in opcode order: L_BC_name.
// clang-format off
#define GM_INSTRUCTION_HANDLERS( X )                                                                                 \
    X( BC_GETDOT )    X( BC_SETDOT )    X( BC_GETIND )     X( BC_SETIND )     X( BC_OP_ADD )   X( BC_OP_SUB )        \
    X( BC_OP_MUL )    X( BC_OP_DIV )    X( BC_OP_REM )     X( BC_BIT_OR )     X( BC_BIT_XOR )  X( BC_BIT_AND )       \
    X( BC_BIT_SHL )   X( BC_BIT_SHR )   X( BC_BIT_INV )    X( BC_OP_LT )      X( BC_OP_GT )    X( BC_OP_LTE )        \
    X( BC_OP_GTE )    X( BC_OP_EQ )     X( BC_OP_NEQ )     X( BC_OP_NEG )     X( BC_OP_POS )   X( BC_OP_NOT )        \
    X( BC_NOP )       X( BC_LINE )      X( BC_BRA )        X( BC_BRZ )        X( BC_BRNZ )     X( BC_BRZK )          \
    X( BC_BRNZK )     X( BC_CALL )      X( BC_RET )        X( BC_RETV )       X( BC_FOREACH )  X( BC_POP )           \
    X( BC_POP2 )      X( BC_DUP )       X( BC_DUP2 )       X( BC_SWAP )       X( BC_PUSHNULL ) X( BC_PUSHINT )       \
    X( BC_PUSHINT0 )  X( BC_PUSHINT1 )  X( BC_PUSHFP )     X( BC_PUSHSTR )    X( BC_PUSHTBL )  X( BC_PUSHFN )        \
    X( BC_PUSHTHIS )  X( BC_GETLOCAL )  X( BC_SETLOCAL )   X( BC_GETGLOBAL )  X( BC_SETGLOBAL ) X( BC_GETTHIS )      \
    X( BC_SETTHIS )   X( BC_ISNULL )    X( BC_NOTNULL )    X( BC_FORK )       X( BC_FORRANGE ) X( BC_TABLECOUNT )    \
    X( BC_CLEANUP )   X( BC_ENDFOREACH )
// clang-format on
// Their labels, and after a line mark L_LINE_name; a fused row's, one per operator of its slot:
// L_row_operator and L_LINE_row_operator.
#define GM_LABEL( name ) &&L_##name,
#define GM_MARKED_LABEL( name ) &&L_LINE_##name,
#define GM_FUSED_LABEL( operatorName, opcode, row, ... ) &&L_##row##_##operatorName,
#define GM_FUSED_MARKED_LABEL( operatorName, opcode, row, ... ) &&L_LINE_##row##_##operatorName,
#define GM_FUSED_ROW_LABELS( row, operators, handler, ... ) operators( GM_FUSED_LABEL, row )
#define GM_FUSED_ROW_MARKED_LABELS( row, operators, handler, ... ) operators( GM_FUSED_MARKED_LABEL, row )
    // Handlers by id: the instructions in opcode order, then the fused rows and the loop-backs
    // (gmFusedCode.h), then the same again after a line mark.
    static void* const s_handlers[] = {
        GM_INSTRUCTION_HANDLERS( GM_LABEL ) GM_FUSED_SEQUENCES( GM_FUSED_ROW_LABELS )
            GM_FUSED_LOOPS( GM_FUSED_ROW_LABELS ) GM_INSTRUCTION_HANDLERS( GM_MARKED_LABEL )
                GM_FUSED_SEQUENCES( GM_FUSED_ROW_MARKED_LABELS ) GM_FUSED_LOOPS( GM_FUSED_ROW_MARKED_LABELS ) };
    static_assert( std::size( s_handlers ) == GM_ALL_HANDLER_COUNT );
#undef GM_FUSED_ROW_MARKED_LABELS
#undef GM_FUSED_ROW_LABELS
#undef GM_FUSED_MARKED_LABEL
#undef GM_FUSED_LABEL
#undef GM_MARKED_LABEL
#undef GM_LABEL

    gmMachine* const machine = m_machine;
    const gmuint8* ip;
    gmVariable* base;
    gmVariable* top;
    // The dispatch table less twice the code start: the handler of the instruction at ip is the
    // pointer at dispatchBias + 2 * ip (8 bytes of table per 4 bytes of code), one load.
    std::uintptr_t dispatchBias;
    int result;
    // An operator that no inline path took (L_NATIVE_OPERATOR): its first operand and the type
    // whose operators apply.
    gmVariable* operands;
    gmint operatorType;

#define GM_ENTER_CODE( function )                                                                            \
    do                                                                                                       \
    {                                                                                                        \
        if ( ( function )->GetDispatch() == nullptr )                                                        \
        {                                                                                                    \
            MakeDispatch( machine, function, s_handlers );                                                   \
        }                                                                                                    \
        dispatchBias = ( function )->GetDispatchBias();                                                      \
    } while ( 0 )
#define GM_LOAD_STATE()                                                                                      \
    do                                                                                                       \
    {                                                                                                        \
        gmFunctionObject* function_ = static_cast<gmFunctionObject*>( m_stack[m_base - 1].GetReference() );  \
        GM_ENTER_CODE( function_ );                                                                          \
        base = m_stack + m_base;                                                                             \
        top = m_stack + m_top;                                                                               \
    } while ( 0 )
#define GM_SAVE_TOP() ( m_top = int( top - m_stack ) )
    // After a call that set result: out through L_CALL_RESULT unless the thread runs on, else the
    // state reloaded with ip at m_instruction (the callee's start, or the instruction after the call).
#define GM_AFTER_CALL()                                                                                      \
    do                                                                                                       \
    {                                                                                                        \
        if ( result != RUNNING )                                                                             \
        {                                                                                                    \
            goto L_CALL_RESULT;                                                                              \
        }                                                                                                    \
        GM_LOAD_STATE();                                                                                     \
        ip = m_instruction;                                                                                  \
    } while ( 0 )
#define GM_OPERAND() ( ip += 4, ReadWord( ip - 4 ) )
    // The running function, from its slot, and its code start.
#define GM_RUNNING() static_cast<const gmFunctionObject*>( base[-1].GetReference() )
#define GM_CODE() GM_RUNNING()->GetByteCode()
#define GM_SYMBOL( index ) static_cast<gmStringObject*>( GM_RUNNING()->GetConstants()[index] )
#if LANTERN_FUZZ_BUILD
    // Fuzz builds only: the machine's instruction and memory limits end every script.
#define GM_FUZZ_STEP()                                                                                       \
    if ( !machine->Sys_FuzzStep() )                                                                          \
    {                                                                                                        \
        goto L_EXCEPTION;                                                                                    \
    }
#else
#define GM_FUZZ_STEP()
#endif
    // To the handler of the instruction at ip, with ip past its opcode.
#define NEXT()                                                                                               \
    do                                                                                                       \
    {                                                                                                        \
        GM_FUZZ_STEP()                                                                                       \
        void* handler_ =                                                                                     \
            *reinterpret_cast<void* const*>( dispatchBias + reinterpret_cast<std::uintptr_t>( ip ) * 2 );    \
        ip += 4;                                                                                             \
        goto* handler_;                                                                                      \
    } while ( 0 )

    GM_LOAD_STATE();
    ip = m_instruction != nullptr ? m_instruction : GM_CODE();
    NEXT();

    // [SECTION] Members and indexing

L_BC_GETDOT: // obj -> obj.symbol
{
    gmStringObject* symbol = GM_SYMBOL( GM_OPERAND() );
    gmVariable* object = top - 1;
    if ( object->m_type == GM_TABLE )
    {
        gmTableKey key{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) };
        const gmVariable* value = static_cast<gmTableObject*>( object->GetReference() )->Find( key );
        if ( value == nullptr || value->IsNull() )
        {
            value = machine->m_types[GM_TABLE].m_variables->Find( key );
        }
        gmVariable::Copy( object, value != nullptr ? value : &gmVariable::s_null );
        NEXT();
    }
}
L_GETDOT_OPERATOR: // the top value's member named by the operand just read, where no inline path took it
{
    gmStringObject* symbol = GM_SYMBOL( ReadWord( ip - 4 ) );
    gmVariable* object = top - 1;
    if ( object->m_type == GM_NULL || object->m_type >= machine->m_typeCount || object->m_type < 0 )
    {
        ReportOperatorFailure( this, "getdot", object, nullptr );
        goto L_EXCEPTION;
    }
    gmTableKey key{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) };
    gmint type = object->m_type;
    gmOperatorFunction native = machine->m_types[type].m_nativeOperators[O_GETDOT];
    if ( native != nullptr )
    {
        top[0].SetString( symbol );
        m_top = int( top - m_stack ) + 1;
        native( this, object );
        if ( !object->IsNull() )
        {
            NEXT();
        }
    }
    const gmVariable* method = machine->m_types[type].m_variables->Find( key );
    *object = method != nullptr ? *method : gmVariable::s_null;
    NEXT();
}

L_BC_SETDOT: // obj value -> ; obj.symbol = value
{
    gmStringObject* symbol = GM_SYMBOL( GM_OPERAND() );
    gmVariable* object = top - 2;
    if ( object->m_type == GM_TABLE )
    {
        gmTableKey key{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) };
        SetInTable( machine, static_cast<gmTableObject*>( object->GetReference() ), key, top[-1] );
        top -= 2;
        NEXT();
    }
}
L_SETDOT_OPERATOR: // object and value on the top, the member named by the operand just read
{
    gmVariable* object = top - 2;
    gmOperatorFunction native =
        NativeOperator( machine->m_types, machine->m_typeCount, object->m_type, O_SETDOT );
    if ( native == nullptr )
    {
        ReportOperatorFailure( this, "setdot", object, nullptr );
        goto L_EXCEPTION;
    }
    top[0].SetString( GM_SYMBOL( ReadWord( ip - 4 ) ) );
    m_top = int( top - m_stack ) + 1;
    native( this, object );
    top -= 2;
    NEXT();
}

L_BC_GETIND: // obj index -> obj[index]
    operands = top - 2;
    if ( operands->m_type == GM_TABLE )
    {
        const gmVariable* value =
            static_cast<gmTableObject*>( operands->GetReference() )->Find( gmMakeTableKey( top[-1] ) );
        gmVariable::Copy( operands, value != nullptr ? value : &gmVariable::s_null );
        --top;
        NEXT();
    }
    operatorType = operands->m_type;
    goto L_NATIVE_OPERATOR;

L_BC_SETIND: // obj index value -> ; obj[index] = value
{
    gmVariable* object = top - 3;
    if ( object->m_type == GM_TABLE )
    {
        SetInTable( machine, static_cast<gmTableObject*>( object->GetReference() ), gmMakeTableKey( top[-2] ),
                    top[-1] );
        top -= 3;
        NEXT();
    }
    gmOperatorFunction native =
        NativeOperator( machine->m_types, machine->m_typeCount, object->m_type, O_SETIND );
    if ( native == nullptr )
    {
        goto L_SCRIPT_OPERATOR;
    }
    GM_SAVE_TOP();
    native( this, object );
    top = object;
    NEXT();
}

L_BC_GETTHIS: // -> this.symbol
{
    gmStringObject* symbol = GM_SYMBOL( GM_OPERAND() );
    const gmVariable& self = base[-2];
    if ( self.m_type != GM_NULL &&
         HasNativeOperator( machine->m_types, machine->m_typeCount, self.m_type, O_GETDOT, gmTableGetDot ) )
    {
        // The built-in table getdot, inline: the member, else the table type's method.
        gmTableKey key{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) };
        const gmVariable* value = static_cast<gmTableObject*>( self.GetReference() )->Find( key );
        if ( value == nullptr || value->IsNull() )
        {
            value = machine->m_types[self.m_type].m_variables->Find( key );
        }
        gmVariable::Copy( top++, value != nullptr ? value : &gmVariable::s_null );
        NEXT();
    }
    *( top++ ) = self;
    goto L_GETDOT_OPERATOR;
}

L_BC_SETTHIS: // value -> ; this.symbol = value
{
    gmStringObject* symbol = GM_SYMBOL( GM_OPERAND() );
    const gmVariable& self = base[-2];
    if ( HasNativeOperator( machine->m_types, machine->m_typeCount, self.m_type, O_SETDOT, gmTableSetDot ) )
    {
        gmTableKey key{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) };
        SetInTable( machine, static_cast<gmTableObject*>( self.GetReference() ), key, top[-1] );
        --top;
        NEXT();
    }
    top[0] = top[-1];
    top[-1] = self;
    ++top;
    goto L_SETDOT_OPERATOR;
}

// [SECTION] Operators
// Each tries the inline int form, then the inline float forms, then the operand types' own
// operator (L_BINARY, L_UNARY). The opcode is a constant, so each expands to straight code.

#define INT_OPERATOR( opcode )                                                                               \
    do                                                                                                       \
    {                                                                                                        \
        if ( IntOperands( machine->m_defaultIntOperators, top[-2].m_type, top[-1].m_type ) )                 \
        {                                                                                                    \
            gmuint value_ = IntOperation( opcode, top[-2].m_value.m_int, top[-1].m_value.m_int );            \
            top[-2].SetTypeAndWord( top[-2].m_type, value_ );                                                \
            --top;                                                                                           \
            NEXT();                                                                                          \
        }                                                                                                    \
    } while ( 0 )
    // Two floats first, the usual case, without the conversions of the mixed forms.
#define FLOAT_OPERATOR( opcode )                                                                             \
    do                                                                                                       \
    {                                                                                                        \
        if ( top[-2].m_type == GM_FLOAT && top[-1].m_type == GM_FLOAT && machine->m_defaultFloatOperators )  \
        {                                                                                                    \
            FloatOperation( top - 2, opcode, top[-2].m_value.m_float, top[-1].m_value.m_float );             \
            --top;                                                                                           \
            NEXT();                                                                                          \
        }                                                                                                    \
        if ( FloatOperands( machine->m_defaultFloatOperators, top[-2].m_type, top[-1].m_type ) )             \
        {                                                                                                    \
            FloatOperation( top - 2, opcode, FloatReading( top[-2] ), FloatReading( top[-1] ) );             \
            --top;                                                                                           \
            NEXT();                                                                                          \
        }                                                                                                    \
    } while ( 0 )

L_BC_OP_ADD: // a b -> a + b
    INT_OPERATOR( BC_OP_ADD );
    FLOAT_OPERATOR( BC_OP_ADD );
    goto L_BINARY;
L_BC_OP_SUB: // a b -> a - b
    INT_OPERATOR( BC_OP_SUB );
    FLOAT_OPERATOR( BC_OP_SUB );
    goto L_BINARY;
L_BC_OP_MUL: // a b -> a * b
    INT_OPERATOR( BC_OP_MUL );
    FLOAT_OPERATOR( BC_OP_MUL );
    goto L_BINARY;
L_BC_OP_DIV: // a b -> a / b (ints by their operator: it refuses a zero divisor)
    FLOAT_OPERATOR( BC_OP_DIV );
    goto L_BINARY;
L_BC_OP_REM: // a b -> a % b
    goto L_BINARY;
L_BC_BIT_OR: // a b -> a | b
    INT_OPERATOR( BC_BIT_OR );
    goto L_BINARY;
L_BC_BIT_XOR: // a b -> a ^ b
    INT_OPERATOR( BC_BIT_XOR );
    goto L_BINARY;
L_BC_BIT_AND: // a b -> a & b
    INT_OPERATOR( BC_BIT_AND );
    goto L_BINARY;
L_BC_BIT_SHL: // a b -> a << b
    INT_OPERATOR( BC_BIT_SHL );
    goto L_BINARY;
L_BC_BIT_SHR: // a b -> a >> b
    INT_OPERATOR( BC_BIT_SHR );
    goto L_BINARY;
L_BC_OP_LT: // a b -> a < b
    INT_OPERATOR( BC_OP_LT );
    FLOAT_OPERATOR( BC_OP_LT );
    goto L_BINARY;
L_BC_OP_GT: // a b -> a > b
    INT_OPERATOR( BC_OP_GT );
    FLOAT_OPERATOR( BC_OP_GT );
    goto L_BINARY;
L_BC_OP_LTE: // a b -> a <= b
    INT_OPERATOR( BC_OP_LTE );
    FLOAT_OPERATOR( BC_OP_LTE );
    goto L_BINARY;
L_BC_OP_GTE: // a b -> a >= b
    INT_OPERATOR( BC_OP_GTE );
    FLOAT_OPERATOR( BC_OP_GTE );
    goto L_BINARY;
L_BC_OP_EQ: // a b -> a == b
    INT_OPERATOR( BC_OP_EQ );
    FLOAT_OPERATOR( BC_OP_EQ );
    goto L_BINARY;
L_BC_OP_NEQ: // a b -> a != b
    INT_OPERATOR( BC_OP_NEQ );
    FLOAT_OPERATOR( BC_OP_NEQ );
    goto L_BINARY;
L_BC_BIT_INV: // a -> ~a
L_BC_OP_NEG:  // a -> -a
L_BC_OP_POS:  // a -> +a
L_BC_OP_NOT:  // a -> !a
    goto L_UNARY;
#undef INT_OPERATOR
#undef FLOAT_OPERATOR

    // [SECTION] Operator fallbacks

L_BINARY: // the larger type id of the two operands decides
    operands = top - 2;
    operatorType = operands[0].m_type > operands[1].m_type ? operands[0].m_type : operands[1].m_type;
    goto L_NATIVE_OPERATOR;

L_UNARY:
    operands = top - 1;
    operatorType = operands->m_type;
    goto L_NATIVE_OPERATOR;

    // The operator of the instruction just read, by operatorType's native operator on the values
    // from operands to the top, which leaves its result in the first.
L_NATIVE_OPERATOR:
{
    gmOperatorFunction native =
        NativeOperator( machine->m_types, machine->m_typeCount, operatorType, ReadWord( ip - 4 ) );
    if ( native != nullptr )
    {
        GM_SAVE_TOP();
        native( this, operands );
        if ( TakeOperatorFailure() )
            goto L_EXCEPTION;
        top = operands + 1;
        NEXT();
    }
}
    // Where the type has no native one: the script operator, called with null this and the
    // operands, else an exception. Getind and setind go by the container's type, the binary
    // operators by the larger type id of their two operands.
L_SCRIPT_OPERATOR:
{
    gmuint op = ReadWord( ip - 4 );
    int count = OperandCount( op );
    gmVariable* first = top - count;
    bool binary = count == 2 && op != O_GETIND;
    gmint type = binary && first[1].m_type > first[0].m_type ? first[1].m_type : first[0].m_type;
    gmFunctionObject* script =
        type >= 0 && type < machine->m_typeCount ? machine->m_types[type].m_operators[op] : nullptr;
    if ( script == nullptr )
    {
        ReportOperatorFailure( this, gmGetOperatorName( int( op ) ), first, binary ? first + 1 : nullptr );
        goto L_EXCEPTION;
    }
    for ( int index = count - 1; index >= 0; --index )
    {
        first[index + 2] = first[index];
    }
    first[0].Nullify();
    first[1].SetFunction( script );
    top = first + 2 + count;
    GM_SAVE_TOP();
    m_instruction = ip;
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
    NEXT();
}

    // [SECTION] Branches and calls

L_BC_NOP:  // nothing
L_BC_LINE: // nothing at run time
    NEXT();

L_BC_BRA: // jump to the operand
    ip = GM_CODE() + GM_OPERAND();
    NEXT();

L_BC_BRZ: // c -> ; jump when c is false
{
    gmuint target = GM_OPERAND();
    --top;
    if ( !top->IsTrue() )
    {
        ip = GM_CODE() + target;
    }
    NEXT();
}

L_BC_BRNZ: // c -> ; jump when c is true
{
    gmuint target = GM_OPERAND();
    --top;
    if ( top->IsTrue() )
    {
        ip = GM_CODE() + target;
    }
    NEXT();
}

L_BC_BRZK: // c -> c ; jump when c is false
{
    gmuint target = GM_OPERAND();
    if ( !top[-1].IsTrue() )
    {
        ip = GM_CODE() + target;
    }
    NEXT();
}

L_BC_BRNZK: // c -> c ; jump when c is true
{
    gmuint target = GM_OPERAND();
    if ( top[-1].IsTrue() )
    {
        ip = GM_CODE() + target;
    }
    NEXT();
}

L_BC_CALL: // this fn a1..an -> result
{
    int count = gmint( GM_OPERAND() );
    // A script function whose stack needs no growth is entered here as Call would enter it.
    gmVariable* callBase = top - count;
    if ( count >= 0 && callBase[-1].m_type == GM_FUNCTION )
    {
        gmFunctionObject* function = static_cast<gmFunctionObject*>( callBase[-1].GetReference() );
        if ( function->IsNative() )
        {
            // One float for a native with a float form: the form's result takes the place of this.
            gmFloatForm form = function->GetFloatForm();
            if ( form != nullptr && count == 1 && callBase->m_type == GM_FLOAT )
            {
                callBase[-2] = gmVariable( form( callBase->m_value.m_float ) );
                top = callBase - 1;
                NEXT();
            }
            // As Call runs a native; a native that asks to be called again goes back to Call.
            GM_SAVE_TOP();
            m_instruction = ip;
            int callerBase = m_base;
            int callBaseIndex = int( callBase - m_stack );
            int topBefore = m_top;
            m_base = callBaseIndex;
            m_numParameters = gmuint16( count );
            int code = function->GetNative()( this );
            if ( code == GM_OK && m_state != KILLED && m_frame != nullptr )
            {
                // The usual return, made as EndNativeCall makes it: the native's last push, or
                // null, takes the place of this; the stack may have moved.
                const gmVariable* pushed = m_top > topBefore ? m_stack + m_top - 1 : &gmVariable::s_null;
                gmVariable::Copy( m_stack + callBaseIndex - 2, pushed );
                m_top = callBaseIndex - 1;
                m_base = callerBase;
                base = m_stack + callerBase;
                top = m_stack + m_top;
                NEXT();
            }
            if ( code == GM_SYS_STATE )
            {
                m_base = callerBase;
                result = Call( count - 1, ip, returnValue );
            }
            else
            {
                result = EndNativeCall( code, callBaseIndex, callerBase, topBefore, ip, returnValue );
            }
            GM_AFTER_CALL();
            NEXT();
        }
        // A script function that has run before has its dispatch table and code.
        if ( function->GetDispatch() != nullptr &&
             int( callBase - m_stack ) + function->GetFrameSlots() + GM_STACK_SPARE_SLOTS < m_size )
        {
            gmVariable* end = callBase + function->GetNumParamsLocals();
            for ( gmVariable* slot = count > function->GetNumParams() ? callBase + function->GetNumParams()
                                                                      : top;
                  slot < end; ++slot )
            {
                slot->Nullify();
            }
            gmStackFrame* frame = machine->AllocFrame();
            frame->m_prev = m_frame;
            frame->m_returnAddress = ip;
            frame->m_returnDispatchBias = dispatchBias;
            frame->m_returnBase = m_base;
            frame->m_cleanup = nullptr;
            frame->m_dropResult = false;
            m_frame = frame;
            m_base = int( callBase - m_stack );
            base = callBase;
            top = end;
            dispatchBias = function->GetDispatchBias();
            ip = function->GetByteCode();
            m_instruction = ip;
            NEXT();
        }
    }
    GM_SAVE_TOP();
    m_instruction = ip;
    result = Call( count, ip, returnValue );
    GM_AFTER_CALL();
    NEXT();
}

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

L_BC_RET: // return null
    ( top++ )->Nullify();
    goto L_BC_RETV;
L_BC_RETV: // v -> ; return v
{
    // A return from a call entered here, without a cleanup body, is made here as Sys_PopStackFrame
    // would.
    gmStackFrame* frame = m_frame;
    if ( frame != nullptr && frame->m_returnDispatchBias != 0 && frame->m_cleanup == nullptr )
    {
        gmVariable::Copy( base - 2, top - 1 );
        top = base - ( frame->m_dropResult ? 2 : 1 );
        m_base = frame->m_returnBase;
        base = m_stack + m_base;
        ip = frame->m_returnAddress;
        m_frame = frame->m_prev;
        dispatchBias = frame->m_returnDispatchBias;
        machine->FreeFrame( frame );
        NEXT();
    }
    GM_SAVE_TOP();
    // A copy, so that ip itself stays in a register; the caller's code comes back with the state.
    const gmuint8* returnIp = ip;
    const gmuint8* returnCode;
    result = Sys_PopStackFrame( returnIp, returnCode, returnValue );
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
    NEXT();
}

L_BC_FOREACH: // container iter -> container iter more ; the next key and value into locals
{
    gmuint locals = GM_OPERAND();
    gmVariable* keyLocal = base + ( locals >> 16 );
    gmVariable* valueLocal = base + ( locals & 0xffff );
    gmVariable* container = top - 2;
    gmVariable* iterator = top - 1;
    if ( container->m_type == GM_TABLE )
    {
        int position = iterator->m_value.m_int;
        const gmTableNode* node =
            static_cast<gmTableObject*>( container->GetReference() )->GetNext( position );
        iterator->SetInt( position );
        if ( node != nullptr )
        {
            *keyLocal = gmTableKeyToVariable( node->m_key );
            *valueLocal = node->m_value;
        }
        ( top++ )->SetInt( node != nullptr ? 1 : 0 );
        NEXT();
    }
    gmUserIteratorCallback callback = ( container->m_type >= 0 && container->m_type < machine->m_typeCount )
                                          ? machine->m_types[container->m_type].m_iterator
                                          : nullptr;
    if ( callback == nullptr )
    {
        ReportOperatorFailure( this, "foreach", container, nullptr );
        goto L_EXCEPTION;
    }
    GM_SAVE_TOP();
    int position = iterator->m_value.m_int;
    gmVariable key, value;
    const gmUserObject* object =
        container->IsReference() ? static_cast<const gmUserObject*>( container->GetReference() ) : nullptr;
    callback( this, object, position, &key, &value );
    top = m_stack + m_top;
    base = m_stack + m_base;
    if ( position != -1 )
    {
        base[locals >> 16] = key;
        base[locals & 0xffff] = value;
    }
    top[-1].SetInt( position );
    ( top++ )->SetInt( position != -1 ? 1 : 0 );
    NEXT();
}

    // [SECTION] Stack and constants

L_BC_POP: // a ->
    --top;
    NEXT();

L_BC_POP2:       // a b ->
L_BC_ENDFOREACH: // container iter ->
    top -= 2;
    NEXT();

L_BC_DUP: // a -> a a
    gmVariable::Copy( top, top - 1 );
    ++top;
    NEXT();

L_BC_DUP2: // a b -> a b a b
    top[0] = top[-2];
    top[1] = top[-1];
    top += 2;
    NEXT();

L_BC_SWAP: // a b -> b a
{
    gmVariable swap = top[-1];
    top[-1] = top[-2];
    top[-2] = swap;
    NEXT();
}

L_BC_PUSHNULL: // -> null
    ( top++ )->Nullify();
    NEXT();

L_BC_PUSHINT: // -> int operand
    ( top++ )->SetInt( gmint( GM_OPERAND() ) );
    NEXT();

L_BC_PUSHINT0: // -> 0
    ( top++ )->SetInt( 0 );
    NEXT();

L_BC_PUSHINT1: // -> 1
    ( top++ )->SetInt( 1 );
    NEXT();

L_BC_PUSHFP: // -> float operand
{
    gmuint bits = GM_OPERAND();
    gmfloat value;
    std::memcpy( &value, &bits, sizeof( value ) );
    ( top++ )->SetFloat( value );
    NEXT();
}

L_BC_PUSHSTR: // -> string constant
    ( top++ )->SetString( GM_SYMBOL( GM_OPERAND() ) );
    NEXT();

L_BC_PUSHTBL: // -> new table
{
    GM_SAVE_TOP();
    gmTableObject* table = machine->AllocTableObject();
    ( top++ )->SetTable( table );
    NEXT();
}

L_BC_PUSHFN: // -> function constant
    ( top++ )->SetFunction( static_cast<gmFunctionObject*>( GM_RUNNING()->GetConstants()[GM_OPERAND()] ) );
    NEXT();

L_BC_PUSHTHIS: // -> this
    *( top++ ) = base[-2];
    NEXT();

L_BC_GETLOCAL: // -> local
    gmVariable::Copy( top++, base + GM_OPERAND() );
    NEXT();

L_BC_SETLOCAL: // v -> ; local = v
    gmVariable::Copy( base + GM_OPERAND(), --top );
    NEXT();

L_BC_GETGLOBAL: // -> global
{
    gmVariable::Copy( top++, GlobalValue( machine, GM_RUNNING(), GM_OPERAND() ) );
    NEXT();
}

L_BC_SETGLOBAL: // v -> ; global = v
{
    gmStringObject* symbol = GM_SYMBOL( GM_OPERAND() );
    --top;
    SetInTable( machine, machine->m_global, gmTableKey{ GM_STRING, 0, reinterpret_cast<gmuint64>( symbol ) },
                *top );
    NEXT();
}

    // [SECTION] Threads and the rest

L_BC_ISNULL: // a -> a == null
    top[-1].SetInt( top[-1].m_type == GM_NULL ? 1 : 0 );
    NEXT();

L_BC_NOTNULL: // a -> a != null
    top[-1].SetInt( top[-1].m_type != GM_NULL ? 1 : 0 );
    NEXT();

L_BC_FORK: // v -> thread id ; the new thread runs the body with v as this
{
    gmuint after = GM_OPERAND();
    gmVariable thisValue = *( --top );
    GM_SAVE_TOP();
    int id = Fork( thisValue, ip );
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
    ip = GM_CODE() + after;
    NEXT();
}

L_BC_FORRANGE: // started end start -> started end start done ; steps the local
{
    gmVariable* local = base + GM_OPERAND();
    gmVariable* started = top - 3;
    const gmVariable* end = top - 2;
    const gmVariable* start = top - 1;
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
        gmuint step = start->m_value.m_int < end->m_value.m_int ? 1u : gmuint( -1 );
        local->m_value.m_int = gmint( gmuint( local->m_value.m_int ) + step );
    }
    ( top++ )->SetInt( local->m_value.m_int == end->m_value.m_int ? 1 : 0 );
    NEXT();
}

L_BC_TABLECOUNT: // table -> table count
    if ( top[-1].m_type != GM_TABLE )
    {
        ReportOperatorFailure( this, "tablecount", top - 1, nullptr );
        goto L_EXCEPTION;
    }
    top[0].SetInt( static_cast<gmTableObject*>( top[-1].GetReference() )->Count() );
    ++top;
    NEXT();

L_BC_CLEANUP: // registers the body that follows as the frame's cleanup; on past it
{
    gmuint after = GM_OPERAND();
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
    ip = GM_CODE() + after;
    NEXT();
}

// [SECTION] Fused sequences
// One handler per row of GM_FUSED_SEQUENCES or GM_FUSED_LOOPS and operator, from the row's handler kind. On
// entry ip is past the first opcode, as for any handler; operands that do not qualify run the
// first instruction alone.

// Kind NUMBER: the row's operands are ints under the built-in int operators, or, for an operator
// with a float form, qualify for the built-in float operators; its result goes to a local
// (SETLOCAL), decides a branch (BRZ), or replaces the operands on the stack (and is returned by a
// RETV).
#define GM_FUSED_HANDLER_NUMBER( operatorName, opcode, row, ... )                                            \
    L_##row##_##operatorName:                                                                                \
    {                                                                                                        \
        static constexpr FusedShape shape = FusedShapeOf( opcode, { __VA_ARGS__ } );                         \
        static_assert( shape.m_leftPush == 0 || shape.m_leftPush == BC_GETLOCAL );                           \
        static_assert( shape.m_consumer == 0 || shape.m_consumer == BC_SETLOCAL ||                           \
                       shape.m_consumer == BC_BRZ || shape.m_consumer == BC_RETV );                          \
        IntOperand left = LeftOperand<shape>( ip, base, top );                                               \
        IntOperand right = RightOperand<shape>( ip, base, top );                                             \
        if ( IntOperands( machine->m_defaultIntOperators, left.m_type, right.m_type ) )                      \
        {                                                                                                    \
            gmuint value = IntOperation( opcode, left.m_value, right.m_value );                              \
            top -= shape.m_stackOperands;                                                                    \
            if constexpr ( shape.m_consumer == BC_BRZ )                                                      \
            {                                                                                                \
                ip = value != 0 ? ip + shape.m_size - 4                                                      \
                                : GM_CODE() + ReadWord( ip + shape.m_consumerOperand );                      \
            }                                                                                                \
            else                                                                                             \
            {                                                                                                \
                gmVariable* result_ = shape.m_consumer == BC_SETLOCAL                                        \
                                          ? base + ReadWord( ip + shape.m_consumerOperand )                  \
                                          : top++;                                                           \
                result_->SetTypeAndWord( left.m_type, value );                                               \
                ip += shape.m_size - 4;                                                                      \
                if constexpr ( shape.m_consumer == BC_RETV )                                                 \
                {                                                                                            \
                    goto L_BC_RETV;                                                                          \
                }                                                                                            \
            }                                                                                                \
            NEXT();                                                                                          \
        }                                                                                                    \
        if constexpr ( HasFloatForm( opcode ) )                                                              \
        {                                                                                                    \
            if ( FloatOperands( machine->m_defaultFloatOperators, left.m_type, right.m_type ) )              \
            {                                                                                                \
                top -= shape.m_stackOperands;                                                                \
                if constexpr ( shape.m_consumer == BC_BRZ )                                                  \
                {                                                                                            \
                    gmVariable outcome;                                                                      \
                    FloatOperation( &outcome, opcode, FloatReading( left ), FloatReading( right ) );         \
                    ip = outcome.m_value.m_int != 0 ? ip + shape.m_size - 4                                  \
                                                    : GM_CODE() + ReadWord( ip + shape.m_consumerOperand );  \
                }                                                                                            \
                else                                                                                         \
                {                                                                                            \
                    gmVariable* result_ = shape.m_consumer == BC_SETLOCAL                                    \
                                              ? base + ReadWord( ip + shape.m_consumerOperand )              \
                                              : top++;                                                       \
                    FloatOperation( result_, opcode, FloatReading( left ), FloatReading( right ) );          \
                    ip += shape.m_size - 4;                                                                  \
                    if constexpr ( shape.m_consumer == BC_RETV )                                             \
                    {                                                                                        \
                        goto L_BC_RETV;                                                                      \
                    }                                                                                        \
                }                                                                                            \
                NEXT();                                                                                      \
            }                                                                                                \
        }                                                                                                    \
        goto* s_handlers[shape.m_firstHandler];                                                              \
    }

// Kind INDEX, GETLOCAL a; GETLOCAL b; GETIND: a table read directly, anything else by GETIND.
#define GM_FUSED_HANDLER_INDEX( operatorName, opcode, row, ... )                                             \
    L_##row##_##operatorName:                                                                                \
    {                                                                                                        \
        const gmVariable& container = base[ReadWord( ip )];                                                  \
        const gmVariable& index = base[ReadWord( ip + 8 )];                                                  \
        ip += 16;                                                                                            \
        if ( container.m_type == GM_TABLE )                                                                  \
        {                                                                                                    \
            const gmTableObject* table = static_cast<gmTableObject*>( container.GetReference() );            \
            const gmVariable* value = table->Find( gmMakeTableKey( index ) );                                \
            gmVariable::Copy( top++, value != nullptr ? value : &gmVariable::s_null );                       \
            NEXT();                                                                                          \
        }                                                                                                    \
        gmVariable::Copy( top, &container );                                                                 \
        gmVariable::Copy( top + 1, &index );                                                                 \
        top += 2;                                                                                            \
        goto L_BC_GETIND;                                                                                    \
    }

// Kind PAIR, GETLOCAL a; GETLOCAL b: both pushed.
#define GM_FUSED_HANDLER_PAIR( operatorName, opcode, row, ... )                                              \
    L_##row##_##operatorName:                                                                                \
    {                                                                                                        \
        gmVariable::Copy( top, base + ReadWord( ip ) );                                                      \
        gmVariable::Copy( top + 1, base + ReadWord( ip + 8 ) );                                              \
        top += 2;                                                                                            \
        ip += 12;                                                                                            \
        NEXT();                                                                                              \
    }

// Kind CALLEE, PUSHNULL; GETGLOBAL g: the null this and the global function of a call.
#define GM_FUSED_HANDLER_CALLEE( operatorName, opcode, row, ... )                                            \
    L_##row##_##operatorName : top->Nullify();                                                               \
    gmVariable::Copy( top + 1, GlobalValue( machine, GM_RUNNING(), ReadWord( ip + 4 ) ) );                   \
    top += 2;                                                                                                \
    ip += 8;                                                                                                 \
    NEXT();

// Kind LOOP, GETLOCAL a; PUSHINT1; OP_ADD; SETLOCAL b; BRA t and the row's test at t: the step, then
// the test run at t as its BRANCH row would run it.
#define GM_FUSED_HANDLER_LOOP( operatorName, opcode, row, ... )                                              \
    L_##row##_##operatorName:                                                                                \
    {                                                                                                        \
        static constexpr FusedShape step =                                                                   \
            FusedShapeOf( BC_OP_ADD, { BC_GETLOCAL, BC_PUSHINT1, GM_FUSED_OP, BC_SETLOCAL } );               \
        static constexpr FusedShape test = FusedShapeOf( opcode, { __VA_ARGS__ } );                          \
        IntOperand counter = LeftOperand<step>( ip, base, top );                                             \
        if ( !IntOperands( machine->m_defaultIntOperators, counter.m_type, GM_INT ) )                        \
        {                                                                                                    \
            goto L_STORE_ONE_ADD;                                                                            \
        }                                                                                                    \
        base[ReadWord( ip + step.m_consumerOperand )].SetTypeAndWord(                                        \
            counter.m_type, IntOperation( BC_OP_ADD, counter.m_value, 1 ) );                                 \
        const gmuint8* code_ = GM_CODE();                                                                    \
        ip = code_ + ReadWord( ip + step.m_size ) + 4;                                                       \
        IntOperand left = LeftOperand<test>( ip, base, top );                                                \
        IntOperand right = RightOperand<test>( ip, base, top );                                              \
        if ( IntOperands( machine->m_defaultIntOperators, left.m_type, right.m_type ) )                      \
        {                                                                                                    \
            ip = IntOperation( opcode, left.m_value, right.m_value ) != 0                                    \
                     ? ip + test.m_size - 4                                                                  \
                     : code_ + ReadWord( ip + test.m_consumerOperand );                                      \
            NEXT();                                                                                          \
        }                                                                                                    \
        ip -= 4;                                                                                             \
        NEXT();                                                                                              \
    }

// Kind RETURN, GETLOCAL a; RETV: a returned.
#define GM_FUSED_HANDLER_RETURN( operatorName, opcode, row, ... )                                            \
    L_##row##_##operatorName : gmVariable::Copy( top++, base + ReadWord( ip ) );                             \
    ip += 8;                                                                                                 \
    goto L_BC_RETV;

// Kind FLOAT_CALL, PUSHNULL; GETGLOBAL g; GETLOCAL a; CALL 1; SETLOCAL r: a global native's float
// form on a float local, its result stored; anything else as CALLEE, the rest left to their own
// instructions.
#define GM_FUSED_HANDLER_FLOAT_CALL( operatorName, opcode, row, ... )                                        \
    L_##row##_##operatorName:                                                                                \
    {                                                                                                        \
        const gmVariable* callee = GlobalValue( machine, GM_RUNNING(), ReadWord( ip + 4 ) );                 \
        const gmVariable& argument = base[ReadWord( ip + 12 )];                                              \
        if ( callee->m_type == GM_FUNCTION && argument.m_type == GM_FLOAT && ReadWord( ip + 20 ) == 1 )      \
        {                                                                                                    \
            gmFloatForm form = static_cast<gmFunctionObject*>( callee->GetReference() )->GetFloatForm();     \
            if ( form != nullptr )                                                                           \
            {                                                                                                \
                base[ReadWord( ip + 28 )] = gmVariable( form( argument.m_value.m_float ) );                  \
                ip += 32;                                                                                    \
                NEXT();                                                                                      \
            }                                                                                                \
        }                                                                                                    \
        top->Nullify();                                                                                      \
        gmVariable::Copy( top + 1, callee );                                                                 \
        top += 2;                                                                                            \
        ip += 8;                                                                                             \
        NEXT();                                                                                              \
    }

#define GM_FUSED_ROW_HANDLERS( row, operators, handler, ... )                                                \
    operators( GM_FUSED_HANDLER_##handler, row, __VA_ARGS__ )
    GM_FUSED_SEQUENCES( GM_FUSED_ROW_HANDLERS )
    GM_FUSED_LOOPS( GM_FUSED_ROW_HANDLERS )
#undef GM_FUSED_ROW_HANDLERS
#undef GM_FUSED_HANDLER_LOOP
#undef GM_FUSED_HANDLER_NUMBER
#undef GM_FUSED_HANDLER_INDEX
#undef GM_FUSED_HANDLER_PAIR
#undef GM_FUSED_HANDLER_RETURN
#undef GM_FUSED_HANDLER_CALLEE
#undef GM_FUSED_HANDLER_FLOAT_CALL

    // [SECTION] Line marks
    // A line mark and the instruction after it, in one dispatch: ip past both opcodes.

// clang-format off
#define GM_MARKED_HANDLER( name )                                                                                    \
    L_LINE_##name:                                                                                                   \
    ip += 4;                                                                                                         \
    goto L_##name;
#define GM_FUSED_MARKED_HANDLER( operatorName, opcode, row, ... )                                                    \
    L_LINE_##row##_##operatorName:                                                                                   \
    ip += 4;                                                                                                         \
    goto L_##row##_##operatorName;
// clang-format on
#define GM_FUSED_ROW_MARKED_HANDLERS( row, operators, handler, ... ) operators( GM_FUSED_MARKED_HANDLER, row )
    GM_INSTRUCTION_HANDLERS( GM_MARKED_HANDLER )
    GM_FUSED_SEQUENCES( GM_FUSED_ROW_MARKED_HANDLERS )
    GM_FUSED_LOOPS( GM_FUSED_ROW_MARKED_HANDLERS )
#undef GM_FUSED_ROW_MARKED_HANDLERS
#undef GM_FUSED_MARKED_HANDLER
#undef GM_MARKED_HANDLER
#undef GM_INSTRUCTION_HANDLERS

    // [SECTION] Exceptions

L_EXCEPTION:
    GM_SAVE_TOP();
L_EXCEPTION_SAVED:
    return RaiseException( ip );

#undef GM_ENTER_CODE
#undef GM_LOAD_STATE
#undef GM_SAVE_TOP
#undef GM_AFTER_CALL
#undef GM_OPERAND
#undef GM_SYMBOL
#undef GM_CODE
#undef GM_RUNNING
#undef GM_FUZZ_STEP
#undef NEXT
}
