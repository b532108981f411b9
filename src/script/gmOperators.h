// Operators of the script types: their numbers and names, the native operator functions of the
// built-in types, and gmInitBasicType which fills a type record's native slots. A native operator
// gets the running thread and its first operand (the others follow in consecutive slots) and
// leaves its result in the first operand.
#pragma once

#include "script/gmVariable.h"

class gmThread;

enum gmOperator : int
{
    O_GETDOT = 0,     // object, key string
    O_SETDOT,         // object, value, key string
    O_GETIND,         // object, index
    O_SETIND,         // object, index, value
    O_ADD,
    O_SUB,
    O_MUL,
    O_DIV,
    O_REM,
    O_BIT_OR,
    O_BIT_XOR,
    O_BIT_AND,
    O_BIT_SHIFTLEFT,
    O_BIT_SHIFTRIGHT,
    O_BIT_INV,        // unary
    O_LT,
    O_GT,
    O_LTE,
    O_GTE,
    O_EQ,
    O_NEQ,
    O_NEG,            // unary
    O_POS,            // unary
    O_NOT,            // unary

    O_MAXOPERATORS,   // 24: names no operator
};

typedef void ( *gmOperatorFunction )( gmThread* thread, gmVariable* operands );

// The table type's built-in getdot and setdot, which the interpreter runs inline for `this` while
// the table type record still holds them.
void gmTableGetDot( gmThread* thread, gmVariable* operands );
void gmTableSetDot( gmThread* thread, gmVariable* operands );

// Clears the 24 slots and fills the native operators of the type id (7 and above: user defaults).
void gmInitBasicType( int type, gmOperatorFunction* operators );
// Operator whose name matches regardless of letter case; O_MAXOPERATORS when none does.
gmOperator gmGetOperator( const char* name );
// "undefined" above 23.
const char* gmGetOperatorName( int op );
