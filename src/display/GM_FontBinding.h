#pragma once
// The script type "Font" over GM_Font: Z.NewFont( name ) and the methods DrawAlign, Draw,
// DrawCentered, GetWidth, GetSize, SDrawCentered, SDraw and SSetBlurScale after the four common
// ones. Texts are script strings or WStrings; positions and colours vector3s or vector4s (a
// vector3 colour is opaque, any other value white). Main thread only.

#include "display/GM_Font.h"
#include "script/support/StrongWrapper.h"

template <> const char* StrongWrapper<GM_Font>::s_name;
template <> int StrongWrapper<GM_Font>::gmfNew( gmThread* thread );

// A text colour: a vector4 as it is, a vector3 opaque, anything else white.
math::v4 ScriptColour( const gmVariable& value );

void gm_font_init( gmMachine& machine );
