#pragma once
// A text debugger for the script machine: reads lines after the prompt "gm>", runs those that
// begin with "#" as debugger commands and every other line as script code. The commands show
// threads, globals, tables, call stacks and locals of the debug thread, keep a stack of values
// to browse into, walk the thread's frame records and assign variables. Values the console keeps
// (its variable stack and its value slot) are collector roots. Main thread only.

#include "script/gmVariable.h"

#include <iosfwd>

class gmMachine;
class gmThread;

namespace framework
{
class BaseApp;
}

namespace gmConsole
{

// Runs the console on standard input and output until "#go" or "#restart", or the end of the
// input. The debug thread is the machine's executing thread when useCurrentThread is set, else
// the thread that last raised a script error. Returns at once when a console is running.
void Run( gmMachine* machine, framework::BaseApp* application, bool useCurrentThread );
// The same over the given streams.
void Run( gmMachine* machine, framework::BaseApp* application, bool useCurrentThread, std::istream& in,
          std::ostream& out );

// The running flag: set while Run runs.
bool GetFlg();
void SetFlg( bool running );
// Stores a flag that nothing reads.
void SetPPUFlg( bool flag );

// The value last stored by gmfSetConsoleStack (null before).
const gmVariable& GetValueSlot();
// Lets go of the variable stack and the value slot; for a machine about to be destroyed.
void Clear();

} // namespace gmConsole

// Writes one line per script thread to standard output: id, priority, debug name and, when the
// machine keeps the source of the thread's current function, that source's file name. No result.
int gmfCoutThreads( gmThread* thread );
// Stores argument 0 (null when there is none) in the console's value slot. No result.
int gmfSetConsoleStack( gmThread* thread );
