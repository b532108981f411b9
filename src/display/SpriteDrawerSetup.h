#pragma once
// Start-up and shutdown of the quad stream all sprite managers share. Main thread only.

#include "core/support/StrongHandle.h"
#include "render/zon/VramManager.h"

namespace lumo2d
{

// Makes SpriteMng::_drawer with room for quads a frame, then gives the managers' own bindable
// depth mode 2 and a new plain bindable of mode 0 as its next.
void InitSpriteDrawer( unsigned long quads, common::StrongHandle<zon::VramManager> vram );
// Drops the stream's device objects, VRAM manager and store; SpriteMng::_drawer becomes null.
void ShutdownSpriteDrawer();

} // namespace lumo2d
