#pragma once
// Render-state functions of the script table Z: capabilities, blending (also the bitmap text
// renderer's), depth, colour mask, the default shader and the shared quad's colour. They change
// the render layer's one current state and restore nothing. Main thread only.

class gmMachine;

namespace lumo2d
{
// ResetStates to Color.
void RegisterDisplayStateFunctions( gmMachine& machine );
} // namespace lumo2d
