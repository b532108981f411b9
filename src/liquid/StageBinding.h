#pragma once
// The script type "DistanceFieldMng" over fluidtest::Stage and Z.LayeredWallsSetColor. Field
// arguments are objects of the script type over fluidtest::MappedDistanceField.
// Z.NewDistanceFieldMng( pos, size, vram ) makes a stage; SetWallLayerTexture( layer 0 or 1,
// texture ) sets a wall layer. Z.LayeredWallsSetColor( index 0 .. 3, vector4 colour ) sets a
// layer colour. A wrong argument logs an error and raises the script exception with nothing
// changed. BeginOffscreen( dfield ), EndOffscreen() and a later Generate() make dfield's walls
// from what is drawn between them; RenderDistanceField( dfield ) hands dfield's rendered walls
// and the stones to the layered-walls program. EndOffscreen and Generate without a
// BeginOffscreen, and fields without an offscreen part, are errors. The vector4 library and the texture and
// video-memory manager types must be bound.

#include "liquid/Stage.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<fluidtest::Stage>::gmfNew( gmThread* thread );

namespace fluidtest
{
// Registers the type with its constructor, then Z.LayeredWallsSetColor; gm_stage_init does both.
void gm_stage_type_init( gmMachine& machine );
void gm_stage_functions_init( gmMachine& machine );
void gm_stage_init( gmMachine& machine );
} // namespace fluidtest
