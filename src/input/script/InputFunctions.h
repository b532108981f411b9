#pragma once
// The raw input functions of the script table Z: Mouse and MouseAnyPressed read the framework
// mouse, Keyboard and KeyboardAnyPressed the framework keyboard (never fed on this platform, so
// they report no key), and SResponse is the stick response curve. Main thread only.

class gmMachine;

namespace nimbus_input
{

// Registers Mouse, MouseAnyPressed, Keyboard, KeyboardAnyPressed and SResponse into Z, in that
// order.
void Init( gmMachine& machine );

} // namespace nimbus_input
