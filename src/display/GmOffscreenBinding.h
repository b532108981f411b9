#pragma once
// The script type "Offscreen" over lumo2d::GmOffscreen and the function Z.PreviewTexture.
// Z.NewOffscreen( name, width, height, zmode, vram [, flag] ) makes a target (zmode 1 or 2 adds
// a depth buffer); its methods are GetWidth, GetHeight, GetTexture, Begin, End, SetZCull( three
// depth-test names ) and Resize( width, height ). Z.PreviewTexture( texture [, x, y [, width,
// height]] ) draws a texture at half the given position and size. A wrong argument, a side
// below 1, a size the device cannot make or a full matrix or enable stack logs an error and
// raises the script exception with nothing changed.

#include "display/GmOffscreen.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<lumo2d::GmOffscreen>::gmfNew( gmThread* thread );

namespace lumo2d
{
// Registers Z.PreviewTexture, then the type with its constructor. The types "Texture" and
// "VramManager" are registered by their own functions.
void RegisterOffscreen( gmMachine& machine );
} // namespace lumo2d
