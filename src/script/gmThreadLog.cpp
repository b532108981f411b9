// The call-stack log written after a script exception: frames of functions with debug
// information, outermost first, in a short or a locals format, into the machine's log.

#include <cstdio>
#include <cstring>

#include "script/gmMachine.h"

namespace
{
// Buffer size, terminator included: source lines, table keys and printed locals are cut to 119
// characters.
const int LINE_TEXT_CHARS = 120;
// LogFrame tests depth > 100, so depths 0 to 100 are logged and depth 101 writes the error entry
// instead.
const int MAX_FRAME_DEPTH = 100;
// The order of these values matters: LogCallStack counts up from its first format to FORMAT_SHORT,
// so a locals dump is followed by a short one.
enum
{
    FORMAT_LOCALS = 0,
    FORMAT_SHORT = 1,
};
} // namespace

// Copies one line of the text, counted from 1, without its leading blanks and cut to size - 1
// characters. For a positive size the buffer ends up terminated; it is empty when the text is
// null, the line is below 1 or the text has fewer lines.
void gmGetLineFromString( const char* text, int line, char* buffer, int size )
{
    if ( size <= 0 )
    {
        return;
    }
    buffer[0] = '\0';
    if ( text == nullptr || line < 1 )
    {
        return;
    }
    for ( int current = 1; current < line; ++current )
    {
        while ( *text != '\0' && *text != '\n' && *text != '\r' )
        {
            ++text;
        }
        if ( *text == '\0' )
        {
            return;
        }
        char first = *text++;
        if ( ( *text == '\n' || *text == '\r' ) && *text != first )
        {
            ++text;
        }
    }
    while ( *text == ' ' || *text == '\t' || *text == '\v' )
    {
        ++text;
    }
    int length = 0;
    while ( length < size - 1 && text[length] != '\0' && text[length] != '\n' && text[length] != '\r' )
    {
        buffer[length] = text[length];
        ++length;
    }
    buffer[length] = '\0';
}

// Moves to the innermost frame (from the given one outward) whose function has a source id.
int gmThread::FindDebugFrame( gmStackFrame*& frame, int& base, const gmuint8*& ip ) const
{
    while ( frame != nullptr )
    {
        // The slot just below a frame's base holds the function running in it.
        const gmFunctionObject* function = m_stack[base - 1].GetFunctionObjectSafe();
        if ( function != nullptr && function->GetSourceId() != 0 )
        {
            return 1;
        }
        // A frame stores its caller's instruction and base, so both are read before frame itself
        // moves on. The three arguments must describe the same call on entry, and still do on
        // success; on failure frame is null.
        ip = frame->m_returnAddress;
        base = frame->m_returnBase;
        frame = frame->m_prev;
    }
    return 0;
}

void gmThread::LogCallStack( bool locals )
{
    for ( int format = locals ? FORMAT_LOCALS : FORMAT_SHORT; format <= FORMAT_SHORT; ++format )
    {
        // Each pass starts again from copies of the thread's current state, because FindDebugFrame
        // changes its arguments.
        gmStackFrame* frame = m_frame;
        int base = m_base;
        const gmuint8* ip = m_instruction;
        if ( FindDebugFrame( frame, base, ip ) )
        {
            m_machine->GetLog().LogEntry( format == FORMAT_LOCALS ? "\nDumping call stack & locals:"
                                                                  : "\nDumping call stack:" );
            LogFrame( 0, frame, base, ip, format );
        }
    }
    m_machine->GetLog().LogEntry( "%s", "" );
}

// Logs the callers first by recursion and then this frame, so the outermost comes first although
// depth 0 is the innermost. The frame must come from a successful FindDebugFrame, since the
// function below base is used without a null check.
void gmThread::LogFrame( int depth, gmStackFrame* frame, int base, const gmuint8* ip, int format )
{
    gmLog& log = m_machine->GetLog();
    if ( depth > MAX_FRAME_DEPTH )
    {
        log.LogEntry( "Error: Stopping recursion at frame %d, suspecting a stack overflow.", depth );
        return;
    }
    gmStackFrame* caller = frame->m_prev;
    int callerBase = frame->m_returnBase;
    const gmuint8* callerIp = frame->m_returnAddress;
    // The search moves only the caller copies, leaving this frame's own state for the code below.
    // Functions without a source id are skipped and use up no depth number.
    if ( FindDebugFrame( caller, callerBase, callerIp ) )
    {
        LogFrame( depth + 1, caller, callerBase, callerIp, format );
    }

    const gmFunctionObject* function = m_stack[base - 1].GetFunctionObjectSafe();
    int offset = ip != nullptr ? int( ip - function->GetByteCode() ) : 0;
    int line = function->GetLine( offset );
    const char* source = nullptr;
    const char* filename = nullptr;
    char text[LINE_TEXT_CHARS];
    text[0] = '\0';
    bool known = m_machine->GetSourceCode( function->GetSourceId(), source, filename );
    if ( known )
    {
        gmGetLineFromString( source, line, text, sizeof( text ) );
    }
    const char* name = function->GetDebugName() != nullptr ? function->GetDebugName() : "__unknown";

    if ( format == FORMAT_SHORT )
    {
        char entry[GM_LOG_ENTRY_CHARS];
        int length = known ? std::snprintf( entry, sizeof( entry ), "** CALLSTACK [%d] %s(%d):", depth, filename, line )
                           : std::snprintf( entry, sizeof( entry ), "[%d] unknown file(%d)", depth, line );
        // snprintf returns the length the full text would have had. After a cut, the real length
        // is taken instead, so that entry + length stays inside the buffer and the remaining size
        // can't wrap around.
        if ( length < 0 || length >= int( sizeof( entry ) ) )
        {
            length = int( std::strlen( entry ) );
        }
        // Pads so that the function name starts at column 70 and the source text at column 100,
        // with at least two spaces. A 45-character prefix gets 25 spaces; a 69-character one gets
        // 2 and pushes the rest right.
        int pad = 70 - length > 2 ? 70 - length : 2;
        length += std::snprintf( entry + length, sizeof( entry ) - size_t( length ), "%*sfunction %s():", pad, "", name );
        if ( length < int( sizeof( entry ) ) )
        {
            pad = 100 - length > 2 ? 100 - length : 2;
            std::snprintf( entry + length, sizeof( entry ) - size_t( length ), "%*s%s", pad, "", text );
        }
        log.LogEntry( "%s", entry );
        return;
    }

    // The slot two below base holds the call's "this"; it is printed only when it is a table.
    if ( m_stack[base - 2].m_type == GM_TABLE )
    {
        log.LogEntry( "this:" );
        LogTable( m_stack[base - 2].GetTableObjectSafe() );
    }
    if ( known )
    {
        log.LogEntry( "\n\n** CALLSTACK [%d] %s(%d): %s", depth, filename, line, text );
    }
    else
    {
        log.LogEntry( "[%d] unknown file(%d)", depth, line );
    }
    log.LogEntry( "function %s():", name );
    // Parameters occupy the first slots and locals follow, so counting down prints locals before
    // parameters. With two parameters and one local the order is slot 2 (local), then 1 and 0
    // (params).
    for ( int slot = function->GetNumParamsLocals() - 1; slot >= 0; --slot )
    {
        const char* kind = slot < function->GetNumParams() ? "param" : "local";
        const char* symbol = function->GetSymbol( slot ) != nullptr ? function->GetSymbol( slot ) : "__unknown";
        const gmVariable& value = m_stack[base + slot];
        if ( value.m_type == GM_TABLE )
        {
            log.LogEntry( "    %s %s = ", kind, symbol );
            LogTable( value.GetTableObjectSafe() );
        }
        else
        {
            char printed[LINE_TEXT_CHARS];
            log.LogEntry( "    %s %s = %s", kind, symbol, value.AsStringWithType( m_machine, printed, sizeof( printed ) ) );
        }
    }
}

// Prints a table and one level of tables inside it. Anything deeper goes through AsString, which
// gives a table as type name and address, so a table that contains itself can't cause endless
// output.
void gmThread::LogTable( gmTableObject* table )
{
    gmLog& log = m_machine->GetLog();
    log.LogEntry( "    {" );
    int position = -2;
    for ( const gmTableNode* node = table->GetNext( position ); node != nullptr; node = table->GetNext( position ) )
    {
        char key[LINE_TEXT_CHARS];
        // A key keeps only a value's identity, so a vector3 key prints with its y and z as 0.
        gmTableKeyToVariable( node->m_key ).AsString( m_machine, key, sizeof( key ) );
        if ( node->m_value.m_type != GM_TABLE )
        {
            char value[140];
            log.LogEntry( "        %s = %s,", key, node->m_value.AsStringWithType( m_machine, value, sizeof( value ) ) );
            continue;
        }
        // A nested table prints inline while the text stays within 137 characters.
        char inner[140];
        int length = std::snprintf( inner, sizeof( inner ), "{ " );
        gmTableObject* nested = node->m_value.GetTableObjectSafe();
        int innerPosition = -2;
        for ( const gmTableNode* entry = nested->GetNext( innerPosition ); entry != nullptr;
              entry = nested->GetNext( innerPosition ) )
        {
            char innerKey[LINE_TEXT_CHARS];
            char innerValue[LINE_TEXT_CHARS];
            gmTableKeyToVariable( entry->m_key ).AsString( m_machine, innerKey, sizeof( innerKey ) );
            entry->m_value.AsString( m_machine, innerValue, sizeof( innerValue ) );
            int added = std::snprintf( inner + length, sizeof( inner ) - size_t( length ), "%s = %s. ", innerKey,
                                       innerValue );
            // The limit of 137 leaves room for " }" and the terminator in the 140 bytes. An entry
            // that would pass it is removed whole and ends the list: at length 130 an entry of 10
            // is cut back to 130.
            if ( added < 0 || length + added > 137 )
            {
                inner[length] = '\0';
                break;
            }
            length += added;
        }
        std::snprintf( inner + length, sizeof( inner ) - size_t( length ), " }" );
        log.LogEntry( "        %s = %s,", key, inner );
    }
    log.LogEntry( "    }" );
}

// Name of the innermost function with a source id: "" when there is no such frame, "__unknown"
// when the function has no name.
const char* gmThread::GetDebugName() const
{
    gmStackFrame* frame = m_frame;
    int base = m_base;
    const gmuint8* ip = m_instruction;
    if ( frame == nullptr || !FindDebugFrame( frame, base, ip ) )
    {
        return "";
    }
    const char* name = m_stack[base - 1].GetFunctionObjectSafe()->GetDebugName();
    return name != nullptr ? name : "__unknown";
}

// Logs the current position of the innermost frame with debug information. Without source code the
// line number is still given; without such a frame it is 0.
void gmThread::LogLineFile()
{
    gmStackFrame* frame = m_frame;
    int base = m_base;
    const gmuint8* ip = m_instruction;
    const char* source = nullptr;
    const char* filename = nullptr;
    if ( frame != nullptr && FindDebugFrame( frame, base, ip ) )
    {
        const gmFunctionObject* function = m_stack[base - 1].GetFunctionObjectSafe();
        int line = function->GetLine( ip != nullptr ? int( ip - function->GetByteCode() ) : 0 );
        if ( m_machine->GetSourceCode( function->GetSourceId(), source, filename ) )
        {
            char text[LINE_TEXT_CHARS];
            gmGetLineFromString( source, line, text, sizeof( text ) );
            m_machine->GetLog().LogEntry( "\n%s(%d) : %s", filename, line, text );
            return;
        }
        m_machine->GetLog().LogEntry( "\nunknown(%d) : ", line );
        return;
    }
    m_machine->GetLog().LogEntry( "\nunknown(%d) : ", 0 );
}
