#pragma once
// Clear values, clears, viewport and scissor in the script table Z, on the render layer's one
// current state. Main thread only.

class gmMachine;

namespace lumo2d
{
// ClearColor to Scissor.
void RegisterDisplayViewFunctions( gmMachine& machine );
} // namespace lumo2d
