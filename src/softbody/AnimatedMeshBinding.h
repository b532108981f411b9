#pragma once
// The script type "AnimatedMesh": Z.NewAnimatedMesh() makes a mesh that scripts pair with
// SpriteHierarchy joints and an AnimSkeleton, then Update each frame and draw its vertex buffer.
// Every argument is checked: joint indices lie in 0 .. 63, GetVertexPos outside the vertices
// gives (0, 0, 0), and SetSkeleton on a skeleton without a vertex buffer raises a script error.

#include "script/support/StrongWrapper.h"
#include "softbody/AnimatedMesh.h"

class gmMachine;

namespace tidewell
{
// Registers the script types "AnimSkeleton" and "AnimatedMesh", in that order, with their
// constructors in the table Z. The vector4 library must be bound on the machine.
void InitAnimatedMesh( gmMachine& machine );
} // namespace tidewell
