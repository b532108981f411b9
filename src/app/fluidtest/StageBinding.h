#pragma once
// The script type "DistanceFieldMng" over fluidtest::Stage and Z.LayeredWallsSetColor.
// Z.NewDistanceFieldMng( pos, size, vram ) makes a stage; SetWallLayerTexture( layer 0 or 1,
// texture ) sets a wall layer. Z.LayeredWallsSetColor( index 0 .. 3, vector4 colour ) sets a
// layer colour. A wrong argument logs an error and raises the script exception with nothing
// changed. The vector4 library and the texture and video-memory manager types must be bound.

#include "app/fluidtest/Stage.h"
#include "lib/misc/StrongWrapper.h"

template <> int StrongWrapper<fluidtest::Stage>::gmfNew( gmThread* thread );

namespace fluidtest
{
// Registers the type with its constructor, then Z.LayeredWallsSetColor.
void gm_stage_init( gmMachine& machine );
} // namespace fluidtest
