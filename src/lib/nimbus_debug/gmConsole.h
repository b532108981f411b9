#pragma once
// The script side of the developer console: the listing of the machine's script threads on
// standard output and the console's value slot. The slot is written by scripts and read by
// nothing in this program; it is a plain copy of the value and does not keep an object alive.

#include "gm/gmVariable.h"

class gmThread;

namespace gmConsole
{

// The value last stored by gmfSetConsoleStack (null before).
const gmVariable& GetValueSlot();

} // namespace gmConsole

// Writes one line per script thread to standard output: id, priority, debug name and, when the
// machine keeps the source of the thread's current function, that source's file name. No result.
int gmfCoutThreads( gmThread* thread );
// Stores argument 0 in the console's value slot. No result.
int gmfSetConsoleStack( gmThread* thread );
