#pragma once
// The script type "RockDecoDrawer" over fluidtest::RockDecoDrawer. Z.NewRockDecoDrawer() makes
// nothing and returns null: scripts get the drawer from the liquid manager's GetRockDecoDrawer.
// SetColor( row, column, colour ) and GetColor( row, column ) reach the 4 x 4 colour table (row
// and column ints 0 .. 3, or floats of those values; colour a vector4); SetRockTexture( ptr )
// takes the decoration texture. A wrong `this` or argument logs an error and raises the script
// exception with nothing changed. The vector4 library and the texture type must be bound.

#include "liquid/drawers/RockDecoDrawer.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<fluidtest::RockDecoDrawer>::gmfNew( gmThread* thread );

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<fluidtest::RockDecoDrawer>::s_name;
template <> gmFunctionEntry StrongWrapper<fluidtest::RockDecoDrawer>::s_type_functions[];
template <> int StrongWrapper<fluidtest::RockDecoDrawer>::s_num_functions;
