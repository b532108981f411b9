// The script machine's side of the script debugger: the yield flag the interpreter sets and the
// line hook a debugger stores in the machine's first hook word. The machine never calls the hook.
#pragma once

class gmThread;

namespace gm_debug
{
// Set whenever a native function returns a code other than GM_OK; the debugger clears it.
extern bool s_yield_call;
} // namespace gm_debug

// A line hook: true when the thread is to stop at the line it reached.
typedef bool ( *gmLineHook )( gmThread* thread );
