#pragma once
// The script globals that the host sets: the platform and build flags with the data paths,
// and the screen and number constants.

class gmMachine;

// Tag that scripts compare against; a setting of the build: 16 capital letters and underscores.
constexpr const char* kDebugBlockTag = "LANTERN_DEBUG_ON";
// The build's region number: 0 sets g_REGION_SCEA.
constexpr int kBuildRegion = 0;

// g_on_PS3 .. g_script_lib_path, for an application whose GetLanguage answers language.
void SetPlatformGlobals( gmMachine* machine, int language );
// g_USERNAME .. g_MIN_INT.
void SetConstantGlobals( gmMachine* machine );
