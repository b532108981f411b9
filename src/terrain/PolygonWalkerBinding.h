#pragma once
// The script type "Polygon2dWalker", constructed by Z.NewPolygon2dWalker( [polygon or null
// [, loop]] ): without arguments an empty looping walker; an int loop argument gives loop
// (not 0), anything else leaves it set. Number arguments take int or float, vector arguments
// vector3 or vector4 (x and y used); vector results are vector3 with z 0. Main thread only.

#include "script/support/StrongWrapper.h"
#include "terrain/PolygonWalker.h"

// Registers the type and its constructor.
void gm_polygon_walker_init( gmMachine& machine );
