#pragma once
// Settings of the desktop program, read from the command line (name=value arguments,
// which the engine turns into variables of its command-line namespace):
//   Device=null|gl     null: no window or screen (headless runs); gl: the SDL window with
//                      the OpenGL device (the default)
//   QuitAfterFrames=N  sets the engine's quit flag after N frames; 0 or absent: never
//   ScriptPrint=0|1    1: the script function print writes its lines to standard output
// Read once, after the engine's Initialise, and handed to whatever needs them.

#include "core/common/Types.h"

struct LaunchSettings_s
{
    bool nullDevice = false;      // Device=null
    kel::u32 quitAfterFrames = 0; // frames; 0 runs until something else quits
    bool scriptPrint = false;     // print goes to standard output
};

// Reads and checks the settings; the arguments are the program's. False, after one line on
// standard error naming the setting and what it takes, when a value is not one the setting
// allows (an empty value included).
[[nodiscard]] bool ReadLaunchSettings( int argumentCount, const char* const* arguments,
                                       LaunchSettings_s& settings );

// Whether an argument asks for the usage (--help or -h).
bool AsksForUsage( int argumentCount, const char* const* arguments );
// The usage on standard output: the settings, the data folder and where saves go.
void PrintUsage();
