#pragma once
// The script type "PolygonTriangulator", constructed by Z.NewPolygonTriangulator(). The writers
// take a vertex array of preset POSITION_4F_COLOR_4H and a vector4 colour; anything else logs an
// error and raises the script exception. The vector4 library and the Polygon2d type must be
// bound on the machine. Main thread only.

#include "script/support/StrongWrapper.h"
#include "terrain/PolygonTriangulator.h"

// Registers the type and its constructor.
void gm_polygon_triangulator_init( gmMachine& machine );
