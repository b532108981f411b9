#pragma once
// Code buffer of one function under generation: 32-bit instruction words (byte-swapped on
// request) plus the tracked stack depth. Every emitted instruction changes the depth by the fixed
// amount of its opcode, and the largest depth reached becomes the function's stack size.

#include "script/gmStreamBuffer.h"

class gmByteCodeGen : public gmStreamBufferDynamic
{
public:
    // Called before every instruction with its code offset (the debug line recorder).
    using InstructionCallback = void ( * )( int a_codeOffset, void* a_context );

    // Empties the buffer for a new function.
    void Reset( bool a_swapEndian, InstructionCallback a_callback, void* a_context );

    // Appends one instruction word at the position (an opcode without operand).
    void Emit( unsigned int a_opcode );
    // Appends an opcode word and its operand word.
    void Emit( unsigned int a_opcode, unsigned int a_operand );
    // Appends a_count filler bytes (jump placeholders); returns where they start.
    int Skip( int a_count, unsigned char a_filler = 0 );
    // Overwrites the word at a_offset without touching the position, depth or line table.
    void PatchWord( int a_offset, unsigned int a_word );

    int GetTos() const { return m_tos; }
    void SetTos( int a_tos ) { m_tos = a_tos; }
    int GetMaxTos() const { return m_maxTos; }

private:
    void WriteWord( unsigned int a_word );

    int m_tos = 0;                            // tracked stack depth, value slots
    int m_maxTos = 0;                         // largest m_tos so far
    InstructionCallback m_callback = nullptr; // null when no lines are recorded
    void* m_context = nullptr;                // handed to m_callback
};
