#pragma once
// The script types "FontInfo" and "VaFont". Z.NewFontInfo( name ) loads a sprite font;
// Z.NewVaFont( info, mng ) makes a text of a font registered with a manager. Text arguments are
// WStrings or narrow strings (widened). Every argument is checked: a wrong type, a texture unit
// outside 0..4 or a vector index outside 0..3 logs an error and raises the script exception
// with nothing changed. A text colour given as a vector3 is opaque. The vector4, array and
// WString libraries and the script types SpriteMng, Texture, VertexProgram and FragmentProgram
// are bound by others.

#include "display/FontInfo.h"
#include "display/VaFont.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<lumo2d::FontInfo>::gmfNew( gmThread* thread );
template <> int StrongWrapper<lumo2d::VaFont>::gmfNew( gmThread* thread );

namespace lumo2d
{
// Registers FontInfo, then VaFont, with their constructors in Z, then the alignment globals
// g_ALIGN_LEFT 1, g_ALIGN_V_CENTER 2 (centres lines across), g_ALIGN_RIGHT 4, g_ALIGN_TOP 8,
// g_ALIGN_BOTTOM 16 and g_ALIGN_H_CENTER 32 (centres the block up and down).
void RegisterVaFont( gmMachine& machine );
// The FontInfo part of RegisterVaFont.
void RegisterFontInfo( gmMachine& machine );
} // namespace lumo2d
