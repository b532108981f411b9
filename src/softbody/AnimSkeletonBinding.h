#pragma once
// The script type "AnimSkeleton": Z.NewAnimSkeleton() makes an empty skeleton that scripts give a
// vertex array and joints and then bind with Create. Every argument is checked: joint indices lie
// in 0 .. 63 (records past the joint count read and write as they stand), vertex indices below
// the vertex count; Create and Scale on a skeleton without a vertex buffer, and Create on more
// vertices than a skeleton can bind, raise a script error. InitAnimatedMesh registers it.

#include "script/support/StrongWrapper.h"
#include "softbody/AnimSkeleton.h"

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<tidewell::AnimSkeleton>::s_name;
template <> gmFunctionEntry StrongWrapper<tidewell::AnimSkeleton>::s_type_functions[];
template <> int StrongWrapper<tidewell::AnimSkeleton>::s_num_functions;
