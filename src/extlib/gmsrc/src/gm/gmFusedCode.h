// Fused instruction sequences of the interpreter. A function's dispatch table gives every
// instruction a handler id: the id of a sequence starting there that the interpreter runs in one
// step when its operands are ints under the built-in int operators (or, for a read by index, a
// table), or else the instruction's own opcode. A fused handler whose operands do not qualify runs only the first instruction, and the
// positions inside a sequence keep their own entries, so the byte code means what it always did.
#pragma once

#include "gm/gmByteCode.h"

// Int operators a sequence may hold, as (name, opcode): arithmetic, then comparisons.
#define GM_FUSED_ARITHMETIC( X )                                                                             \
    X( ADD, BC_OP_ADD )                                                                                      \
    X( SUB, BC_OP_SUB )                                                                                      \
    X( MUL, BC_OP_MUL )                                                                                      \
    X( BIT_OR, BC_BIT_OR )                                                                                   \
    X( BIT_XOR, BC_BIT_XOR )                                                                                 \
    X( BIT_AND, BC_BIT_AND )                                                                                 \
    X( BIT_SHL, BC_BIT_SHL )                                                                                 \
    X( BIT_SHR, BC_BIT_SHR )
#define GM_FUSED_COMPARISON( X )                                                                             \
    X( LT, BC_OP_LT )                                                                                        \
    X( GT, BC_OP_GT )                                                                                        \
    X( LTE, BC_OP_LTE )                                                                                      \
    X( GTE, BC_OP_GTE )                                                                                      \
    X( EQ, BC_OP_EQ )                                                                                        \
    X( NEQ, BC_OP_NEQ )

// Where a sequence's second operand comes from: a local (BC_GETLOCAL) or an int constant
// (BC_PUSHINT, BC_PUSHINT0, BC_PUSHINT1).
enum gmFusedSource
{
    GM_FUSED_LOCAL = 0,
    GM_FUSED_INT,
    GM_FUSED_ZERO,
    GM_FUSED_ONE,
    GM_FUSED_SOURCE_COUNT,
};

const int GM_FUSED_ARITHMETIC_COUNT = 8;
const int GM_FUSED_COMPARISON_COUNT = 6;
const int GM_FUSED_OPERATOR_COUNT = GM_FUSED_ARITHMETIC_COUNT + GM_FUSED_COMPARISON_COUNT;

// Handler ids. Below BC_COUNT: the instruction with that opcode. Then, each family indexed as
// noted (operators count arithmetic first, then comparisons):
// GETLOCAL a; GETLOCAL b
const int GM_HANDLER_PAIR = BC_COUNT;
// GETLOCAL a; GETLOCAL b; GETIND (a table read)
const int GM_HANDLER_INDEX = GM_HANDLER_PAIR + 1;
// GETLOCAL a; source; arithmetic; SETLOCAL c          + source * 8 + arithmetic
const int GM_HANDLER_STORE = GM_HANDLER_INDEX + 1;
// GETLOCAL a; source; comparison; BRZ target          + source * 6 + comparison
const int GM_HANDLER_BRANCH = GM_HANDLER_STORE + GM_FUSED_SOURCE_COUNT * GM_FUSED_ARITHMETIC_COUNT;
// constant source; operator                            + ( source - GM_FUSED_INT ) * 14 + operator
const int GM_HANDLER_CONSTANT = GM_HANDLER_BRANCH + GM_FUSED_SOURCE_COUNT * GM_FUSED_COMPARISON_COUNT;
// arithmetic; SETLOCAL c                               + arithmetic
const int GM_HANDLER_OPERATOR_STORE =
    GM_HANDLER_CONSTANT + ( GM_FUSED_SOURCE_COUNT - 1 ) * GM_FUSED_OPERATOR_COUNT;
// comparison; BRZ target                               + comparison
const int GM_HANDLER_OPERATOR_BRANCH = GM_HANDLER_OPERATOR_STORE + GM_FUSED_ARITHMETIC_COUNT;
const int GM_HANDLER_COUNT = GM_HANDLER_OPERATOR_BRANCH + GM_FUSED_COMPARISON_COUNT;

// Handler id of the instruction that starts at offset in verified code of that many bytes.
int gmFusedHandler( const gmuint8* code, int length, int offset );
