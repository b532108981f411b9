/*
 * Publishes host facts to scripts as entries in the machine's global table. Three small setters
 * wrap a native int, float or text in a script variable and store it by name, so setting a name
 * again replaces its value. The platform half needs the caller's language and the data path
 * prefixes, while the constant half depends on the machine alone.
 */
#include "host/ScriptGlobals.h"

#include "core/framework/DataPath.h"
#include "script/gmMachine.h"

#include <cfloat>
#include <climits>

namespace
{
void SetInt( gmMachine* machine, const char* name, int value )
{
    machine->GetGlobals()->Set( machine, name, gmVariable( gmint( value ) ) );
}

void SetFloat( gmMachine* machine, const char* name, float value )
{
    machine->GetGlobals()->Set( machine, name, gmVariable( gmfloat( value ) ) );
}

void SetString( gmMachine* machine, const char* name, const char* value )
{
    machine->GetGlobals()->Set( machine, name, gmVariable( machine->AllocStringObject( value ) ) );
}
} // namespace

void SetPlatformGlobals( gmMachine* machine, int language )
{
    SetInt( machine, "g_on_PS3", 0 );
    SetInt( machine, "g_on_Linux", 0 );
    SetInt( machine, "g_PS3_HDD_game", 0 );
    SetInt( machine, "g_FINAL", 1 );
    SetInt( machine, "g_REGION_SCEA", kBuildRegion == 0 );
    // Region 3 sets both this flag and g_REGION_SCEH; 0, 1, 2 and 4 set one flag each. With
    // kBuildRegion at 0, g_REGION_SCEA is 1 and the other four are 0.
    SetInt( machine, "g_REGION_SCEJ", kBuildRegion == 2 || kBuildRegion == 3 );
    SetInt( machine, "g_REGION_SCEH", kBuildRegion == 3 );
    SetInt( machine, "g_REGION_SCEE", kBuildRegion == 1 );
    SetInt( machine, "g_REGION_SCEK", kBuildRegion == 4 );
    SetInt( machine, "g_SD", 0 );
    SetInt( machine, "g_4B3", 0 );
    SetInt( machine, "g_NPContentRatingAge", 10 );
    // Language 0 gives 0 and any other number gives 1, so language 5 yields 1 here and 5 in
    // g_system_language.
    SetInt( machine, "g_enter_is_cross_button", language != 0 );
    SetInt( machine, "g_system_language", language );
    SetInt( machine, "g_is_system_menu", 0 );
    SetInt( machine, "g_is_remote_play", 0 );
    SetString( machine, "g_debug_block", kDebugBlockTag );
    SetString( machine, "g_data_path", framework::DataPathCommonPrefix() );
    SetString( machine, "g_datapath_platform", framework::DataPathPlatformPrefix() );
    SetString( machine, "g_script_path", "/apphome/scripts/" );
    SetString( machine, "g_script_lib_path", "/apphome/../../gmlib/" );
}

void SetConstantGlobals( gmMachine* machine )
{
    SetString( machine, "g_USERNAME", "USERNAME" );
    machine->GetGlobals()->Set( machine, "g_SCREEN_RESOLUTION", gmVariable( 1920.0f, 1080.0f, 0.0f ) );
    SetInt( machine, "g_SCREEN_RESOLUTION_X", 1920 );
    SetInt( machine, "g_SCREEN_RESOLUTION_Y", 1080 );
    SetFloat( machine, "g_PI", 3.14159274f );
    SetFloat( machine, "g_TWICEPI", 6.28318548f );
    SetFloat( machine, "g_HALFPI", 1.57079637f );
    SetFloat( machine, "g_MAX_FLOAT", FLT_MAX );
    // The most negative float is -FLT_MAX. FLT_MIN is the smallest positive normalized float,
    // which is why it goes to g_SMALLER_FLOAT instead.
    SetFloat( machine, "g_MIN_FLOAT", -FLT_MAX );
    SetFloat( machine, "g_SMALLER_FLOAT", FLT_MIN );
    SetInt( machine, "g_MAX_INT", INT_MAX );
    SetInt( machine, "g_MIN_INT", INT_MIN );
}
