#pragma once
// The display library's functions in the script table Z. They act on the render layer's one
// current state (the wrapper zon::GlWrap::_context) and the render window, and restore nothing:
// clear values and clears, and the back buffer of the render window. Main thread only.

class gmMachine;

namespace lumo2d
{
void RegisterDisplayFunc( gmMachine& machine );
} // namespace lumo2d
