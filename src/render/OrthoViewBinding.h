#pragma once
// The script type "OrthoView", constructed by Z.NewOrthoView(): the script camera with its
// setters, push and pop, edges, conversions, visibility test, mouse navigation and grid.
// Flag and integer arguments are read as their raw integer word; the centre and offset
// vectors of SetViewX, SetViewY, SetView and SetNaviOffset as a vector3's x, y and z, zeros for
// any other value. Main thread only.

#include "render/OrthoView.h"
#include "script/support/StrongWrapper.h"

// Registers the type and its constructor.
void gm_ortho_view_init( gmMachine& machine );
