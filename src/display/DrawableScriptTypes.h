#pragma once
// Script values of the drawable script types (Sprite2D, SpriteMng, TouchRect, ...): the drawable
// a script object holds, and a drawable handed back to scripts as an object of its own type.
// A type counts once its script type is registered. Main thread only.

#include "core/support/StrongHandle.h"
#include "script/gmVariable.h"

class gmMachine;

namespace lumo2d
{

class DrawableObject;

// The drawable that value holds when it is an object of a type a hierarchy node carries from
// scripts (Sprite2D, VaFont, BufferedVertex); null for any other value and for a zeroed object.
DrawableObject* ScriptDrawable( const gmVariable& value );

// A new script object of the drawable's own script type holding one more strong count; null
// for a null drawable or one whose type is not a registered drawable script type.
gmVariable gmVar_drawable( gmMachine* machine, const common::StrongHandle<DrawableObject>& drawable );

} // namespace lumo2d
