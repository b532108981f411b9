#pragma once
// The script type "VramManager" and the video-memory functions of the table Z. Managers are
// tokens: every query answers 0 and every dump, lock and clear does nothing. Main thread only.

#include "render/zon/VramManager.h"
#include "script/support/StrongWrapper.h"

// Z.NewVramManager( ... ): a new manager; the arguments are ignored.
template <> int StrongWrapper<zon::VramManager>::gmfNew( gmThread* thread );

// Registers, in this order, Z.GLFinish, Z.DumpVramManager, Z.DumpDefaultVramManager,
// Z.LockDefaultVramManager, Z.DefaultVramManagerTotalAvailable, Z.GetDefaultVramManager and
// then the type with its constructor.
void gm_vram_manager_init( gmMachine& machine );
