#pragma once
// The script type "RockDrawer" over fluidtest::RockDrawer. Z.NewRockDrawer() makes nothing and
// answers null: drawers come from the liquid manager's GetRockDrawer. SetColor( row, column,
// colour ) and GetColor( row, column ) reach the 4 x 4 colour table (rows and columns ints from
// 0 to 3, the colour a vector4); SetIceHiliteTexture( ptr ) takes a Texture; GetResultTexture()
// answers the "RocksBW" texture, or null when there is none. The vector4 library and the
// Texture type must be bound.

#include "effects/liquid/RockDrawer.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<fluidtest::RockDrawer>::gmfNew( gmThread* thread );

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<fluidtest::RockDrawer>::s_name;
template <> gmFunctionEntry StrongWrapper<fluidtest::RockDrawer>::s_type_functions[];
template <> int StrongWrapper<fluidtest::RockDrawer>::s_num_functions;
