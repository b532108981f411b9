// The vector3 library: the global constructor "vector3", the methods of the inline vector3 type
// (type 3) and the "Rotate2d" method of ints and floats. Methods never change `this`; each pushes
// a new value (vector3 results travel inline, so only v4 and v4_1 allocate).
#pragma once

class gmMachine;

// Registers "vector3", the int and float "Rotate2d" and the 49 methods of type 3. Every machine
// calls it when constructed or reset, after the machine library.
void gmVectorLib( gmMachine* machine );
