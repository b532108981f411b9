#pragma once
// The script type "Polygon2d", constructed by Z.NewPolygon2d(), and Z.NewPolygon2dDummy( centre,
// size, closed ). Every argument is checked: indices outside the point list, an empty polygon
// where a point is needed, and values of the wrong type log an error and raise the script
// exception. The vector4 library must be bound on the machine. Main thread only.

#include "script/support/StrongWrapper.h"
#include "terrain/Polygon2d.h"

// Registers the type, its constructor and NewPolygon2dDummy in the table Z.
void gm_polygon_init( gmMachine& machine );
