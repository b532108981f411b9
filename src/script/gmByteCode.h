// The script machine's instruction set: 32-bit opcode words, each followed by one 32-bit operand
// word for the opcodes whose operand kind is not gmOperandNone. Offsets are bytes from the start
// of the function's code. In memory, symbol, string and function operands index the function's
// constants; in a compiled library they are string-table offsets and function ids.
#pragma once

#include "script/gmConfig.h"

enum gmByteCode
{
    BC_GETDOT = 0,       // obj -> value                      operand: symbol
    BC_SETDOT = 1,       // obj value ->                      operand: symbol
    BC_GETIND = 2,       // obj index -> value
    BC_SETIND = 3,       // obj index value ->
    BC_OP_ADD = 4,       // a b -> r
    BC_OP_SUB = 5,
    BC_OP_MUL = 6,
    BC_OP_DIV = 7,
    BC_OP_REM = 8,
    BC_BIT_OR = 9,
    BC_BIT_XOR = 10,
    BC_BIT_AND = 11,
    BC_BIT_SHL = 12,
    BC_BIT_SHR = 13,
    BC_BIT_INV = 14,     // a -> r
    BC_OP_LT = 15,
    BC_OP_GT = 16,
    BC_OP_LTE = 17,
    BC_OP_GTE = 18,
    BC_OP_EQ = 19,
    BC_OP_NEQ = 20,
    BC_OP_NEG = 21,      // a -> r
    BC_OP_POS = 22,      // a -> r
    BC_OP_NOT = 23,      // a -> r
    BC_NOP = 24,         // nothing
    BC_LINE = 25,        // nothing at run time; marks a source line
    BC_BRA = 26,         // jump                               operand: offset
    BC_BRZ = 27,         // c -> ; jump when c is false         operand: offset
    BC_BRNZ = 28,        // c -> ; jump when c is true          operand: offset
    BC_BRZK = 29,        // c -> c ; jump when c is false       operand: offset
    BC_BRNZK = 30,       // c -> c ; jump when c is true        operand: offset
    BC_CALL = 31,        // this fn a1..an -> result            operand: argument count
    BC_RET = 32,         // return null
    BC_RETV = 33,        // v -> ; return v
    BC_FOREACH = 34,     // container iter -> container iter more   operand: key local << 16 | value local
    BC_POP = 35,         // a ->
    BC_POP2 = 36,        // a b ->
    BC_DUP = 37,         // a -> a a
    BC_DUP2 = 38,        // a b -> a b a b
    BC_SWAP = 39,        // a b -> b a
    BC_PUSHNULL = 40,    // -> null
    BC_PUSHINT = 41,     // -> int                              operand: integer
    BC_PUSHINT0 = 42,    // -> 0
    BC_PUSHINT1 = 43,    // -> 1
    BC_PUSHFP = 44,      // -> float                            operand: IEEE single
    BC_PUSHSTR = 45,     // -> string                           operand: string
    BC_PUSHTBL = 46,     // -> new table
    BC_PUSHFN = 47,      // -> function                         operand: function
    BC_PUSHTHIS = 48,    // -> this
    BC_GETLOCAL = 49,    // -> local                            operand: local index
    BC_SETLOCAL = 50,    // v ->                                operand: local index
    BC_GETGLOBAL = 51,   // -> global                           operand: symbol
    BC_SETGLOBAL = 52,   // v ->                                operand: symbol
    BC_GETTHIS = 53,     // -> this.member                      operand: symbol
    BC_SETTHIS = 54,     // v ->                                operand: symbol
    BC_ISNULL = 55,      // a -> int
    BC_NOTNULL = 56,     // a -> int
    BC_FORK = 57,        // v -> thread id                      operand: offset after the body
    BC_FORRANGE = 58,    // started end start -> started end start done   operand: local index
    BC_TABLECOUNT = 59,  // table -> table count
    BC_CLEANUP = 60,     // registers a cleanup body            operand: offset after the body
    BC_ENDFOREACH = 61,  // a b ->

    BC_COUNT = 62,       // opcodes 24, 25 and any at or above this are one-word no-ops
};

// What an instruction's operand word holds.
enum gmOperandKind
{
    gmOperandNone = 0,
    gmOperandInt,        // signed 32-bit integer
    gmOperandFloat,      // IEEE single
    gmOperandOffset,     // code offset in bytes
    gmOperandLocal,      // local slot index
    gmOperandLocalPair,  // key local << 16 | value local
    gmOperandSymbol,     // member or global name (a permanent string)
    gmOperandString,     // string constant
    gmOperandFunction,   // function constant
};

inline constexpr gmOperandKind gmByteCodeOperandKind( gmuint opcode )
{
    switch ( opcode )
    {
    case BC_GETDOT:
    case BC_SETDOT:
    case BC_GETGLOBAL:
    case BC_SETGLOBAL:
    case BC_GETTHIS:
    case BC_SETTHIS:
        return gmOperandSymbol;
    case BC_PUSHSTR:
        return gmOperandString;
    case BC_PUSHFN:
        return gmOperandFunction;
    case BC_BRA:
    case BC_BRZ:
    case BC_BRNZ:
    case BC_BRZK:
    case BC_BRNZK:
    case BC_FORK:
    case BC_CLEANUP:
        return gmOperandOffset;
    case BC_CALL:
    case BC_PUSHINT:
        return gmOperandInt;
    case BC_PUSHFP:
        return gmOperandFloat;
    case BC_GETLOCAL:
    case BC_SETLOCAL:
    case BC_FORRANGE:
        return gmOperandLocal;
    case BC_FOREACH:
        return gmOperandLocalPair;
    default:
        return gmOperandNone;
    }
}

inline constexpr bool gmByteCodeHasOperand( gmuint opcode )
{
    return gmByteCodeOperandKind( opcode ) != gmOperandNone;
}

// Bytes taken by the instruction with this opcode: 4, or 8 with its operand.
inline constexpr int gmByteCodeSize( gmuint opcode )
{
    return gmByteCodeHasOperand( opcode ) ? 8 : 4;
}

// What an instruction does to the stack: the values it needs on it and its net change of the
// depth. A call's both follow from its argument count, the operand.
struct gmStackEffect
{
    int m_needed; // values that must be on the stack
    int m_change; // net change of the depth
};

inline constexpr gmStackEffect gmByteCodeStackEffect( gmuint opcode, gmuint operand )
{
    if ( opcode == BC_CALL )
    {
        return { int( operand ) + 2, -int( operand ) - 1 };
    }
    int needed = 0;
    int change = 0;
    switch ( opcode )
    {
    case BC_RETV:
        needed = 1, change = 0;
        break;
    case BC_SETIND:
        needed = 3, change = -3;
        break;
    case BC_SETDOT:
    case BC_POP2:
    case BC_ENDFOREACH:
        needed = 2, change = -2;
        break;
    case BC_GETIND:
    case BC_OP_ADD:
    case BC_OP_SUB:
    case BC_OP_MUL:
    case BC_OP_DIV:
    case BC_OP_REM:
    case BC_BIT_OR:
    case BC_BIT_XOR:
    case BC_BIT_AND:
    case BC_BIT_SHL:
    case BC_BIT_SHR:
    case BC_OP_LT:
    case BC_OP_GT:
    case BC_OP_LTE:
    case BC_OP_GTE:
    case BC_OP_EQ:
    case BC_OP_NEQ:
        needed = 2, change = -1;
        break;
    case BC_BRZ:
    case BC_BRNZ:
    case BC_POP:
    case BC_SETLOCAL:
    case BC_SETGLOBAL:
    case BC_SETTHIS:
        needed = 1, change = -1;
        break;
    case BC_GETDOT:
    case BC_BRZK:
    case BC_BRNZK:
    case BC_ISNULL:
    case BC_NOTNULL:
    case BC_FORK:
    case BC_BIT_INV:
    case BC_OP_NEG:
    case BC_OP_POS:
    case BC_OP_NOT:
        needed = 1, change = 0;
        break;
    case BC_SWAP:
        needed = 2, change = 0;
        break;
    case BC_DUP:
    case BC_TABLECOUNT:
        needed = 1, change = 1;
        break;
    case BC_DUP2:
        needed = 2, change = 2;
        break;
    case BC_FOREACH:
        needed = 2, change = 1;
        break;
    case BC_FORRANGE:
        needed = 3, change = 1;
        break;
    case BC_PUSHNULL:
    case BC_PUSHINT:
    case BC_PUSHINT0:
    case BC_PUSHINT1:
    case BC_PUSHFP:
    case BC_PUSHSTR:
    case BC_PUSHTBL:
    case BC_PUSHFN:
    case BC_PUSHTHIS:
    case BC_GETLOCAL:
    case BC_GETGLOBAL:
    case BC_GETTHIS:
        needed = 0, change = 1;
        break;
    default:
        break;
    }
    return { needed, change };
}
