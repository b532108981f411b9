// Recognises the fused sequences of gmFusedCode.h in verified byte code.

#include "script/gmFusedCode.h"

#include <cstring>

namespace
{
#define GM_FUSED_OPCODE( name, opcode, ... ) opcode,
const gmuint ARITHMETIC[] = { GM_FUSED_ARITHMETIC( GM_FUSED_OPCODE, ) };
const gmuint OPERATORS[] = { GM_FUSED_OPERATORS( GM_FUSED_OPCODE, ) };
const gmuint COMPARISON[] = { GM_FUSED_COMPARISON( GM_FUSED_OPCODE, ) };
const gmuint FLOAT_OPERATORS[] = { GM_FUSED_FLOAT_OPERATORS( GM_FUSED_OPCODE, ) };
#undef GM_FUSED_OPCODE

// A row's operator list as (opcodes, count); no list for a row without an operator slot.
#define GM_FUSED_LIST_GM_FUSED_ARITHMETIC ARITHMETIC, int( sizeof( ARITHMETIC ) / sizeof( gmuint ) )
#define GM_FUSED_LIST_GM_FUSED_COMPARISON COMPARISON, int( sizeof( COMPARISON ) / sizeof( gmuint ) )
#define GM_FUSED_LIST_GM_FUSED_OPERATORS OPERATORS, int( sizeof( OPERATORS ) / sizeof( gmuint ) )
#define GM_FUSED_LIST_GM_FUSED_FLOAT_OPERATORS                                                               \
    FLOAT_OPERATORS, int( sizeof( FLOAT_OPERATORS ) / sizeof( gmuint ) )
#define GM_FUSED_LIST_GM_FUSED_NO_OPERATOR nullptr, 1

// The opcode at offset, or BC_COUNT (no instruction) past the end.
gmuint OpcodeAt( const gmuint8* code, int length, int offset )
{
    if ( offset + 4 > length )
    {
        return BC_COUNT;
    }
    gmuint word;
    std::memcpy( &word, code + offset, sizeof( word ) );
    return word;
}

// The operator's index in the row's list, or -1.
int OperatorIndex( const gmFusedSequence& row, gmuint opcode )
{
    for ( int index = 0; index < row.m_operatorCount && row.m_operators != nullptr; ++index )
    {
        if ( row.m_operators[index] == opcode )
        {
            return index;
        }
    }
    return -1;
}

// The row's handler when its instructions start at offset, else -1.
int Match( const gmFusedSequence& row, const gmuint8* code, int length, int offset )
{
    int handler = row.m_firstHandler;
    for ( int index = 0; index < row.m_opcodeCount; ++index )
    {
        gmuint opcode = OpcodeAt( code, length, offset );
        if ( row.m_opcodes[index] == GM_FUSED_OP )
        {
            int operatorIndex = OperatorIndex( row, opcode );
            if ( operatorIndex < 0 )
            {
                return -1;
            }
            handler += operatorIndex;
        }
        else if ( row.m_opcodes[index] != opcode )
        {
            return -1;
        }
        offset += gmByteCodeSize( opcode );
    }
    return handler;
}

// The first row matching at offset, or null; handler receives its handler.
const gmFusedSequence* FirstMatch( const gmuint8* code, int length, int offset, int& handler )
{
    for ( int row = 0; row < gmFusedSequenceCount; ++row )
    {
        handler = Match( gmFusedSequences[row], code, length, offset );
        if ( handler >= 0 )
        {
            return &gmFusedSequences[row];
        }
    }
    return nullptr;
}
// The handler of the instruction at offset by GM_FUSED_SEQUENCES alone (no line marks, no loop-backs).
int SequenceHandler( const gmuint8* code, int length, int offset )
{
    gmuint opcode = OpcodeAt( code, length, offset );
    int handler;
    const gmFusedSequence* row = FirstMatch( code, length, offset, handler );
    if ( row != nullptr )
    {
        // A sequence gives way to a longer one that starts at its second instruction.
        int nextHandler;
        const gmFusedSequence* next =
            FirstMatch( code, length, offset + gmByteCodeSize( opcode ), nextHandler );
        if ( next == nullptr || next->m_opcodeCount <= row->m_opcodeCount )
        {
            return handler;
        }
    }
    return opcode < BC_COUNT ? int( opcode ) : int( BC_NOP );
}

// Bytes of a loop-back's step, GETLOCAL; PUSHINT1; OP_ADD; SETLOCAL.
const int LOOP_STEP_SIZE = gmByteCodeSize( BC_GETLOCAL ) + gmByteCodeSize( BC_PUSHINT1 ) +
                           gmByteCodeSize( BC_OP_ADD ) + gmByteCodeSize( BC_SETLOCAL );

// The loop-back handler (GM_FUSED_LOOPS) of a step at offset whose sequence handler is given,
// else that handler. STORE_ONE's first handler is its OP_ADD's.
int LoopHandler( const gmuint8* code, int length, int offset, int handler )
{
    int jump = offset + LOOP_STEP_SIZE;
    if ( handler != GM_FUSED_STORE_ONE || OpcodeAt( code, length, jump ) != BC_BRA || jump + 8 > length )
    {
        return handler;
    }
    gmuint target;
    std::memcpy( &target, code + jump + 4, sizeof( target ) );
    if ( target % 4 != 0 || target >= gmuint( length ) )
    {
        return handler;
    }
    int test = SequenceHandler( code, length, int( target ) );
    if ( test >= GM_FUSED_BRANCH_LOCAL && test <= GM_FUSED_LAST_BRANCH_LOCAL )
    {
        return GM_FUSED_LOOP_LOCAL + ( test - GM_FUSED_BRANCH_LOCAL );
    }
    if ( test >= GM_FUSED_BRANCH_INT && test <= GM_FUSED_LAST_BRANCH_INT )
    {
        return GM_FUSED_LOOP_INT + ( test - GM_FUSED_BRANCH_INT );
    }
    return handler;
}
} // namespace

int gmFusedHandler( const gmuint8* code, int length, int offset )
{
    gmuint opcode = OpcodeAt( code, length, offset );
    if ( opcode == BC_LINE )
    {
        gmuint next = OpcodeAt( code, length, offset + 4 );
        return next != BC_LINE && next != BC_COUNT
                   ? GM_LINE_MARKED + gmFusedHandler( code, length, offset + 4 )
                   : int( BC_LINE );
    }
    return LoopHandler( code, length, offset, SequenceHandler( code, length, offset ) );
}

template <typename... Opcodes> constexpr int CountOf( Opcodes... )
{
    return int( sizeof...( Opcodes ) );
}

#define GM_FUSED_ROW( name, operators, handler, ... )                                                        \
    { #name, GM_FUSED_##name, GM_FUSED_LIST_##operators, { __VA_ARGS__ }, CountOf( __VA_ARGS__ ) },
const gmFusedSequence gmFusedSequences[] = { GM_FUSED_SEQUENCES( GM_FUSED_ROW ) };
#undef GM_FUSED_ROW
const int gmFusedSequenceCount = int( sizeof( gmFusedSequences ) / sizeof( gmFusedSequences[0] ) );
