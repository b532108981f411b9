#pragma once
// The script type "VaporDrawer" over fluidtest::VaporDrawer. Scripts get drawers from the
// liquid manager's GetVaporDrawer; Z.NewVaporDrawer makes nothing. SetVaporTexture( texture ),
// SetColor( row, index, colour ), GetColor( row, index ) and GetOffscreenTex(). Rows 0 .. 1 and
// indices 0 .. 3 are ints or floats (truncated); a wrong argument logs an error and raises the
// script exception with nothing changed. The vector4 library and the texture type must be
// bound.

#include "effects/liquid/VaporDrawer.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<fluidtest::VaporDrawer>::gmfNew( gmThread* thread );

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<fluidtest::VaporDrawer>::s_name;
template <> gmFunctionEntry StrongWrapper<fluidtest::VaporDrawer>::s_type_functions[];
template <> int StrongWrapper<fluidtest::VaporDrawer>::s_num_functions;
