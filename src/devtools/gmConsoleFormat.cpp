// The console's output formats and the call-stack levels of its debug thread.

#include "devtools/gmConsoleState.h"
#include "script/gmFunctionObject.h"
#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/gmThread.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <ostream>

namespace gmConsole
{

// The thread is kept as an id and looked up at each call, so no pointer to it is stored here; test
// every result for null.
gmThread* DebugThread()
{
    return state.machine != nullptr && state.thread != 0 ? state.machine->GetThread( state.thread ) : nullptr;
}

// Walks the live chain from the newest record and compares addresses only: the stored record is
// not dereferenced before it turns up there, because it may have been released since it was
// pushed. When it is missing, or the debug thread has gone, the whole stack is dropped, older
// entries included.
const gmStackFrame* TopFrame()
{
    if ( state.frames.empty() )
        return nullptr;
    const gmThread* thread = DebugThread();
    for ( const gmStackFrame* frame = thread != nullptr ? thread->GetFrame() : nullptr; frame != nullptr;
          frame = frame->m_prev )
        if ( frame == state.frames.back() )
            return frame;
    state.frames.clear();
    return nullptr;
}

namespace
{

// A call's function sits in the slot just below its base. The range test keeps base - 1 within the
// used stack: base 5 with a top of 4 gives a level without a function, which callers treat as
// having no locals.
Level LevelAt( const gmThread* thread, int base )
{
    Level level;
    level.base = base;
    if ( base >= 2 && base <= thread->GetIntTop() )
        level.function = thread->GetBottom()[base - 1].GetFunctionObjectSafe();
    return level;
}

} // namespace

int LevelCount()
{
    int count = 0;
    const gmThread* thread = DebugThread();
    for ( const gmStackFrame* frame = thread != nullptr ? thread->GetFrame() : nullptr; frame != nullptr;
          frame = frame->m_prev )
        ++count;
    return count;
}

// Goes one record back per level but stops before the oldest, whose return base is not used. With
// records C, B, A from newest to oldest, level 1 takes C's return base, and levels 2 and 3 both
// take B's. With a single record the result is the current base whatever the level.
Level GetLevel( int level )
{
    const gmThread* thread = DebugThread();
    if ( thread == nullptr || thread->GetFrame() == nullptr )
        return Level();
    if ( level <= 0 )
        return LevelAt( thread, thread->GetIntBase() );
    const gmStackFrame* frame = thread->GetFrame();
    for ( int index = 1; index < level && frame->m_prev != nullptr && frame->m_prev->m_prev != nullptr;
          ++index )
        frame = frame->m_prev;
    return frame->m_prev != nullptr ? LevelAt( thread, frame->m_returnBase )
                                    : LevelAt( thread, thread->GetIntBase() );
}

// The frame is read without being looked up in the live chain, so pass a current record, such as
// the one TopFrame returns.
Level ReturnLevel( const gmStackFrame* frame )
{
    const gmThread* thread = DebugThread();
    return thread != nullptr && frame != nullptr ? LevelAt( thread, frame->m_returnBase ) : Level();
}

// Scans the slots upwards, bounded by the function's count and by the stack top, so with last set
// a later local of the same name wins. The result points into the thread's own stack. A slot
// without a symbol answers to "__unknown".
gmVariable* FindLocal( const Level& level, const std::string& name, bool last )
{
    const gmThread* thread = DebugThread();
    if ( thread == nullptr || level.function == nullptr )
        return nullptr;
    gmVariable* found = nullptr;
    for ( int slot = 0;
          slot < level.function->GetNumParamsLocals() && level.base + slot < thread->GetIntTop(); ++slot )
    {
        const char* symbol = level.function->GetSymbol( slot );
        if ( name == ( symbol != nullptr ? symbol : "__unknown" ) )
        {
            found = thread->GetBottom() + level.base + slot;
            if ( !last )
                break;
        }
    }
    return found;
}

bool IsCallStackArgument( const std::string& argument )
{
    return argument.compare( 0, 9, "CALLSTACK" ) == 0 || argument.compare( 0, 1, "c" ) == 0;
}

// "CALLSTACK[2]:hp" gives level 2 and name "hp"; "c[1]" gives level 1 and an empty name. Both
// outputs are reset first, so an early return leaves no old value behind.
void get_callstack( const std::string& argument, int& level, std::string& name )
{
    level = 0;
    name.clear();
    const std::size_t bracket = argument.find( '[' );
    if ( bracket == std::string::npos )
        return;
    level = LeadingNumber( argument.substr( bracket + 1 ) );
    const std::size_t colon = argument.find( ':' );
    if ( colon == std::string::npos )
        return;
    for ( std::size_t index = colon + 1; index < argument.size(); ++index )
        if ( std::isalnum( static_cast<unsigned char>( argument[index] ) ) )
            name += argument[index];
}

const gmVariable* search_to_callstack( int level, const std::string& name )
{
    return FindLocal( GetLevel( level ), name );
}

// Clamping after each digit keeps the next product well inside long long: "12]:hp" gives 12 and
// "99999999999" gives INT_MAX.
int LeadingNumber( const std::string& text )
{
    long long number = 0;
    for ( std::size_t index = 0;
          index < text.size() && std::isdigit( static_cast<unsigned char>( text[index] ) ); ++index )
        number = std::min<long long>( number * 10 + ( text[index] - '0' ), INT_MAX );
    return int( number );
}

unsigned long long Address( const gmThread* thread )
{
    return static_cast<unsigned long long>( reinterpret_cast<std::uintptr_t>( thread ) );
}

void cout_thread( std::ostream& out, gmThread* thread )
{
    out << thread->GetId() << " (" << int( thread->GetPriority() ) << ") : " << thread->GetDebugName();
    const gmFunctionObject* function = thread->GetFunctionObject();
    const char* source = nullptr;
    const char* filename = nullptr;
    if ( function != nullptr &&
         thread->GetMachine()->GetSourceCode( function->GetSourceId(), source, filename ) )
        out << " : " << ( filename != nullptr ? filename : "" );
    out << "\n";
}

void cout_gmVariable( std::ostream& out, const std::string& name, const gmVariable& value )
{
    char text[256];
    value.AsStringWithType( state.machine, text, sizeof( text ) );
    if ( gmTableObject* table = value.GetTableObjectSafe() )
    {
        out << name << " : " << text << "\n";
        cout_table( out, table );
    }
    else
        out << name << " = " << text << "\n";
}

// Values are printed with AsString and not opened, so a table that contains itself cannot cause
// endless recursion.
void cout_table( std::ostream& out, gmTableObject* table )
{
    out << "{\n";
    // GetNext carries the walk in position, so the loop must leave it alone; a null node ends the
    // walk.
    int position = -2;
    while ( const gmTableNode* node = table->GetNext( position ) )
    {
        char key[1024];
        char value[1024];
        gmTableKeyToVariable( node->m_key ).AsString( state.machine, key, sizeof( key ) );
        node->m_value.AsString( state.machine, value, sizeof( value ) );
        out << "    " << key << ":" << value << "\n";
    }
    out << "}\n";
}

// Without a debug thread LevelCount is 0, so the body, which reads thread, does not run on null. A
// level without a function prints empty braces.
void cout_callstack( std::ostream& out )
{
    const gmThread* thread = DebugThread();
    const int count = LevelCount();
    for ( int index = 0; index < count; ++index )
    {
        out << "CALLSTACK[" << index << "]\n{\n";
        const Level level = GetLevel( index );
        for ( int slot = 0; level.function != nullptr && slot < level.function->GetNumParamsLocals() &&
                            level.base + slot < thread->GetIntTop();
              ++slot )
        {
            const char* symbol = level.function->GetSymbol( slot );
            char text[1024];
            thread->GetBottom()[level.base + slot].AsStringWithType( state.machine, text, sizeof( text ) );
            out << "    " << ( symbol != nullptr ? symbol : "__unknown" ) << ":" << text << "\n";
        }
        out << "}\n";
    }
}

} // namespace gmConsole
