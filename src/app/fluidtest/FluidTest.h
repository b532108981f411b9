#pragma once
// The liquid module's script registration.

class gmMachine;

namespace fluidtest
{

// Registers, in order, the script types DistanceFieldMng, MappedDistanceField and
// DistanceFieldWalker, then the material-table functions (Z.SetTFPDatabase ..
// Z.SetTFPMiscParam) and Z.LayeredWallsSetColor. Once per machine, before any script runs;
// the vector4 library and the texture, video-memory manager and binary stream types must be
// bound.
void InitFluidTest( gmMachine& machine );

} // namespace fluidtest
