#include "script/gmByteCodeGen.h"

#include "script/gmByteCode.h"

namespace
{

// Tracked stack change of each opcode: the instruction's own, except that a fork counts +2. The
// tracking is linear over the emitted code and may over-estimate; a call is fixed up by its
// generator.
int StackChange( unsigned int a_opcode )
{
    return a_opcode == BC_FORK ? 2 : gmByteCodeStackEffect( a_opcode, 0 ).m_change;
}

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
