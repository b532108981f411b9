// Fused instruction sequences: runs of instructions that the interpreter executes in one dispatch
// when their operands are ints or floats under the built-in int and float operators (or, for a
// read by index, a table). They are found at load time and recorded in a function's dispatch table only; the
// code is never changed. A fused handler whose operands do not qualify runs only the first instruction, and
// the positions inside a sequence keep their own entries, so a jump into one still works.
#pragma once

#include "script/gmByteCode.h"

// The operators a sequence's operator slot takes, as (name, opcode): arithmetic, then comparisons.
// The arguments after X are passed on to every row.
#define GM_FUSED_ARITHMETIC( X, ... )                                                                        \
    X( ADD, BC_OP_ADD, __VA_ARGS__ )                                                                         \
    X( SUB, BC_OP_SUB, __VA_ARGS__ )                                                                         \
    X( MUL, BC_OP_MUL, __VA_ARGS__ )                                                                         \
    X( BIT_OR, BC_BIT_OR, __VA_ARGS__ )                                                                      \
    X( BIT_XOR, BC_BIT_XOR, __VA_ARGS__ )                                                                    \
    X( BIT_AND, BC_BIT_AND, __VA_ARGS__ )                                                                    \
    X( BIT_SHL, BC_BIT_SHL, __VA_ARGS__ )                                                                    \
    X( BIT_SHR, BC_BIT_SHR, __VA_ARGS__ )
#define GM_FUSED_COMPARISON( X, ... )                                                                        \
    X( LT, BC_OP_LT, __VA_ARGS__ )                                                                           \
    X( GT, BC_OP_GT, __VA_ARGS__ )                                                                           \
    X( LTE, BC_OP_LTE, __VA_ARGS__ )                                                                         \
    X( GTE, BC_OP_GTE, __VA_ARGS__ )                                                                         \
    X( EQ, BC_OP_EQ, __VA_ARGS__ )                                                                           \
    X( NEQ, BC_OP_NEQ, __VA_ARGS__ )
#define GM_FUSED_OPERATORS( X, ... )                                                                         \
    GM_FUSED_ARITHMETIC( X, __VA_ARGS__ ) GM_FUSED_COMPARISON( X, __VA_ARGS__ )
// The operators with a float form.
#define GM_FUSED_FLOAT_OPERATORS( X, ... )                                                                   \
    X( ADD, BC_OP_ADD, __VA_ARGS__ )                                                                         \
    X( SUB, BC_OP_SUB, __VA_ARGS__ )                                                                         \
    X( MUL, BC_OP_MUL, __VA_ARGS__ )                                                                         \
    GM_FUSED_COMPARISON( X, __VA_ARGS__ )
// A row without an operator slot has one handler.
#define GM_FUSED_NO_OPERATOR( X, ... ) X( ONLY, BC_NOP, __VA_ARGS__ )

// Stands for the row's operator in its list of instructions.
const gmuint GM_FUSED_OP = 0x10000;

// The fused sequences, one row each: its name, the operators of its operator slot (one handler
// per operator), the kind of handler that runs it (see the interpreter) and its instructions.
// Rows are tried in this order; the first whose instructions start at an offset gives that
// instruction its handler. Each row kept saves at least 1% of the instructions of some program of
// bench/script/scripts (callgrind); rows that saved less were dropped.
// clang-format off
#define GM_FUSED_SEQUENCES( X )                                                                              \
    /* name             operator slot          handler  instructions */                                      \
    X( STORE_LOCAL,     GM_FUSED_ARITHMETIC,   NUMBER, BC_GETLOCAL, BC_GETLOCAL, GM_FUSED_OP, BC_SETLOCAL )  \
    X( STORE_ONE,       GM_FUSED_ARITHMETIC,   NUMBER, BC_GETLOCAL, BC_PUSHINT1, GM_FUSED_OP, BC_SETLOCAL )  \
    X( BRANCH_LOCAL,    GM_FUSED_COMPARISON,   NUMBER, BC_GETLOCAL, BC_GETLOCAL, GM_FUSED_OP, BC_BRZ )       \
    X( BRANCH_INT,      GM_FUSED_COMPARISON,   NUMBER, BC_GETLOCAL, BC_PUSHINT,  GM_FUSED_OP, BC_BRZ )       \
    X( BRANCH_FLOAT,    GM_FUSED_COMPARISON,   NUMBER, BC_GETLOCAL, BC_PUSHFP,   GM_FUSED_OP, BC_BRZ )       \
    X( LOCAL_INT,       GM_FUSED_OPERATORS,    NUMBER, BC_GETLOCAL, BC_PUSHINT,  GM_FUSED_OP )               \
    X( LOCAL_ONE,       GM_FUSED_OPERATORS,    NUMBER, BC_GETLOCAL, BC_PUSHINT1, GM_FUSED_OP )               \
    X( INDEX,           GM_FUSED_NO_OPERATOR,  INDEX,  BC_GETLOCAL, BC_GETLOCAL, BC_GETIND )                 \
    X( PAIR,            GM_FUSED_NO_OPERATOR,  PAIR,   BC_GETLOCAL, BC_GETLOCAL )                            \
    X( FLOAT_CALL,      GM_FUSED_NO_OPERATOR,  FLOAT_CALL, BC_PUSHNULL, BC_GETGLOBAL, BC_GETLOCAL, BC_CALL,   \
       BC_SETLOCAL )                                                                                         \
    X( CALLEE,          GM_FUSED_NO_OPERATOR,  CALLEE, BC_PUSHNULL, BC_GETGLOBAL )                           \
    X( CONSTANT_INT,    GM_FUSED_OPERATORS,    NUMBER, BC_PUSHINT,  GM_FUSED_OP )                            \
    X( CONSTANT_ONE,    GM_FUSED_OPERATORS,    NUMBER, BC_PUSHINT1, GM_FUSED_OP )                            \
    X( CONSTANT_FLOAT,  GM_FUSED_FLOAT_OPERATORS, NUMBER, BC_PUSHFP, GM_FUSED_OP )                           \
    X( LOCAL_OPERAND,   GM_FUSED_OPERATORS,    NUMBER, BC_GETLOCAL, GM_FUSED_OP )                            \
    X( OPERATOR_STORE,  GM_FUSED_ARITHMETIC,   NUMBER, GM_FUSED_OP, BC_SETLOCAL )                            \
    X( OPERATOR_RETURN, GM_FUSED_ARITHMETIC,   NUMBER, GM_FUSED_OP, BC_RETV )                                \
    X( RETURN_LOCAL,    GM_FUSED_NO_OPERATOR,  RETURN, BC_GETLOCAL, BC_RETV )
// clang-format on

// Loop-backs: a step GETLOCAL a; PUSHINT1; OP_ADD; SETLOCAL b followed by BRA to one of these
// tests (a BRANCH_LOCAL or BRANCH_INT sequence) runs the step, the jump and the test in one
// dispatch. The rows list the test's instructions, as GM_FUSED_SEQUENCES does; a step whose
// operand does not qualify runs as STORE_ONE, a test whose operands do not qualify by its own
// handler.
// clang-format off
#define GM_FUSED_LOOPS( X )                                                                                  \
    /* name             operator slot          handler  test instructions */                                 \
    X( LOOP_LOCAL,      GM_FUSED_COMPARISON,   LOOP,   BC_GETLOCAL, BC_GETLOCAL, GM_FUSED_OP, BC_BRZ )       \
    X( LOOP_INT,        GM_FUSED_COMPARISON,   LOOP,   BC_GETLOCAL, BC_PUSHINT,  GM_FUSED_OP, BC_BRZ )
// clang-format on

// One row of GM_FUSED_SEQUENCES as data.
struct gmFusedSequence
{
    const char* m_name;
    int m_firstHandler;        // handler id of its first operator; the others follow in order
    const gmuint* m_operators; // opcodes that fill GM_FUSED_OP, or null without an operator slot
    int m_operatorCount;       // 1 without an operator slot
    gmuint m_opcodes[5];       // the instructions, GM_FUSED_OP for the operator
    int m_opcodeCount;
};

// The rows of GM_FUSED_SEQUENCES in order, and how many there are.
extern const gmFusedSequence gmFusedSequences[];
extern const int gmFusedSequenceCount;

// Handler ids: below BC_COUNT the instruction with that opcode, then one per row and operator of
// GM_FUSED_SEQUENCES and of GM_FUSED_LOOPS: GM_FUSED_name is a row's first, for the first operator
// of its list.
#define GM_FUSED_COUNT_ONE( name, opcode, ... ) +1
#define GM_FUSED_ID( name, operators, handler, ... )                                                         \
    GM_FUSED_##name, GM_FUSED_LAST_##name = GM_FUSED_##name + ( 0 operators( GM_FUSED_COUNT_ONE, ) ) - 1,
enum gmFusedHandlerId : int
{
    GM_FUSED_BEFORE_FIRST = BC_COUNT - 1,
    GM_FUSED_SEQUENCES( GM_FUSED_ID ) GM_FUSED_LOOPS( GM_FUSED_ID ) GM_HANDLER_COUNT
};
#undef GM_FUSED_ID
#undef GM_FUSED_COUNT_ONE

// A line mark (debug code) followed by another instruction runs as that instruction, in the same
// dispatch: its handler id is GM_LINE_MARKED plus the id of the instruction after the mark.
const int GM_LINE_MARKED = GM_HANDLER_COUNT;
const int GM_ALL_HANDLER_COUNT = 2 * GM_HANDLER_COUNT;

// Handler id of the instruction that starts at offset in verified code of that many bytes.
int gmFusedHandler( const gmuint8* code, int length, int offset );
