// The standard library set a host gives its machines, on top of the machine and vector3
// libraries every machine registers itself.
#pragma once

class gmMachine;

// Binds, in order, the system, vector4, math, string and array libraries.
void gmBindStandardLibraries( gmMachine* machine );
