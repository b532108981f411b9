#pragma once
// The developer GUI's script interface: the types "LayoutColorSet", "DataArray" and "Layout"
// with their constructors Z.NewLayoutColorSet, Z.NewDataArray and Z.NewLayout, Z.NewChildLayout
// and the SIMGUI* functions of the table Z. Widget and cursor functions act on the innermost
// open layout; called while none is open they log "<name>: no open layout" and raise the script
// exception. Main thread only.

class gmMachine;

// Registers everything above and makes machine SIMGUI::g_PMachine, the machine that layouts run
// their callbacks on. The vector4 library must be bound on the machine, and the texture type
// registered, before it.
void gm_simgui_init( gmMachine& machine );
