// Function objects: Init checks generated code before it can run (whole instructions, operands in
// range, jumps to instruction starts, an ending that cannot fall off the code, and a stack depth
// that is the same on every path into an instruction), then copies it with object operands
// turned into constant indices.

#include "script/gmFunctionObject.h"

#include <cstring>
#include <vector>

#include "script/gmByteCode.h"
#include "script/gmCodeGenHooks.h"
#include "script/gmMachine.h"

namespace
{
const int MAX_SLOTS = 0xffff;   // parameters + locals, and stack depth, fit local operands

// Copies the word out, so the code needs no particular alignment; offset counts bytes and must
// leave four of them.
gmuint ReadWord( const gmuint8* code, int offset )
{
    gmuint word;
    std::memcpy( &word, code + offset, sizeof( word ) );
    return word;
}

bool IsJump( gmuint opcode ) { return gmByteCodeOperandKind( opcode ) == gmOperandOffset; }

// The largest stack depth above the locals, or -1 when the code is not sound.
int VerifyCode( const gmuint8* code, int size, const std::vector<gmuint8>& isStart )
{
    // One depth per code word, -1 until a path reaches it. The walk starts at offset 0 with an
    // empty stack and follows the successors of each instruction. An instruction is queued only
    // when its depth is first set, so it is handled once at most and loops in the code cannot keep
    // the walk going.
    int words = size / 4;
    std::vector<int> depth( size_t( words ), -1 );
    std::vector<int> pending;
    depth[0] = 0;
    pending.push_back( 0 );
    int deepest = 0;
    while ( !pending.empty() )
    {
        int offset = pending.back();
        pending.pop_back();
        int current = depth[size_t( offset / 4 )];
        gmuint opcode = ReadWord( code, offset );
        gmuint operand = gmByteCodeHasOperand( opcode ) ? ReadWord( code, offset + 4 ) : 0;
        if ( opcode == BC_CALL && operand > gmuint( MAX_SLOTS ) )
        {
            return -1;
        }
        gmStackEffect effect = gmByteCodeStackEffect( opcode, operand );
        if ( current < effect.m_needed )
        {
            return -1;
        }
        int next = current + effect.m_change;
        if ( next > MAX_SLOTS )
        {
            return -1;
        }
        deepest = next > deepest ? next : deepest;
        // For these four the net change does not show the peak, so two slots above the current
        // depth are counted: at depth 3 the result is at least 5.
        if ( opcode == BC_GETDOT || opcode == BC_SETDOT || opcode == BC_GETTHIS || opcode == BC_SETTHIS )
        {
            // The key string goes above the operands while the native operator runs.
            deepest = current + 2 > deepest ? current + 2 : deepest;
        }
        auto follow = [&]( int target ) {
            // Refuses a path that runs off the end or lands on an operand word: an instruction
            // with an operand at offset 8 fills bytes 8 to 15, so a jump to 12 fails.
            if ( target >= size || !isStart[size_t( target / 4 )] )
            {
                return false;
            }
            int& known = depth[size_t( target / 4 )];
            if ( known == -1 )
            {
                known = next;
                pending.push_back( target );
                return true;
            }
            // Paths that meet must agree: arriving with depth 1 on one and 2 on the other rejects
            // the code.
            return known == next;
        };
        if ( IsJump( opcode ) && !follow( int( operand ) ) )
        {
            return -1;
        }
        // These three have no next instruction to fall into. Other jumps have two successors, both
        // entered at the same depth.
        bool continues = opcode != BC_RET && opcode != BC_RETV && opcode != BC_BRA;
        if ( continues && !follow( offset + gmByteCodeSize( opcode ) ) )
        {
            return -1;
        }
    }
    return deepest;
}

char* CopyText( gmMachine* machine, const char* text )
{
    if ( text == nullptr )
    {
        return nullptr;
    }
    size_t length = std::strlen( text ) + 1;
    char* copy = static_cast<char*>( machine->GetFixedSet().Alloc( int( length ) ) );
    std::memcpy( copy, text, length );
    return copy;
}
} // namespace

// Checks each instruction, then the depths, and only then fills the object. Old contents go first
// and each false return comes before a member is set, so a rejected function is left empty.
// Operand words index operandObjects. info must not point into this object's own contents, which
// are freed before the code is read.
bool gmFunctionObject::Init( gmMachine* machine, bool debug, gmFunctionInfo& info, gmuint sourceId,
                             gmObject* const* operandObjects, int operandObjectCount )
{
    FreeContents( machine );
    int size = info.codeSize;
    int localSlots = info.paramCount + info.localCount;
    // A size above 0 also gives VerifyCode its first instruction at offset 0.
    if ( size <= 0 || size % 4 != 0 || info.code == nullptr || info.paramCount < 0 || info.localCount < 0 ||
         localSlots > MAX_SLOTS || info.stackSize < 0 || info.stackSize > MAX_SLOTS )
    {
        return false;
    }
    const gmuint8* code = static_cast<const gmuint8*>( info.code );

    // Whole instructions with operands in range; collect the constants.
    std::vector<gmuint8> isStart( size_t( size / 4 ), 0 );
    std::vector<gmObject*> constants;
    std::vector<gmObject*> symbols;
    gmuint8 lastOpcode = BC_NOP;
    for ( int offset = 0; offset < size; )
    {
        gmuint opcode = ReadWord( code, offset );
        isStart[size_t( offset / 4 )] = 1;
        // Words outside the opcode range count as BC_NOP, which fails the ending check below.
        // Without this, narrowing to a byte could make a word such as BC_RET + 256 look like
        // BC_RET.
        lastOpcode = gmuint8( opcode < BC_COUNT ? opcode : gmuint( BC_NOP ) );
        gmOperandKind kind = gmByteCodeOperandKind( opcode );
        if ( kind != gmOperandNone )
        {
            if ( offset + 8 > size )
            {
                return false;
            }
            gmuint operand = ReadWord( code, offset + 4 );
            switch ( kind )
            {
            case gmOperandSymbol:
            case gmOperandString:
            case gmOperandFunction:
            {
                if ( operand >= gmuint( operandObjectCount ) || operandObjects[operand] == nullptr )
                {
                    return false;
                }
                gmObject* object = operandObjects[operand];
                if ( object->GetType() != ( kind == gmOperandFunction ? GM_FUNCTION : GM_STRING ) )
                {
                    return false;
                }
                std::vector<gmObject*>& list = kind == gmOperandSymbol ? symbols : constants;
                bool known = false;
                // Each list holds an object once, compared by address, so repeated uses share one
                // constant index.
                for ( gmObject* existing : list )
                {
                    known = known || existing == object;
                }
                if ( !known )
                {
                    list.push_back( object );
                }
                break;
            }
            case gmOperandLocal:
                if ( operand >= gmuint( localSlots ) )
                {
                    return false;
                }
                break;
            case gmOperandLocalPair:
                // The two slots sit in the high and low 16 bits: 0x00020001 names slots 2 and 1
                // and needs at least three local slots.
                if ( ( operand >> 16 ) >= gmuint( localSlots ) || ( operand & 0xffff ) >= gmuint( localSlots ) )
                {
                    return false;
                }
                break;
            case gmOperandOffset:
                // Jump operands are byte offsets from the start of the code, and the unsigned
                // comparison also refuses negative ones. Whether the target starts an instruction
                // is left to VerifyCode, as later starts are not marked yet.
                if ( operand >= gmuint( size ) || operand % 4 != 0 )
                {
                    return false;
                }
                break;
            default:
                break;
            }
        }
        offset += gmByteCodeSize( opcode );
    }
    // Any other last instruction, a conditional jump included, could run on past the end.
    if ( lastOpcode != BC_RET && lastOpcode != BC_RETV && lastOpcode != BC_BRA )
    {
        return false;
    }
    int deepest = VerifyCode( code, size, isStart );
    if ( deepest < 0 )
    {
        return false;
    }

    // Constants: pushed strings and functions (traced), then symbols not among them.
    m_referenceCount = int( constants.size() );
    // A symbol that is also pushed keeps its place in the traced part: constants s, f and symbols
    // s, x give s, f, x with two references and three constants. Comparing with the traced part is
    // enough because the symbols are already distinct among themselves.
    for ( gmObject* symbol : symbols )
    {
        bool known = false;
        for ( int index = 0; index < m_referenceCount; ++index )
        {
            known = known || constants[size_t( index )] == symbol;
        }
        if ( !known )
        {
            constants.push_back( symbol );
        }
    }
    gmMemFixedSet& memory = machine->GetFixedSet();
    m_constantCount = int( constants.size() );
    if ( m_constantCount > 0 )
    {
        // The memory figure takes a nominal 4 bytes per traced constant and leaves symbols out.
        // With two traced constants and one symbol, 64-bit pointers need 24 bytes, while
        // CountedBytes is given 8.
        int counted = m_referenceCount > 0 ? gmMemFixedSet::CountedBytes( m_referenceCount * 4 ) : 0;
        m_constants = static_cast<gmObject**>(
            memory.AllocCounted( int( sizeof( gmObject* ) ) * m_constantCount, counted ) );
        std::memcpy( m_constants, constants.data(), sizeof( gmObject* ) * size_t( m_constantCount ) );
    }

    m_byteCode = static_cast<gmuint8*>( memory.Alloc( size ) );
    std::memcpy( m_byteCode, code, size_t( size ) );
    // Reads the caller's code and patches the copy. The search below ends because the first pass
    // put each of these objects in a list.
    for ( int offset = 0; offset < size; offset += gmByteCodeSize( ReadWord( code, offset ) ) )
    {
        gmOperandKind kind = gmByteCodeOperandKind( ReadWord( code, offset ) );
        if ( kind == gmOperandSymbol || kind == gmOperandString || kind == gmOperandFunction )
        {
            gmObject* object = operandObjects[ReadWord( code, offset + 4 )];
            gmuint index = 0;
            while ( m_constants[index] != object )
            {
                ++index;
            }
            std::memcpy( m_byteCode + offset + 4, &index, sizeof( index ) );
        }
    }
    m_byteCodeLength = size;
    m_numParams = info.paramCount;
    m_numLocals = info.localCount;
    m_numParamsLocals = localSlots;
    // The larger figure wins, so a generator's figure that is too low cannot shrink the frame: 3
    // given and 5 found make 5, and with two parameters and one local the frame has 8 slots.
    m_maxStackSize = info.stackSize > deepest ? info.stackSize : deepest;
    m_frameSlots = m_numParamsLocals + m_maxStackSize;

    if ( debug )
    {
        m_debugInfo = static_cast<gmFunctionDebugInfo*>(
            memory.AllocCounted( int( sizeof( gmFunctionDebugInfo ) ), gmMemFixedSet::CountedBytes( 20 ) ) );
        // Parts not filled in below must read as null or 0, since GetLine, GetSymbol and
        // FreeContents test them.
        std::memset( m_debugInfo, 0, sizeof( gmFunctionDebugInfo ) );
        m_debugInfo->m_sourceId = sourceId;
        m_debugInfo->m_debugName = CopyText( machine, info.debugName );
        if ( info.localNames != nullptr && localSlots > 0 )
        {
            m_debugInfo->m_symbols = static_cast<char**>( memory.AllocCounted(
                int( sizeof( char* ) ) * localSlots, gmMemFixedSet::CountedBytes( 4 * localSlots ) ) );
            for ( int slot = 0; slot < localSlots; ++slot )
            {
                m_debugInfo->m_symbols[slot] = CopyText( machine, info.localNames[slot] );
            }
        }
        if ( info.lines != nullptr && info.lineCount > 0 )
        {
            m_debugInfo->m_lineCount = info.lineCount;
            m_debugInfo->m_lines =
                static_cast<gmLineInfo*>( memory.Alloc( int( sizeof( gmLineInfo ) ) * info.lineCount ) );
            std::memcpy( m_debugInfo->m_lines, info.lines, sizeof( gmLineInfo ) * size_t( info.lineCount ) );
        }
    }
    return true;
}

// Frees the constant array but not the objects in it, then resets the fields to an empty function,
// so Init can fill the object again.
void gmFunctionObject::FreeContents( gmMachine* machine )
{
    gmMemFixedSet& memory = machine->GetFixedSet();
    memory.Free( m_constants );
    memory.Free( m_byteCode );
    memory.Free( m_dispatch );
    if ( m_debugInfo != nullptr )
    {
        memory.Free( m_debugInfo->m_debugName );
        if ( m_debugInfo->m_symbols != nullptr )
        {
            // Needs the slot count of the old contents, so the fields are reset only after this
            // loop.
            for ( int slot = 0; slot < m_numParamsLocals; ++slot )
            {
                memory.Free( m_debugInfo->m_symbols[slot] );
            }
            memory.Free( m_debugInfo->m_symbols );
        }
        memory.Free( m_debugInfo->m_lines );
        memory.Free( m_debugInfo );
    }
    m_constants = nullptr;
    m_byteCode = nullptr;
    m_dispatch = nullptr;
    m_dispatchBias = 0;
    m_globalSlots = nullptr;
    m_debugInfo = nullptr;
    m_constantCount = m_referenceCount = 0;
    m_byteCodeLength = 0;
    m_numParams = m_numLocals = m_numParamsLocals = 0;
    m_maxStackSize = 1;
    m_frameSlots = 1;
}

int gmFunctionObject::GetLine( int codeOffset ) const
{
    if ( m_debugInfo == nullptr || m_debugInfo->m_lineCount == 0 )
    {
        return 0;
    }
    const gmLineInfo* lines = m_debugInfo->m_lines;
    int line = lines[0].lineNumber;
    for ( int index = 0; index < m_debugInfo->m_lineCount && lines[index].codeOffset <= codeOffset; ++index )
    {
        line = lines[index].lineNumber;
    }
    return line;
}

// Matches the exact line and returns its first entry in code order; a line without an entry gives
// null. The pointer lasts until FreeContents.
const gmuint8* gmFunctionObject::GetInstructionAtLine( int line ) const
{
    if ( m_debugInfo == nullptr )
    {
        return nullptr;
    }
    for ( int index = 0; index < m_debugInfo->m_lineCount; ++index )
    {
        if ( m_debugInfo->m_lines[index].lineNumber == line )
        {
            return m_byteCode + m_debugInfo->m_lines[index].codeOffset;
        }
    }
    return nullptr;
}

const char* gmFunctionObject::GetSymbol( int slot ) const
{
    // Parameters come first in the slot order, then locals; a slot without a name gives null as
    // well.
    if ( m_debugInfo == nullptr || m_debugInfo->m_symbols == nullptr || slot < 0 || slot >= m_numParamsLocals )
    {
        return nullptr;
    }
    return m_debugInfo->m_symbols[slot];
}

void gmFunctionObject::Destruct( gmMachine* machine )
{
    // Must come before the object is released, as it reads the object's fields.
    FreeContents( machine );
    machine->FreeObject( this );
}

bool gmFunctionObject::Trace( gmMachine*, gmGarbageCollector* collector, int, int& workDone )
{
    // Marks the traced constants in a single call; symbols stored after them are not marked here.
    // The added 1 makes a function without constants count as work too.
    for ( int index = 0; index < m_referenceCount; ++index )
    {
        collector->MarkObject( m_constants[index] );
    }
    workDone += m_referenceCount + 1;
    return true;
}
