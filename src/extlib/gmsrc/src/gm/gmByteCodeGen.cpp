/*
 * Appends byte code to a memory stream and tracks how deep the operand stack gets. Reset readies
 * the stream, byte order, callback and zeroed depths; Emit then reports the offset, writes the
 * opcode word and applies its tracked change to the running depth and the maximum. Opcodes,
 * operands and patches all go through WriteWord, so they share one byte order.
 */
#include "gm/gmByteCodeGen.h"

#include "gm/gmByteCode.h"

namespace
{

// Tracked stack change of each opcode. The tracking is linear over the emitted code and may
// over-estimate (a fork counts +2); a call is fixed up by its generator.
int StackChange( unsigned int a_opcode )
{
    switch ( a_opcode )
    {
    case BC_SETIND:
        return -3;
    case BC_SETDOT:
    case BC_POP2:
    case BC_ENDFOREACH:
        return -2;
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
    case BC_BRZ:
    case BC_BRNZ:
    case BC_POP:
    case BC_SETLOCAL:
    case BC_SETGLOBAL:
    case BC_SETTHIS:
        return -1;
    case BC_FOREACH:
    case BC_DUP:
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
    case BC_FORRANGE:
    case BC_TABLECOUNT:
        return 1;
    case BC_DUP2:
    case BC_FORK:
        return 2;
    default:
        return 0;
    }
}

// Reverses the four bytes by shifting and masking: 0x11223344 becomes 0x44332211.
unsigned int SwapWord( unsigned int a_word )
{
    return ( a_word >> 24 ) | ( ( a_word >> 8 ) & 0xff00u ) | ( ( a_word << 8 ) & 0xff0000u ) |
           ( a_word << 24 );
}

} // namespace

void gmByteCodeGen::Reset( bool a_swapEndian, InstructionCallback a_callback, void* a_context )
{
    gmStreamBufferDynamic::Reset();
    SetSwapEndian( a_swapEndian );
    m_callback = a_callback;
    m_context = a_context;
    m_tos = 0;
    m_maxTos = 0;
}

void gmByteCodeGen::Emit( unsigned int a_opcode )
{
    if ( m_callback )
    {
        // Called before the write, so Tell still gives the opcode's own offset.
        m_callback( Tell(), m_context );
    }
    WriteWord( a_opcode );
    m_tos += StackChange( a_opcode );
    if ( m_tos > m_maxTos )
    {
        m_maxTos = m_tos;
    }
}

void gmByteCodeGen::Emit( unsigned int a_opcode, unsigned int a_operand )
{
    Emit( a_opcode );
    // Operands leave the tracked depth alone; only opcodes change it.
    WriteWord( a_operand );
}

int gmByteCodeGen::Skip( int a_count, unsigned char a_filler )
{
    int start = Tell();
    for ( int i = 0; i < a_count; ++i )
    {
        Write( &a_filler, 1 );
    }
    return start;
}

// Seek hands back the position it left, so after overwriting the word the stream returns to where
// it was and later writes go on from there.
void gmByteCodeGen::PatchWord( int a_offset, unsigned int a_word )
{
    int back = Seek( a_offset );
    WriteWord( a_word );
    Seek( back );
}

void gmByteCodeGen::WriteWord( unsigned int a_word )
{
    if ( GetSwapEndian() )
    {
        a_word = SwapWord( a_word );
    }
    Write( &a_word, 4 );
}
