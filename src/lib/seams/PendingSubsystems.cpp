/*
 * Connects the program's start, script registration and shutdown to the sprite drawer, display,
 * input, debug, font, string and localisation code. Script bindings are registered in separate
 * groups, so the caller decides what is registered between them. Hooks with an empty body have no
 * effect when called.
 */
#include "lib/seams/PendingSubsystems.h"

#include "engine/lib/zon/VramManager.h"
#include "lib/misc/LocDBBinding.h"
#include "lib/misc/WStringBinding.h"
#include "lib/nimbus_debug/VisDebug.h"
#include "lib/nimbus_debug/gm_simgui.h"
#include "lib/nimbus_display/DisplayFunctions.h"
#include "lib/nimbus_display/GM_FontBinding.h"
#include "lib/nimbus_display/SpriteDrawerSetup.h"
#include "lib/nimbus_input/InputFunctions.h"

namespace pending
{

void InitGameSingletons()
{
    // The drawer is given the default video-memory manager, so that manager has to be usable by
    // the time this runs.
    lumo2d::InitSpriteDrawer( 2000, zon::DefaultVramManager::Get() );
}
// Counterpart of InitGameSingletons: whatever is set up there needs its release here.
void ShutdownGameSingletons()
{
    lumo2d::ShutdownSpriteDrawer();
}
int g_graphical_quality = 0;
void UpdateControllers()
{
}
void EndDeveloperFrame()
{
}
void ProfilerStart( [[maybe_unused]] gmMachine* machine, [[maybe_unused]] const char* name )
{
}
void ProfilerStop( [[maybe_unused]] gmMachine* machine, [[maybe_unused]] const char* name )
{
}
void RegisterEngineScriptFunctions( [[maybe_unused]] gmMachine* machine )
{
}
void RegisterDisplayScriptFunctions( gmMachine* machine )
{
    lumo2d::RegisterDisplayFunc( *machine );
    nimbus_input::Init( *machine );
    debug_gui::gm_visdebug_init( *machine );
}
void RegisterProfilerScriptFunctions( [[maybe_unused]] gmMachine* machine )
{
}
void RegisterScriptTypesBeforeStreams( gmMachine* machine )
{
    gm_font_init( *machine );
}
void RegisterScriptTypesAfterStreams( gmMachine* machine )
{
    gm_simgui_init( *machine );
    gm_wstring_init( *machine );
    gm_loc_db_init( *machine );
}
void RegisterServiceScriptFunctions( [[maybe_unused]] gmMachine* machine )
{
}
void ShutdownScriptServices()
{
}

} // namespace pending
