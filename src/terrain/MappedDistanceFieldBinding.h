#pragma once
// The script type "MappedDistanceField" over fluidtest::MappedDistanceField. Z.NewMappedDistanceField(
// kind 0 (8-bit cells) or 1 (float cells), pos, size, withUserData, scale, vram ) makes a field
// generated from offscreen renders, with about scale world units per cell, cleared to -100; another
// kind gives null. A scale below 0.5 or NaN, a size rounding to no cell on an axis, or a target the
// device cannot make are script errors. Points are vector3 or vector4 (x and y used), numbers
// int or float; results are vectors with z 0. Load answers 1, or 0 leaving the field unchanged
// when the stream is short or damaged. The vector4 library and the video-memory manager and
// binary stream types must be bound.

#include "script/support/StrongWrapper.h"
#include "terrain/MappedDistanceField.h"

template <> int StrongWrapper<fluidtest::MappedDistanceField>::gmfNew( gmThread* thread );

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<fluidtest::MappedDistanceField>::s_name;
template <> gmFunctionEntry StrongWrapper<fluidtest::MappedDistanceField>::s_type_functions[];
template <> int StrongWrapper<fluidtest::MappedDistanceField>::s_num_functions;
