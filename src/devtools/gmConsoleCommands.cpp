// The console's command table and its commands.

#include "core/framework/DataPath.h"
#include "devtools/gmConsoleState.h"
#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/gmThread.h"
#include "script/support/ScriptHost.h"

#include <cctype>
#include <ostream>
#include <sstream>

namespace gmConsole
{

namespace
{

// Gives null when the top value isn't a table. The stack must not be empty, which Run sees to.
gmTableObject* TopTable()
{
    return state.variables.back().value.value().GetTableObjectSafe();
}

// Looks key up in the table on top of the variable stack (a leading digit makes it the int key of
// its leading number); when that gives null, the last local of that name in the frame that the
// top frame record returns to. False when the top value is not a table.
bool LookUp( const std::string& key, gmVariable& value )
{
    gmTableObject* table = TopTable();
    if ( table == nullptr )
        return false;
    // "12" asks for the int key 12 and "hp" for the string key "hp". A string key that begins with
    // a digit can't be reached this way.
    if ( std::isdigit( static_cast<unsigned char>( key[0] ) ) )
        value = table->Get( gmVariable( gmint( LeadingNumber( key ) ) ) );
    else
        value = table->Get( state.machine, key.c_str() );
    const gmStackFrame* frame = TopFrame();
    // The table comes first, so its member hides a local of the same name. The local is tried only
    // when the table gives null and a frame record is selected.
    if ( value.IsNull() && frame != nullptr )
        if ( const gmVariable* local = FindLocal( ReturnLevel( frame ), key, true ) )
            value = *local;
    // A name found in neither place still counts as looked up, with a null value.
    return true;
}

// Runs "Z.ConsoleSetVariable(<text>);" at once, leaving the value in the value slot.
void StoreInSlot( const std::string& text )
{
    // The text is compiled as a script expression, so "10" runs as Z.ConsoleSetVariable(10); and a
    // sum or a global name works as well.
    const std::string line = "Z.ConsoleSetVariable(" + text + ");";
    state.machine->ExecuteString( line.c_str(), nullptr, true );
}

void Show( std::ostream& out, const std::string& argument )
{
    // Fixed words are tested before names, so a table member called "threads" or "globals" is not
    // shown by its name here.
    if ( argument == "threads" )
    {
        // The callback has to be a plain function pointer, so the lambda captures nothing and
        // receives the stream through the context argument.
        state.machine->ForEachThread(
            []( gmThread* thread, void* stream )
            {
                cout_thread( *static_cast<std::ostream*>( stream ), thread );
                return true;
            },
            &out );
    }
    else if ( argument == "globals" )
        cout_table( out, state.machine->GetGlobals() );
    else if ( IsCallStackArgument( argument ) )
    {
        // Without a colon the whole call stack is printed. With one, the local named after it is
        // shown, or null when there is no such local.
        if ( argument.find( ':' ) == std::string::npos )
        {
            cout_callstack( out );
            return;
        }
        int level = 0;
        std::string name;
        get_callstack( argument, level, name );
        const gmVariable* local = search_to_callstack( level, name );
        cout_gmVariable( out, name, local != nullptr ? *local : gmVariable::s_null );
    }
    else if ( argument.empty() )
        cout_gmVariable( out, state.variables.back().name, state.variables.back().value.value() );
    else
    {
        gmVariable value;
        if ( LookUp( argument, value ) )
            cout_gmVariable( out, argument, value );
    }
}

void Thread( std::ostream& out, const std::string& argument )
{
    const std::size_t open = argument.find( '[' );
    // A missing "[" gives npos here too, so the single test below covers both brackets.
    const std::size_t close = open == std::string::npos ? open : argument.find( ']', open + 1 );
    if ( close == std::string::npos )
        return;
    // Only digits between the brackets count: "(int)[12]" selects thread 12.
    std::string digits;
    for ( std::size_t index = open + 1; index < close; ++index )
        if ( std::isdigit( static_cast<unsigned char>( argument[index] ) ) )
            digits += argument[index];
    const int id = LeadingNumber( digits );
    // Id 0 stands for no thread, which is also the result when the brackets hold no digits.
    if ( id == 0 )
        return;
    gmThread* thread = state.machine->GetThread( id );
    // An unknown id leaves the previous debug thread selected.
    if ( thread == nullptr )
    {
        out << "no thread " << id << "\n";
        return;
    }
    // The id is stored first because the call stack printed next is that of the debug thread.
    state.thread = id;
    cout_callstack( out );
    out << "now thread:" << thread->GetDebugName() << Address( thread ) << "\n";
}

void Push( std::ostream& out, const std::string& argument )
{
    if ( IsCallStackArgument( argument ) )
    {
        if ( argument.find( ':' ) == std::string::npos )
            return;
        int level = 0;
        std::string name;
        get_callstack( argument, level, name );
        const gmVariable* local = search_to_callstack( level, name );
        // A local that isn't found is still pushed, as null under the given name, so a later pop
        // has an entry to remove.
        state.variables.emplace_back( state.machine, local != nullptr ? *local : gmVariable::s_null, name );
        out << "push:" << name << "\n";
        return;
    }
    gmVariable value;
    if ( !LookUp( argument, value ) )
        return;
    out << "push:" << argument << "\n";
    state.variables.emplace_back( state.machine, value, argument );
    // The bottom entry isn't counted: the first push makes the size 2 and prints 1.
    out << "now_stack is" << state.variables.size() - 1 << "\n";
}

void Pop( std::ostream& out, const std::string& argument )
{
    // An empty argument reads as the terminating null character, which isn't a digit, so a bare
    // "#pop" removes one entry.
    const int count =
        std::isdigit( static_cast<unsigned char>( argument[0] ) ) ? LeadingNumber( argument ) : 1;
    // The bottom entry always stays, since other commands need a top value. With two entries above
    // it, "#pop 3" removes those two and prints 0.
    for ( int popped = 0; popped < count && state.variables.size() > 1; ++popped )
        state.variables.pop_back();
    out << "now stack size is " << state.variables.size() - 1 << "\n";
}

// A name inside the debug folder: no quotes, no "..", no backslash and no leading slash.
bool IsDebugFileName( const std::string& name )
{
    // The name is appended to the debug folder's path, so it must not lead out of that folder.
    // Subfolders such as "ai/test.gm" pass, while ".." is refused anywhere in the name, even in
    // "a..b".
    return !name.empty() && name[0] != '/' && name.find_first_of( "\"\\" ) == std::string::npos &&
           name.find( ".." ) == std::string::npos;
}

// Compiles and runs the file as system.Compile( path, false ) does.
void File( std::ostream& out, const std::string& argument )
{
    if ( !IsDebugFileName( argument ) )
    {
        out << "#file refuses the name \"" << argument << "\"\n";
        return;
    }
    const std::string path = std::string( framework::DataPathCommonPrefix() ) + "debug" + "/" + argument;
    // Lines run from the console leave debug mode on. The file is compiled with it off, and the
    // earlier setting is put back afterwards.
    const bool debug = state.machine->GetDebugMode();
    state.machine->SetDebugMode( false );
    gmCompile( state.machine, path.c_str(), false, false, nullptr );
    state.machine->SetDebugMode( debug );
}

void Up( std::ostream& out )
{
    const gmThread* thread = DebugThread();
    if ( thread == nullptr || thread->GetFrame() == nullptr )
    {
        out << "no thread to debug\n";
        return;
    }
    const gmStackFrame* top = TopFrame();
    // The first step selects the thread's current frame and each later one the record before it.
    // At the outermost record nothing is added and the same number is printed again.
    if ( top == nullptr )
        state.frames.push_back( thread->GetFrame() );
    else if ( top->m_prev != nullptr )
        state.frames.push_back( top->m_prev );
    out << "now callstack : " << int( state.frames.size() ) - 1 << "\n";
}

void Down( std::ostream& out )
{
    // The number printed is the count less one, so it is 0 with a single record left and -1 once
    // none is selected.
    if ( !state.frames.empty() )
        state.frames.pop_back();
    out << "now callstack : " << int( state.frames.size() ) - 1 << "\n";
}

void SetLocal( std::ostream& out, const std::string& argument )
{
    const std::size_t first = argument.find( ':' );
    const std::size_t last = argument.rfind( ':' );
    // Two colons are needed; both searches give the same result when there is one colon or none.
    if ( first == last )
    {
        out << "#set command parsing error\n";
        return;
    }
    // "CALLSTACK[1]:hp:25" gives the name "hp" and the text "25". The last colon starts the value,
    // so the value itself can't contain one.
    const std::string name = argument.substr( first + 1, last - first - 1 );
    const std::string text = argument.substr( last + 1 );
    out << text << "\n";
    // Script runs here, before the local is looked up, so no pointer into a thread's stack is held
    // across the run. The slot is overwritten even if the level or the local turns out to be
    // missing.
    StoreInSlot( text );
    int number = 0;
    std::string ignored;
    // Only the level number is wanted from this call; the name was already cut out above.
    get_callstack( argument, number, ignored );
    const Level level = GetLevel( number );
    if ( level.function == nullptr )
    {
        out << "no function at this level\n";
        return;
    }
    gmVariable* local = FindLocal( level, name );
    if ( local == nullptr )
    {
        out << "variable not found...\n";
        return;
    }
    out << "set:" << name << "\n";
    *local = state.slot.value();
    // The value is written straight into the stack, past the machine's own setters, so a
    // collection in progress has to be told about the new reference.
    if ( local->IsReference() )
        state.machine->GetGC()->WriteBarrier( local->GetReference() );
}

void Set( std::ostream& out, const std::string& argument )
{
    const std::size_t colon = argument.find( ':' );
    if ( colon == std::string::npos )
        return;
    // The call stack form also contains a colon, so it must be recognised before the plain
    // label:value form.
    if ( IsCallStackArgument( argument ) )
    {
        SetLocal( out, argument );
        return;
    }
    gmTableObject* table = TopTable();
    if ( table == nullptr )
    {
        out << "don't have scope\n";
        return;
    }
    // The first colon splits here, so the value may contain more of them: "hp:10" stores 10 under
    // "hp". The variable stack keeps the table rooted while the expression runs.
    StoreInSlot( argument.substr( colon + 1 ) );
    table->Set( state.machine, argument.substr( 0, colon ).c_str(), state.slot.value() );
}

} // namespace

// The callbacks capture the stream by reference, so it must outlive the parser. "go" and "restart"
// have no callback because Run acts on the word that Parse returns.
CommandParser::CommandParser( std::ostream& out ) : m_out( out )
{
    using Argument = const std::string&;
    m_entries = {
        { "go", "#go \ndebugging is end,and continue this program.\n", "g", nullptr },
        { "show",
          "#show @param1 \n@param1 ------------<threads> <locals> <globals> <CALLSTACK[N]:value> \nif you "
          "input "
          "param is null then show table stack top \n",
          "s", [&out]( Argument argument ) { Show( out, argument ); } },
        { "thread", "#thread @param1 \n@param1 ------------< (int)[N] > \nSet current thread for debugging",
          "th", [&out]( Argument argument ) { Thread( out, argument ); } },
        { "push",
          "#push @param1 \n@param1 ------------<table key> <variable name> <CALLSTACK[N]:value> \npush "
          "script "
          "variable to stack\n",
          "ph", [&out]( Argument argument ) { Push( out, argument ); } },
        { "pop", "#pop @param1\n@param1 ------------<count>\npop script variable to stack\n", "pp",
          [&out]( Argument argument ) { Pop( out, argument ); } },
        { "restart", "#restart \nrestart this application \n", "r", nullptr },
        { "file",
          "#file @param1 \n@param1 ------------<file name> \nload and excute script source file for "
          "debugging "
          "\n\"data-common/debug/<file name>\" \n",
          "f", [&out]( Argument argument ) { File( out, argument ); } },
        { "up", "#up \npush a stackframe top(perhaps remove this command)\n", "u",
          [&out]( Argument ) { Up( out ); } },
        { "down", "#down \npop a stackframe top(perhaps remove this command)\n", "d",
          [&out]( Argument ) { Down( out ); } },
        { "set", "#set label:value \nvalue supported int,float,string types \n", "st",
          [&out]( Argument argument ) { Set( out, argument ); } },
        { "quit", "#quit \nquit this application \n", "q", nullptr },
    };
}

std::string CommandParser::Parse( const std::string& text )
{
    std::istringstream words( text );
    std::string word;
    std::string argument;
    // Only two words are read: "set hp:25" gives "set" and "hp:25". An argument therefore can't
    // contain blanks, and whatever follows the second word is ignored.
    words >> word >> argument;
    if ( word != "help" )
    {
        // The first entry whose long or short name matches is used. An unknown word runs nothing
        // and leaves just the blank line printed at the end.
        for ( const EntryType& entry : m_entries )
            if ( entry.name == word || entry.shortName == word )
            {
                if ( entry.callback )
                    entry.callback( argument );
                break;
            }
    }
    else if ( argument.empty() )
    {
        // The list shows the first line of each help text, such as "#pop @param1", so every help
        // text needs a newline after its usage line.
        for ( const EntryType& entry : m_entries )
            m_out << entry.help.substr( 0, entry.help.find( '\n' ) ) << "\n";
    }
    else
    {
        // Details are found by the long name only: "help pop" prints them, "help pp" doesn't.
        for ( const EntryType& entry : m_entries )
            if ( entry.name == argument )
                m_out << "****************Detail***************\n" << entry.help;
    }
    m_out << "\n";
    return word;
}

} // namespace gmConsole
