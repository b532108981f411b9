#pragma once
// The script types "LinearSplineV3" and "CatmullSplineV3", constructed by
// Z.NewLinearSplineV3 / Z.NewCatmullSplineV3( [array of points | reserve count] ): with an
// array one node per element (see CurvePoint) and init; with an int, room for that many nodes
// (held within 0 .. kSplineMaxReserve). Both have the same 18 methods. Times, lengths and flags
// read as int or float, vectors as vector3 or vector4, the colour as a vector4; node indices of
// GetNodePos, GetNodeDir and GetNodeLength must name a node, those of InsertNode and RemoveNode
// are clamped to the node array. Main thread only.

#include "host/curves/gm_spline.h"
#include "script/support/StrongWrapper.h"

namespace nimbus_misc
{

// Largest node count the constructor reserves room for.
constexpr int kSplineMaxReserve = 65536;

// Registers both types and their constructors. Needs the array and vector4 libraries bound first.
void RegisterSpline( gmMachine& machine );

} // namespace nimbus_misc
