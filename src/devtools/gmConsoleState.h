#pragma once
// The console's one state record and the pieces its commands are built from: the output
// formats, the call-stack levels of the debug thread and the command table. Main thread only.

#include "devtools/ScriptRoot.h"
#include "devtools/gmConsole.h"

#include <deque>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class gmFunctionObject;
class gmTableObject;
struct gmStackFrame;

namespace gmConsole
{

// An entry of the variable stack: a rooted value and the name it is shown under.
struct DebugVariable
{
    DebugVariable( gmMachine* machine, const gmVariable& value_, std::string name_ );
    // Makes the value the script string text.
    void setString( const char* text );

    ScriptRoot value;
    std::string name;
};

struct gmConsoleState
{
    gmMachine* machine = nullptr;
    int thread = 0; // id of the debug thread, 0 for none
    framework::BaseApp* application = nullptr;
    std::deque<const gmStackFrame*> frames; // frame records of the debug thread, top at the back
    std::deque<DebugVariable> variables;    // bottom: the globals table named "global"
    ScriptRoot slot;                        // written by ConsoleSetVariable
    bool running = false;
    bool ppu = false;
};

extern gmConsoleState& state;

// The debug thread, or null when there is none or it has ended.
gmThread* DebugThread();
// The top of the frame stack, or null when it is empty. A record that is no longer in the debug
// thread's chain of frames empties the stack.
const gmStackFrame* TopFrame();

// A call-stack level of the debug thread: level 0 is the innermost call; level n > 0 is the
// frame the (n-1)-th newest record returns to, the deepest level standing for any beyond it.
struct Level
{
    int base = 0;                               // first local slot
    const gmFunctionObject* function = nullptr; // null when the slot below the base holds none
};
// The number of levels (one per frame record; 0 without a debug thread).
int LevelCount();
Level GetLevel( int level );
// The level of the frame whose call a frame record returns to.
Level ReturnLevel( const gmStackFrame* frame );
// The slot of the level's first local named name (the last one when last is set), or null.
gmVariable* FindLocal( const Level& level, const std::string& name, bool last = false );

// "CALLSTACK[N]:name" and "c..." arguments.
bool IsCallStackArgument( const std::string& argument );
// The level and the alphanumeric characters of the name; level 0 and no name without "[".
void get_callstack( const std::string& argument, int& level, std::string& name );
// The value of the level's first local named name, or null.
const gmVariable* search_to_callstack( int level, const std::string& name );

// The leading decimal number of text (saturated), 0 when it begins with no digit.
int LeadingNumber( const std::string& text );
// The address of the thread as a decimal number (0 for none).
unsigned long long Address( const gmThread* thread );

// Output formats.
void cout_thread( std::ostream& out, gmThread* thread );
void cout_gmVariable( std::ostream& out, const std::string& name, const gmVariable& value );
void cout_table( std::ostream& out, gmTableObject* table );
void cout_callstack( std::ostream& out );

// The command table: each entry's callback takes the argument word.
class CommandParser
{
public:
    struct EntryType
    {
        std::string name;
        std::string help;
        std::string shortName;
        std::function<void( const std::string& )> callback; // empty: skipped
    };

    explicit CommandParser( std::ostream& out );
    // Runs the command in text (command word, then argument) or prints help; the command word.
    std::string Parse( const std::string& text );

private:
    std::ostream& m_out;
    std::vector<EntryType> m_entries;
};

} // namespace gmConsole
