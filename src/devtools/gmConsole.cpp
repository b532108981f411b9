/*
 * Runs the console loop and holds its state, which is shared with the commands through one global
 * object. Run picks the debug thread, makes sure the variable stack has a bottom entry, then reads
 * lines and sends each to the command parser or to the machine as script. Tab completion draws on
 * the table on top of that stack. On leaving, the frame records are dropped, but the variable
 * stack and the value slot stay for the next run.
 */
#include "devtools/gmConsole.h"

#include "devtools/gmConsoleState.h"
#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/gmThread.h"

#include <iostream>
#include <sstream>

namespace gmConsole
{

gmConsoleState& state = *new gmConsoleState; // outlives every machine's roots

DebugVariable::DebugVariable( gmMachine* machine, const gmVariable& value_, std::string name_ )
    : name( std::move( name_ ) )
{
    value.set( machine, value_ );
}

void DebugVariable::setString( const char* text )
{
    gmVariable string;
    // The new string has no other root yet, so it is handed to the holder at once.
    string.SetString( state.machine, text );
    value.set( state.machine, string );
}

bool GetFlg()
{
    return state.running;
}

void SetFlg( bool running )
{
    state.running = running;
}

void SetPPUFlg( bool flag )
{
    state.ppu = flag;
}

const gmVariable& GetValueSlot()
{
    return state.slot.value();
}

void Clear()
{
    state.variables.clear();
    state.frames.clear();
    state.slot.reset();
}

namespace
{

const int kTab = '\t';
const int kBackspace = 8;

std::string Word( std::istringstream& words )
{
    // When no word is left the result is empty, which completion treats as a prefix of every key.
    std::string word;
    words >> word;
    return word;
}

// The line becomes its first word, a blank and its second word completed from the keys of the
// table on top of the variable stack.
void Complete( std::string& line, std::ostream& out )
{
    std::istringstream words( line );
    const std::string first = Word( words );
    const std::string second = Word( words );
    std::string completion = second;
    const gmTableObject* table = state.variables.back().value.value().GetTableObjectSafe();
    if ( table != nullptr && table->Count() > 0 )
    {
        std::vector<std::string> matches;
        int position = -2;
        while ( const gmTableNode* node = table->GetNext( position ) )
        {
            char text[1024];
            const std::string key =
                gmTableKeyToVariable( node->m_key ).AsString( state.machine, text, sizeof( text ) );
            if ( key.compare( 0, second.size(), second ) == 0 )
                matches.push_back( key );
        }
        // With the keys "player" and "planet", "#show play" becomes "#show player " with a
        // trailing blank, while "#show pl" lists both keys and leaves the line as typed.
        if ( matches.size() == 1 )
            completion = matches[0] + " ";
        else
            for ( const std::string& match : matches )
                out << "\n" << match;
    }
    line = first + " " + completion;
    out << "\ngm>" << line;
}

// Reads one line, newline included, completing at Tab and deleting at backspace; false at the
// end of the input.
bool ReadLine( std::istream& in, std::ostream& out, std::string& line )
{
    line.clear();
    out << "gm>" << std::flush;
    for ( ;; )
    {
        const int character = in.get();
        // A line cut off by the end of the input is dropped, not run.
        if ( character == std::char_traits<char>::eof() )
            return false;
        if ( character == kTab )
            Complete( line, out );
        else if ( character == kBackspace )
        {
            if ( !line.empty() )
                line.pop_back();
        }
        else
        {
            // The newline stays in the line, so a line that was read is never empty and Run can
            // look at its first character without a length check.
            line += char( character );
            if ( character == '\n' )
                return true;
        }
        out << std::flush;
    }
}

void RunScriptLine( gmMachine* machine, std::string line, std::ostream& out )
{
    // The log is emptied first, so an entry found after the run comes from this line. Debug mode
    // stays on afterwards.
    machine->GetLog().Reset();
    machine->SetDebugMode( true );
    machine->ExecuteString( line.c_str(), nullptr, true );
    line += char( kBackspace );
    bool first = true;
    if ( machine->GetLog().GetEntry( first ) != nullptr )
        out << "(excution failed :" << line << ")\n";
    else
        out << "(excution done...)\n";
}

bool EndsConsole( const std::string& word )
{
    // Parse returns the word as typed, so the long and short spellings are both tested.
    return word == "go" || word == "g" || word == "restart" || word == "r";
}

} // namespace

void Run( gmMachine* machine, framework::BaseApp* application, bool useCurrentThread )
{
    Run( machine, application, useCurrentThread, std::cin, std::cout );
}

void Run( gmMachine* machine, framework::BaseApp* application, bool useCurrentThread, std::istream& in,
          std::ostream& out )
{
    // A script line run from the console may itself try to open the console; the flag makes that
    // inner call return.
    if ( state.running )
        return;
    state.running = true;
    if ( state.machine != machine )
        state.variables.clear(); // values of another machine
    state.machine = machine;
    // A null application keeps the one from an earlier run.
    if ( application != nullptr )
        state.application = application;
    gmThread* thread = useCurrentThread ? machine->GetCurrentThread() : machine->GetLastExceptionThread();
    // The thread is remembered by id, with 0 for none, since it may end while the console is open.
    state.thread = thread != nullptr ? thread->GetId() : 0;
    out << "now thread addr is " << Address( thread ) << "\n";

    CommandParser parser( out );
    // Browsing of frame records starts at the frame the thread stopped in.
    if ( thread != nullptr && thread->GetFrame() != nullptr )
        state.frames.push_back( thread->GetFrame() );
    // The commands and completion read the top of this stack without checking for an empty one, so
    // it must hold at least one entry before the first line is read.
    if ( state.variables.empty() )
        state.variables.emplace_back( machine, gmVariable( machine->GetGlobals() ), "global" );

    std::string line;
    while ( ReadLine( in, out, line ) )
    {
        out << "\n";
        if ( line[0] == '#' )
        {
            // The "#" is cut off, and the trailing newline does no harm because the parser splits
            // at white space.
            if ( EndsConsole( parser.Parse( line.substr( 1 ) ) ) )
                break;
        }
        else if ( line.compare( 0, 4, "help" ) == 0 )
            out << "type #help for help.\n";
        else
            RunScriptLine( machine, line, out );
    }
    out << std::flush;

    gmThread* errored = machine->GetLastExceptionThread();
    // A thread that is still executing must not be killed beneath its own call.
    if ( errored != nullptr && !errored->IsExecuting() )
        machine->Sys_SwitchState( errored, gmThread::KILLED ); // also clears the machine's record
    // These are raw pointers into a thread's frames and don't stay valid once scripts run on.
    state.frames.clear();
    machine->GetLog().Reset();
    state.running = false;
}

} // namespace gmConsole

int gmfCoutThreads( gmThread* thread )
{
    thread->GetMachine()->ForEachThread(
        []( gmThread* each, void* )
        {
            gmConsole::cout_thread( std::cout, each );
            return true;
        },
        nullptr );
    std::cout << std::flush;
    return GM_OK;
}

int gmfSetConsoleStack( gmThread* thread )
{
    // The console's set command runs a script line to fill this slot and then reads the value from
    // it.
    gmConsole::state.slot.set( thread->GetMachine(), thread->Param( 0 ) );
    return GM_OK;
}
