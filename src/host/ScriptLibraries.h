#pragma once
// The engine's script libraries on top of the standard ones. Main thread only.

class gmMachine;

// system.Compile and system.CompileAsFunction, the engine's script types with the binary
// streams, and the constant globals.
void gmInitLibsCustom( gmMachine* machine );
