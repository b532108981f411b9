// The vector4 library: the global constructor "vector4", the vector4 type with its 35 methods,
// and the vector4 form of the int and float "Rotate2d", which replaces the vector3 one.
#pragma once

class gmMachine;

void gmBindVector4Lib( gmMachine* machine );
