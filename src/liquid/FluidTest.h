#pragma once
// The liquid module's script registration and shutdown.

class gmMachine;

namespace fluidtest
{

// Registers, in order, the script types TrivialFluidManager, TrivialObject,
// TrivialSimpleBodyGroup, DistanceFieldMng, FluidDrawer, RockDrawer, RockDecoDrawer, StreamDrawer,
// VaporDrawer, MappedDistanceField and DistanceFieldWalker, then in Z the material-table functions (SetTFPDatabase .. SetTFPMiscParam),
// LayeredWallsSetColor, ResetUniqueIdCounter and DumpWeakHandledObjects. Once per machine, before any script
// runs; the vector4 library and the texture, video-memory manager, polygon and binary stream types must be
// bound.
void InitFluidTest( gmMachine& machine );

// After the script machine is gone: releases what the liquid's classes share between instances.
void ShutdownFluidTest();

} // namespace fluidtest
