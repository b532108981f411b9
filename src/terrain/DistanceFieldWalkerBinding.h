#pragma once
// The script type "DistanceFieldWalker" over fluidtest::DistanceFieldWalker. Z.NewDistanceFieldWalker(
// field ) makes a walker on a MappedDistanceField object (keeping it alive);
// PickNextBestDirToValue( pos, dir, step, target, maxAngle, angleStep ) answers the chosen
// direction as a vector with z 0. Vectors are vector3 or vector4, numbers int or float. The
// vector4 library and the field type must be bound.

#include "script/support/StrongWrapper.h"
#include "terrain/DistanceFieldWalker.h"

template <> int StrongWrapper<fluidtest::DistanceFieldWalker>::gmfNew( gmThread* thread );

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<fluidtest::DistanceFieldWalker>::s_name;
template <> gmFunctionEntry StrongWrapper<fluidtest::DistanceFieldWalker>::s_type_functions[];
template <> int StrongWrapper<fluidtest::DistanceFieldWalker>::s_num_functions;
