#pragma once
// The script type "SpriteMng": Z.NewSpriteMng( parent ) makes a manager drawn by parent, and
// Z.NewSpriteMng() (or a call with two or more arguments) a top-level one. Scripts nest managers,
// set their priority, sort direction, automatic depth, scissor rectangle and camera, and draw one
// pass per Draw call. Every argument is checked: a wrong type, a pass outside 0..1, or a parent
// that would make a manager its own ancestor logs an error and raises the script exception,
// changing nothing. Main thread only.

#include "display/SpriteMng.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<lumo2d::SpriteMng>::gmfNew( gmThread* thread );

namespace lumo2d
{
// Registers the type, its methods and its constructor in the table Z.
void RegisterSpriteMng( gmMachine& machine );
} // namespace lumo2d
