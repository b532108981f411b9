#pragma once
// The script type "FluidDrawer" over the liquid's fluid drawer. Scripts get the drawer from the
// liquid manager's GetFluidDrawer; Z.NewFluidDrawer() returns nothing. Methods: SetColor( row,
// index, vector4 ), GetColor( row, index ) -> vector4, SetThickness( vector4 a, vector4 b ),
// SetHazeParam( strength, feedback ), AddDistortionEffect( vector3 pos, scale, param1, param2 ),
// GetResampleTex, GetStreamTex, GetTooningTex, GetFinalTex (a texture sharing the drawer's, or
// nothing), ClearOffscreen, SetFinalShaderType( 0 plain or 1 with mercury ). Rows are 0 .. 2 and
// indices 0 .. 3; numbers are int or float. A wrong `this`, argument type or range logs an error
// and raises the script exception with nothing changed. The vector4 library and the texture type
// must be bound.

#include "liquid/drawers/FluidDrawer.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<fluidtest::FluidDrawer>::gmfNew( gmThread* thread );

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<fluidtest::FluidDrawer>::s_name;
template <> gmFunctionEntry StrongWrapper<fluidtest::FluidDrawer>::s_type_functions[];
template <> int StrongWrapper<fluidtest::FluidDrawer>::s_num_functions;
