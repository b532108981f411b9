// Recognises the fused sequences of gmFusedCode.h in verified byte code.

#include "gm/gmFusedCode.h"

#include <cstring>

namespace
{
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

// Index among the fused operators (arithmetic, then comparisons), or -1.
int OperatorIndex( gmuint opcode )
{
    int index = 0;
#define GM_MATCH_OPERATOR( name, code )                                                                      \
    if ( opcode == code )                                                                                    \
    {                                                                                                        \
        return index;                                                                                        \
    }                                                                                                        \
    ++index;
    GM_FUSED_ARITHMETIC( GM_MATCH_OPERATOR )
    GM_FUSED_COMPARISON( GM_MATCH_OPERATOR )
#undef GM_MATCH_OPERATOR
    return -1;
}

// Source of a second operand pushed by this opcode, or -1.
int SourceOf( gmuint opcode )
{
    switch ( opcode )
    {
    case BC_GETLOCAL:
        return GM_FUSED_LOCAL;
    case BC_PUSHINT:
        return GM_FUSED_INT;
    case BC_PUSHINT0:
        return GM_FUSED_ZERO;
    case BC_PUSHINT1:
        return GM_FUSED_ONE;
    default:
        return -1;
    }
}

// Handler of an operator at offset when the instruction after it completes a family; -1 if none.
int OperatorFollowedBy( const gmuint8* code, int length, int offset, int storeBase, int branchBase,
                        int source )
{
    int index = OperatorIndex( OpcodeAt( code, length, offset ) );
    gmuint next = OpcodeAt( code, length, offset + 4 );
    if ( index >= 0 && index < GM_FUSED_ARITHMETIC_COUNT && next == BC_SETLOCAL )
    {
        return storeBase + source * GM_FUSED_ARITHMETIC_COUNT + index;
    }
    if ( index >= GM_FUSED_ARITHMETIC_COUNT && next == BC_BRZ )
    {
        return branchBase + source * GM_FUSED_COMPARISON_COUNT + index - GM_FUSED_ARITHMETIC_COUNT;
    }
    return -1;
}
} // namespace

int gmFusedHandler( const gmuint8* code, int length, int offset )
{
    gmuint opcode = OpcodeAt( code, length, offset );
    if ( opcode == BC_GETLOCAL )
    {
        gmuint second = OpcodeAt( code, length, offset + 8 );
        int source = SourceOf( second );
        if ( source >= 0 )
        {
            int handler = OperatorFollowedBy( code, length, offset + 8 + gmByteCodeSize( second ),
                                              GM_HANDLER_STORE, GM_HANDLER_BRANCH, source );
            if ( handler >= 0 )
            {
                return handler;
            }
        }
        gmuint third = OpcodeAt( code, length, offset + 16 );
        if ( second != BC_GETLOCAL )
        {
            return int( BC_GETLOCAL );
        }
        if ( third == BC_GETIND )
        {
            return GM_HANDLER_INDEX;
        }
        // A pair would swallow the start of a table read that begins with the second local.
        bool readFollows = third == BC_GETLOCAL && OpcodeAt( code, length, offset + 24 ) == BC_GETIND;
        return readFollows ? int( BC_GETLOCAL ) : GM_HANDLER_PAIR;
    }
    int source = SourceOf( opcode );
    if ( source > GM_FUSED_LOCAL )
    {
        int index = OperatorIndex( OpcodeAt( code, length, offset + gmByteCodeSize( opcode ) ) );
        if ( index >= 0 )
        {
            return GM_HANDLER_CONSTANT + ( source - GM_FUSED_INT ) * GM_FUSED_OPERATOR_COUNT + index;
        }
        return int( opcode );
    }
    int handler =
        OperatorFollowedBy( code, length, offset, GM_HANDLER_OPERATOR_STORE, GM_HANDLER_OPERATOR_BRANCH, 0 );
    if ( handler >= 0 )
    {
        return handler;
    }
    return opcode < BC_COUNT ? int( opcode ) : int( BC_NOP );
}
