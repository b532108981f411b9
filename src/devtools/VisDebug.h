#pragma once
// The VisDebug script functions of the table Z: fifteen functions that do nothing here, one of
// which (VisDebugGetChannelsMask) answers int 0.

class gmMachine;

namespace debug_gui
{

void gm_visdebug_init( gmMachine& machine );

} // namespace debug_gui
