#pragma once
// Z.NewDrawableObject( info, mng ): a new drawable of the kind info describes, registered with
// the sprite manager mng and returned as a script object of its own type; a sprite sheet makes
// a sprite, a font a text, a mesh info a mesh. The manager is checked first: anything else logs
// an error and raises the script exception. An info of no known kind makes nothing and returns
// null without a report. Main thread only.

class gmMachine;

namespace lumo2d
{
// Registers Z.NewDrawableObject.
void RegisterNewDrawableObject( gmMachine& machine );
} // namespace lumo2d
