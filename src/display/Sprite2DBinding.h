#pragma once
// The script types "Sprite2D", "SpriteInfo" and "SpriteGroup". Z.NewSprite2D( info, mng ) makes
// a sprite of a sheet registered with a manager; Z.NewSpriteInfo() a sheet with every default;
// Z.NewSpriteGroup() an empty group that scripts can only change as a whole (native code fills
// it). Every argument is checked: a wrong type, a texture unit outside 0..4, a vector index
// outside 0..3 or a tile count below 1 logs an error and raises the script exception with
// nothing changed; SetParams sets its arguments in order and stops at the first wrong one. The
// vector4 library and the script types SpriteMng, Texture, VertexProgram and FragmentProgram
// are bound by others.

#include "display/Sprite2D.h"
#include "display/SpriteGroup.h"
#include "display/SpriteInfo.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<lumo2d::Sprite2D>::gmfNew( gmThread* thread );

namespace lumo2d
{
// Registers Sprite2D, SpriteInfo and SpriteGroup in that order, with their constructors in Z.
void RegisterSprite2D( gmMachine& machine );
// The SpriteInfo part of RegisterSprite2D.
void RegisterSpriteInfo( gmMachine& machine );
} // namespace lumo2d
