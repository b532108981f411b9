/*
 * Forwards each start-up or shutdown stage to the subsystems that take part in it, one call after
 * another. Nothing here checks that the stages come in order or run only once; that is left to the
 * caller. Each registrar dereferences its machine pointer, so the machine must already exist.
 */
#include "host/PendingSubsystems.h"

#include "devtools/VisDebug.h"
#include "devtools/gm_guidebug.h"
#include "devtools/gm_simgui.h"
#include "display/DisplayFunctions.h"
#include "display/GM_FontBinding.h"
#include "display/SpriteDrawerSetup.h"
#include "host/ControllerRecording.h"
#include "host/FileFunctions.h"
#include "host/ScreenShot.h"
#include "input/gm_controller.h"
#include "input/script/InputFunctions.h"
#include "render/zon/VramManager.h"
#include "script/text/LocDBBinding.h"
#include "script/text/WStringBinding.h"
#include "services/AutoSave.h"
#include "services/FixedServices.h"
#include "services/RankingBinding.h"
#include "services/TrophyBinding.h"

namespace pending
{

void InitGameSingletons()
{
    // The drawer is handed the default video-memory manager, and ShutdownGameSingletons is the
    // matching end of this call.
    lumo2d::InitSpriteDrawer( 2000, zon::DefaultVramManager::Get() );
}
void ShutdownGameSingletons()
{
    lumo2d::ShutdownSpriteDrawer();
}
int g_graphical_quality = 0;
// NimbusApp::init_gm calls this once the standard libraries, memory limits and platform globals
// are set.
void RegisterEngineScriptFunctions( gmMachine* machine )
{
    RegisterManualGm( *machine );
    RegisterDialogGm( *machine );
    RegisterRankingGm( *machine );
    RegisterTrophyGm( *machine );
    RegisterMusicUtilityGm( *machine );
}
// NimbusApp::init_gm calls this before the host functions and the game's own registrations.
void RegisterDisplayScriptFunctions( gmMachine* machine )
{
    lumo2d::RegisterDisplayFunc( *machine );
    nimbus_input::Init( *machine );
    debug_gui::gm_visdebug_init( *machine );
    gm_debug::gm_guidebug_init( *machine );
}
void RegisterScriptTypesBeforeStreams( gmMachine* machine )
{
    gm_font_init( *machine );
}
void RegisterScriptTypesAfterStreams( gmMachine* machine )
{
    gm_controller_init( *machine );
    gm_controller_recording_init( *machine );
    gm_simgui_init( *machine );
    gm_wstring_init( *machine );
    gm_loc_db_init( *machine );
    gm_autosave_init( *machine );
    gm_file_init( *machine );
}
void RegisterServiceScriptFunctions( gmMachine* machine )
{
    gm_screenshot_init( *machine );
    gm_home_init( *machine );
    gm_videorecorder_init( *machine );
}
// Trophies are the one service registered above that is also shut down here.
void ShutdownScriptServices()
{
    trophy::Shutdown();
}

} // namespace pending
