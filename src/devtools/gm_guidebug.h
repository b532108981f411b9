#pragma once
// The script functions that open the developer GUI's debugger windows.

class gmMachine;

namespace gm_debug
{

// Registers Z.NewThreadWatchWindow and Z.NewInspectorWindow.
void gm_guidebug_init( gmMachine& machine );

} // namespace gm_debug
