#pragma once
// Immediate debug drawing of the script table Z in the current matrices and render state: a
// plain quad through whatever program is bound, the developer shapes (quads, arrows, disks,
// circles, crosses, lines, coordinate axes) and a texture preview. Main thread only.

class gmMachine;

namespace lumo2d
{
// DrawQuadBase to ShowTexture.
void RegisterDisplayDebugFunctions( gmMachine& machine );
} // namespace lumo2d
