#pragma once
// Script functions evaluating Catmull-Rom curves through script tables and arrays:
// Z.CatmullRom( points table, t ) and Z.CatmullRomArray( points array, t, loop = 0,
// normalised = 1, length mode = 0 ). Numbers and flags read as int or float (NaN as 0); the
// points must be a table or a script array, else the call is a script error. A table gives its
// first kCatmullRomMaxPoints values in iteration order; the rest are ignored. Main thread only.

class gmMachine;
class gmThread;

// Points Z.CatmullRom takes from its table at most.
constexpr int kCatmullRomMaxPoints = 24;

int gmfCatmullRom( gmThread* thread );
int gmfCatmullRomArray( gmThread* thread );

// Registers the two functions in Z, then the spline types. Needs the array and vector4
// libraries bound first.
void RegisterCurvesGm( gmMachine& machine );
