#pragma once
// The script type "SpriteGroup" of grouped sprites: Z.NewSpriteGroup() makes an empty group;
// Add( sprite ) and Clean() fill and empty it, and SetColor( vector4 ), SetRGB( vector3 ),
// SetAlpha( number ), SetAngle( number ) and SetFrame( int ) change every sprite of it. SetRGB
// keeps the first sprite's alpha and SetAlpha its r, g and b, for every sprite. A wrong `this`
// or argument logs an error and raises the script exception, changing nothing. Registered after
// the sprite types, it replaces their Z.NewSpriteGroup; the two types keep separate ids. Main
// thread only.

#include "display/GroupedSprite.h"
#include "script/support/StrongWrapper.h"

namespace lumo2d
{
// Registers the type, its methods and its constructor in the table Z.
void RegisterSpriteGroup( gmMachine& machine );
} // namespace lumo2d
