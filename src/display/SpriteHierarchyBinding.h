#pragma once
// The script type "SpriteHierarchy": each object holds one strong count on one node of a sprite
// hierarchy. Z.NewSpriteHierarchy( [drawable] ) makes a root; the methods set and read the
// node's local values, find, add and remove nodes, update the tree from the node and release
// its drawables. A wrong argument logs an error and raises the script exception, changing
// nothing; adding a node under itself or its own subtree is refused the same way.

#include "display/SpriteHierarchy.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<lumo2d::SpriteHierarchy>::gmfNew( gmThread* thread );
// Defined with the method table in the binding's source.
template <> const char* StrongWrapper<lumo2d::SpriteHierarchy>::s_name;
template <> gmFunctionEntry StrongWrapper<lumo2d::SpriteHierarchy>::s_type_functions[];
template <> int StrongWrapper<lumo2d::SpriteHierarchy>::s_num_functions;

namespace lumo2d
{
void RegisterSpriteHierarchy( gmMachine& machine );
} // namespace lumo2d
