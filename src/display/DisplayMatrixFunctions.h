#pragma once
// The matrix functions of the script table Z: the choice of the current stack, pushes and pops,
// translation, rotation and scale of its top, and a pixel-unit screen space. Pushes onto a full
// stack and pops of a stack's last entry fail the call with a message and change nothing.
// Main thread only.

class gmMachine;

namespace lumo2d
{
// UseModelView to PopScreenSpace.
void RegisterDisplayMatrixFunctions( gmMachine& machine );
} // namespace lumo2d
